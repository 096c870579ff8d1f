/*
 * Drives the template editor's toolbar, find bar, undo stack, paste, settings dialog and cancel
 * path through Qt Test. Each test gets a fresh EditorFixture from init, and cleanup drops it, so
 * no window, focus or preference carries over between tests. The fixture starts with addbrackets
 * and addpagetitle set to "false", so paste and the dialog's boxes begin in a known state unless a
 * test overrides them. Tests that need a loaded Template call openOn first. It writes the file,
 * loads it through the view's worker, opens the edit session and waits for the window to become
 * active, which every focus and keyboard check below relies on.
 */
#include "EditorFixture.h"

#include "BlockTransformer.h"
#include "Colors.h"
#include "Panel_EditorSearch.h"
#include "Prefs.h"
#include "TemplateEditor.h"
#include "TextArea_Editor.h"
#include "TextField_Limited.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

#include <memory>

namespace {

// Selects from..to in the area.
void select(QPlainTextEdit *area, int from, int to)
{
    // textCursor returns a copy, so the changed cursor only takes effect once it is set back. The
    // anchor goes to from and the position to to, so passing from greater than to gives a backward
    // selection.
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
}

} // namespace

class tst_EditorControls : public QObject
{
    Q_OBJECT

private:
    // Owned fixture, rebuilt by init and destroyed by cleanup; every helper dereferences it, so
    // they can only run between those two slots.
    std::unique_ptr<EditorFixture> m_f;

    // Shorthand for the editor's find panel, the owner of the Search and Next buttons the find
    // tests click.
    Panel_EditorSearch *bar() const { return m_f->editor()->searchPanel(); }

    // A session on a Template holding the text, the window shown and active.
    void openOn(const QByteArray &bytes)
    {
        // The file must exist before the worker loads it. A failing QVERIFY here returns from
        // openOn only: the test is marked failed, but the caller's later steps still run.
        m_f->write(QStringLiteral("Doc"), bytes);
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Doc")));
        m_f->editor()->requestEditTemplate();
        QVERIFY(m_f->editor()->isVisible());
        // Activation is awaited because later checks send key clicks and wait for focus, and both
        // need the editor to be the active window.
        m_f->editor()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f->editor()));
    }
    static QColor buttonColor(const QToolButton *button)
    {
        // Reads the Button role, which the find bar switches between the grey and the normal
        // button colour as Next is disabled or enabled.
        return button->palette().color(QPalette::Button);
    }

private slots:
    void init()
    {
        // Both paste options are off, so a paste inserts plain text and both settings boxes start
        // unchecked.
        m_f = std::make_unique<EditorFixture>(Prefs::Map{{QStringLiteral("addbrackets"), QStringLiteral("false")},
                                                         {QStringLiteral("addpagetitle"), QStringLiteral("false")}});
    }

    // Resetting destroys the editor and its windows before the next init builds a new fixture.
    void cleanup() { m_f.reset(); }

    // Left to right, the gap before Cancel and Settings; no Done button.
    void toolBarOrder()
    {
        // Walks the toolbar's actions in display order, so the collected texts read left to right.
        QToolBar *toolBar = m_f->editor()->toolBar();
        QStringList texts;
        QStringList tips;
        bool gapSeen = false;
        for (QAction *action : toolBar->actions()) {
            QWidget *widget = toolBar->widgetForAction(action);
            auto *button = qobject_cast<QToolButton *>(widget);
            // Any widget that is not a tool button is taken as the spacer; its expanding
            // horizontal policy pushes Cancel and Settings to the right edge.
            if (!button) {
                QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
                texts << QStringLiteral("|gap|");
                gapSeen = true;
                continue;
            }
            texts << button->text();
            tips << button->toolTip();
        }
        // Checked apart from the list, so a missing spacer is reported by itself.
        QVERIFY(gapSeen);
        QCOMPARE(texts, QStringList({"On Top", "Paste", "Wrap", "Normalize", "Undo", "Redo", "> Indent",
                                     "< Unindent", "|gap|", "Cancel", "Settings"}));
        // tips holds button tooltips only, so the spacer takes no index: 0 is On Top, 6 is ">
        // Indent", 8 is Cancel and 9 is Settings, while in texts Cancel sits at 9.
        QVERIFY(tips.at(0).contains(QStringLiteral("Keep editor on top of other windows")));
        QVERIFY(tips.at(1).contains(QStringLiteral("Paste clipboard content to cursor location")));
        QVERIFY(tips.at(6).contains(QStringLiteral("Indent selected text")));
        // The apostrophe is accepted either as an HTML entity or as a plain character, so both
        // forms of the tooltip pass.
        QVERIFY(tips.at(8).contains(QStringLiteral("Cancel edit session, don&#x27;t save changes"))
                || tips.at(8).contains(QStringLiteral("Cancel edit session, don't save changes")));
        // Done exists as an action with its text, but the list above proves it has no button on
        // the bar.
        QCOMPARE(m_f->editor()->actionDone()->text(), QStringLiteral("Done"));
        QVERIFY(m_f->editor()->toggleAlwaysOnTopButton()->isCheckable());
        QVERIFY(m_f->editor()->toggleWrapTextButton()->isCheckable());
        // Both checkable toggles start unchecked in a fresh editor.
        QVERIFY(!m_f->editor()->toggleAlwaysOnTopButton()->isChecked());
        QVERIFY(!m_f->editor()->toggleWrapTextButton()->isChecked());
    }

    void wrapToggle()
    {
        // A new editor starts unwrapped; each click flips between NoWrap and WidgetWidth.
        QCOMPARE(m_f->area()->lineWrapMode(), QPlainTextEdit::NoWrap);
        m_f->editor()->toggleWrapTextButton()->click();
        QCOMPARE(m_f->area()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        m_f->editor()->toggleWrapTextButton()->click();
        QCOMPARE(m_f->area()->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    void onTopToggle()
    {
        // A session is opened first so the editor is shown and windowHandle returns a native
        // window rather than null.
        openOn("a\n");
        m_f->editor()->toggleAlwaysOnTopButton()->click();
        QVERIFY(m_f->editor()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Both the widget's flags and its native window's flags are checked. Changing window flags
        // on a shown widget hides it in Qt, so isVisible confirms the editor shows itself again.
        QVERIFY(m_f->editor()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(m_f->editor()->isVisible());
        m_f->editor()->toggleAlwaysOnTopButton()->click();
        QVERIFY(!m_f->editor()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!m_f->editor()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(m_f->editor()->isVisible());
    }

    // The find bar on "The cat and the hat", searching "the": Search finds "The"
    // (case ignored), Next finds "the", a further Next misses and shows Done
    // greyed, and Search starts at the top again.
    void findBar()
    {
        openOn("The cat and the hat\n");
        TextField_Limited *field = m_f->editor()->searchField();
        // The search field accepts at most 100 characters.
        QCOMPARE(field->maxLength(), 100);
        QToolButton *next = bar()->nextButton();
        QCOMPARE(bar()->searchButton()->text(), QStringLiteral("Search"));
        QCOMPARE(next->text(), QStringLiteral("Next"));
        field->setText(QStringLiteral("the"));

        bar()->searchButton()->click();
        // "The" spans positions 0 to 3; the match ignores case.
        QCOMPARE(m_f->area()->textCursor().selectionStart(), 0);
        QCOMPARE(m_f->area()->textCursor().selectionEnd(), 3);
        // Focus moves to the area after the click, but not at once, so the check retries.
        QTRY_VERIFY(m_f->area()->hasFocus());

        next->click();
        // Next continues after the current match: in "The cat and the hat" the lowercase "the"
        // starts at 12 and ends at 15.
        QCOMPARE(m_f->area()->textCursor().selectionStart(), 12);
        QCOMPARE(m_f->area()->textCursor().selectionEnd(), 15);
        QVERIFY(next->isEnabled());

        next->click();
        // A Next with no further match leaves the last match selected and turns the button into a
        // disabled, grey Done.
        QCOMPARE(m_f->area()->textCursor().selectionStart(), 12); // the selection stays
        QCOMPARE(m_f->area()->textCursor().selectionEnd(), 15);
        QCOMPARE(next->text(), QStringLiteral("Done"));
        QVERIFY(!next->isEnabled());
        QCOMPARE(buttonColor(next), Colors::getGreyColor());

        // Search always restarts from the top and restores Next's text, enabled state and normal
        // colour.
        bar()->searchButton()->click();
        QCOMPARE(m_f->area()->textCursor().selectionStart(), 0);
        QCOMPARE(next->text(), QStringLiteral("Next"));
        QVERIFY(next->isEnabled());
        QCOMPARE(buttonColor(next), Colors::getButtonColor());
    }

    void findBarTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("start");
        // "CAT" matches "cat" at position 4, case ignored.
        QTest::newRow("ignores case") << "CAT" << true << 4;
        QTest::newRow("missing") << "dog" << false << -1;
        // An empty search term reports no match and leaves Next disabled.
        QTest::newRow("empty") << "" << false << -1;
        // The text does hold "hat", a line break and "X", yet a term with a line break finds
        // nothing.
        QTest::newRow("across lines") << "hat\nX" << false << -1;
    }

    void findBarTable()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(int, start);
        openOn("The cat and the hat\nX\n");
        m_f->editor()->searchField()->setText(text);
        // doSearchAction's return value is the found flag, and Next's enabled state follows it.
        QCOMPARE(bar()->doSearchAction(), found);
        QCOMPARE(bar()->nextButton()->isEnabled(), found);
        if (found)
            QCOMPARE(m_f->area()->textCursor().selectionStart(), start);
    }

    // Enter in the field searches from the top, like Search.
    void enterSearchesFromTheTop()
    {
        openOn("the one\nthe two\n");
        // The caret is put at the very end to show that Enter ignores where the caret was.
        QTextCursor cursor = m_f->area()->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_f->area()->setTextCursor(cursor);
        TextField_Limited *field = m_f->editor()->searchField();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->setText(QStringLiteral("the"));
        // Return in the field acts as Search: the first "the", positions 0 to 3, is selected and
        // focus goes to the area.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_f->area()->textCursor().selectionStart(), 0);
        QCOMPARE(m_f->area()->textCursor().selectionEnd(), 3);
        QTRY_VERIFY(m_f->area()->hasFocus());
    }

    void undoAndRedo()
    {
        // Text "a\nb\n": a 0, line break 1, b 2, line break 3.
        openOn("a\nb\n");
        m_f->area()->setFocus();
        QTRY_VERIFY(m_f->area()->hasFocus());
        // Nothing to undo right after opening: the load is not an edit.
        m_f->editor()->buttonUndo()->click();
        // Undo with an empty undo stack leaves the text as loaded.
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("a\nb\n"));

        // Positions 0 to 3 touch both lines, so Indent adds one space to each line.
        select(m_f->area(), 0, 3);
        m_f->editor()->buttonIndent()->click();
        QCOMPARE(m_f->editor()->getText(), QStringLiteral(" a\n b\n"));
        // Clicking the toolbar button leaves the focus in the area, so the Ctrl+Z that follows
        // reaches it.
        QVERIFY(m_f->area()->hasFocus());
        QTest::keyClick(m_f->area(), Qt::Key_Z, Qt::ControlModifier);
        // One Ctrl+Z takes back only the second line's space, so the two indents undo as separate
        // steps: first the key, then the Undo button.
        QCOMPARE(m_f->editor()->getText(), QStringLiteral(" a\nb\n"));
        m_f->editor()->buttonUndo()->click();
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("a\nb\n"));
        // Ctrl+Y and then Redo replay the two steps in order, first line then second.
        QTest::keyClick(m_f->area(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_f->editor()->getText(), QStringLiteral(" a\nb\n"));
        m_f->editor()->buttonRedo()->click();
        QCOMPARE(m_f->editor()->getText(), QStringLiteral(" a\n b\n"));

        // " a\n b\n" is six characters, so 0 to 6 covers both lines and Unindent strips one
        // leading space from each.
        select(m_f->area(), 0, 6);
        m_f->editor()->buttonUnindent()->click();
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("a\nb\n"));
    }

    // Paste goes to the field or area that last had the focus; in the text
    // area by the editor's paste rules.
    void pasteIntoTheLastFocusedField()
    {
        openOn("x\n");
        // Brackets are switched on after the session opened; the paste below still follows it.
        Prefs::put(QStringLiteral("addbrackets"), QStringLiteral("true"));
        const QString clip = QStringLiteral("one\ntwo");
        QGuiApplication::clipboard()->setText(clip);

        TextField_Limited *field = m_f->editor()->searchField();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // The field is single-line: its paste turns the clipboard's line break into a space,
        // giving "one two".
        field->clear();
        m_f->editor()->buttonPaste()->click();
        QCOMPARE(field->text(), QStringLiteral("one two"));

        m_f->area()->setFocus();
        QTRY_VERIFY(m_f->area()->hasFocus());
        // Selecting all makes the paste replace "x\n" rather than add to it.
        m_f->area()->selectAll();
        m_f->editor()->buttonPaste()->click();
        // Pasting into the area gives the same text as BlockTransformer::transformEditorText on
        // the clipboard; with brackets on, the two lines end up wrapped as "[one\ntwo]".
        QCOMPARE(m_f->editor()->getText(), BlockTransformer::transformEditorText(clip));
        QVERIFY(m_f->editor()->getText().contains(QStringLiteral("[one\ntwo]")));
    }

    // The dialog and its two boxes: shown from the settings, stored at once.
    void settingsDialog_data()
    {
        QTest::addColumn<QString>("brackets");
        QTest::addColumn<QString>("title");
        QTest::newRow("both off") << "false" << "false";
        QTest::newRow("brackets on") << "true" << "false";
        QTest::newRow("title on") << "false" << "true";
        // Only the exact lowercase "true" checks a box, so "TRUE" and "yes" leave both unchecked.
        QTest::newRow("not exactly true") << "TRUE" << "yes";
    }

    void settingsDialog()
    {
        QFETCH(QString, brackets);
        QFETCH(QString, title);
        Prefs::put(QStringLiteral("addbrackets"), brackets);
        Prefs::put(QStringLiteral("addpagetitle"), title);
        // The editor is rebuilt after the preferences are set, so the checkboxes below reflect
        // these rows.
        m_f->makeEditor();
        // Building the editor stores nothing.
        QCOMPARE(Prefs::get(QStringLiteral("addbrackets")), std::optional<QString>(brackets));
        QCOMPARE(Prefs::get(QStringLiteral("addpagetitle")), std::optional<QString>(title));

        QCheckBox *bracketsBox = m_f->editor()->checkboxAddBrackets();
        QCheckBox *titleBox = m_f->editor()->checkboxAddPageTitle();
        // Expected state is an exact string comparison, matching the rule of the "not exactly
        // true" row.
        QCOMPARE(bracketsBox->isChecked(), brackets == QStringLiteral("true"));
        QCOMPARE(titleBox->isChecked(), title == QStringLiteral("true"));
        QCOMPARE(bracketsBox->text(), QStringLiteral("Brackets: Add label and brackets when I paste multi-line blocks of text"));
        QCOMPARE(titleBox->text(), QStringLiteral("Title: Add web page title as a label when I paste a web link"));

        QVERIFY(!m_f->editor()->isSettingsDialogVisible());
        m_f->editor()->buttonShowPrefs()->click();
        QVERIFY(m_f->editor()->isSettingsDialogVisible());
        QDialog *dialog = m_f->editor()->prefsDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Editor Settings"));
        // The dialog is not modal, so the editor stays usable while it is open.
        QVERIFY(!dialog->isModal());
        // Both boxes share one group box as parent, and the brackets box lies above the title box.
        auto *panel = bracketsBox->parentWidget();
        QCOMPARE(qobject_cast<QGroupBox *>(panel)->title(), QStringLiteral("When pasting"));
        QCOMPARE(titleBox->parentWidget(), panel);
        QVERIFY(bracketsBox->geometry().top() < titleBox->geometry().top());
        QVERIFY(panel->geometry().top() >= 10);

        // Each click stores the box's new state at once as "true" or "false"; for the "TRUE" row
        // the first click checks the box and stores "true".
        bracketsBox->click();
        QCOMPARE(Prefs::get(QStringLiteral("addbrackets")),
                 std::optional<QString>(bracketsBox->isChecked() ? "true" : "false"));
        titleBox->click();
        QCOMPARE(Prefs::get(QStringLiteral("addpagetitle")),
                 std::optional<QString>(titleBox->isChecked() ? "true" : "false"));
        // The second click on the title box stores the reverted state again.
        titleBox->click();
        QCOMPARE(Prefs::get(QStringLiteral("addpagetitle")),
                 std::optional<QString>(titleBox->isChecked() ? "true" : "false"));
        dialog->close();
        // Closing the dialog is reported by isSettingsDialogVisible at once.
        QVERIFY(!m_f->editor()->isSettingsDialogVisible());
    }

    // A narrow editor folds the right-hand buttons into the bar's extension
    // menu, and running Cancel from there ends the session as the button does.
    void narrowEditorOffersFoldedButtons()
    {
        openOn("keep\n");
        // At 220 pixels the right-hand buttons no longer fit; the toolbar lays out later, so the
        // hidden state is awaited.
        m_f->editor()->resize(220, m_f->editor()->height());
        QToolBar *toolBar = m_f->editor()->toolBar();
        QTRY_VERIFY(!m_f->editor()->buttonCancel()->isVisible());
        // qt_toolbar_ext_button is the object name Qt gives a toolbar's extension button; only
        // direct children of the bar are searched.
        auto *more = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"),
                                                       Qt::FindDirectChildrenOnly);
        QVERIFY(more && more->isVisible());
        m_f->area()->selectAll();
        // The typing gives Cancel something to take back.
        m_f->area()->insertPlainText(QStringLiteral("gone"));
        QStringList shown;
        QTimer inMenu; // the menu runs its own loop inside the click
        inMenu.setSingleShot(true);
        // Runs while the extension menu is open: it records each action text except separators,
        // then clicks Cancel if it is listed or else closes the menu, so mouseClick can return.
        connect(&inMenu, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *cancel = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                shown << action->text();
                if (action->text() == QStringLiteral("Cancel"))
                    cancel = action;
            }
            if (cancel)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cancel).center());
            else
                menu->close();
        });
        // A zero interval fires on the first pass of an event loop, which is the menu's own loop
        // once the click opens it.
        inMenu.start(0);
        QTest::mouseClick(more, Qt::LeftButton);
        QVERIFY(shown.contains(QStringLiteral("Cancel")));
        QVERIFY(shown.contains(QStringLiteral("Settings")));
        // The editor hides after the menu's action runs, so this retries; the file then holds its
        // opening bytes again.
        QTRY_VERIFY(!m_f->editor()->isVisible());
        QCOMPARE(m_f->readNow(QStringLiteral("Doc")), QByteArray("keep\n"));
    }

    void cancelButtonRestores()
    {
        openOn("keep\n");
        m_f->area()->selectAll();
        // Typing changes only the area; Cancel must leave the file as opened.
        m_f->area()->insertPlainText(QStringLiteral("gone"));
        m_f->editor()->buttonCancel()->click();
        QVERIFY(!m_f->editor()->isVisible());
        QCOMPARE(m_f->readNow(QStringLiteral("Doc")), QByteArray("keep\n"));
    }

    void normalizeButton()
    {
        openOn("a\n");
        m_f->area()->selectAll();
        m_f->area()->insertPlainText(QStringLiteral("x\n\n\n   y"));
        m_f->editor()->buttonNormalize()->click();
        // Normalize rewrites the area: the three-space indent becomes one space and the blank
        // lines go, giving "x\n y\n".
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("x\n y\n"));
        // The file holds the typed text plus a final line break, not the normalised text.
        QCOMPARE(m_f->readNow(QStringLiteral("Doc")), QByteArray("x\n\n\n   y\n"));
    }

    // Saves a picture of the open editor when BRINDLOW_SHOTS names a folder
    // (run under Xvfb to look at it); otherwise only checks it paints.
    void screenshot()
    {
        openOn("Mail\n Greeting: Dear <name>,\n Closing [Kind regards\n  Ann]\n\nPhone\n Home: 555 0100\n");
        m_f->editor()->searchField()->setText(QStringLiteral("dear"));
        // Searching selects the match, so the picture shows a found term.
        bar()->doSearchAction();
        const QPixmap shot = m_f->editor()->grab();
        QVERIFY(!shot.isNull());
        // An unset or empty variable skips the three saved pictures.
        const QString target = qEnvironmentVariable("BRINDLOW_SHOTS");
        if (!target.isEmpty()) {
            QVERIFY(shot.save(target + QStringLiteral("/editor.png")));
            // "zebra" is not in the text, so the second picture shows the find bar after a miss.
            m_f->editor()->searchField()->setText(QStringLiteral("zebra"));
            bar()->doSearchAction();
            QVERIFY(m_f->editor()->grab().save(target + QStringLiteral("/editor-miss.png")));
            m_f->editor()->showPrefsDialog();
            QVERIFY(m_f->editor()->prefsDialog()->grab().save(target + QStringLiteral("/editor-settings.png")));
        }
    }
};

// QTEST_MAIN builds the application object and runs every private slot of the class as a test.
QTEST_MAIN(tst_EditorControls)
#include "tst_EditorControls.moc"
