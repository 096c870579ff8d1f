#include "TemplateEditor.h"

#include "BlockTransformer.h"
#include "Colors.h"
#include "LabelHandler.h"
#include "ModelServices.h"
#include "MyLogger.h"
#include "Panel_EditorSearch.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TestHome.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TextArea_Editor.h"
#include "TextField_Limited.h"
#include "ThinScrollPane.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

#include <memory>

namespace {

// Selects from..to in the area.
void select(QPlainTextEdit *area, int from, int to)
{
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
    // No settings, texts, log file or model services left from another test.
    static void forgetState()
    {
        ModelServices::uninstall();
        Prefs::setMap(std::nullopt);
        LabelHandler::reset();
        MyLogger::setLogFile(std::nullopt);
    }
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<ThinScrollPane> m_pane; // owns the view
    Template *m_view = nullptr;
    std::unique_ptr<TemplateEditor> m_editor;

    QString folder() const { return m_home->filePath(QStringLiteral("Templates")); }
    TextArea_Editor *area() const { return m_editor->getTextArea(); }
    Panel_EditorSearch *bar() const { return m_editor->searchPanel(); }

    void makeEditor()
    {
        m_editor = std::make_unique<TemplateEditor>(m_view);
    }
    // A session on a Template holding the text, the window shown and active.
    void openOn(const QByteArray &bytes)
    {
        QVERIFY(m_home->writeFile(QStringLiteral("Templates/Doc.txt"), bytes));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("Doc")));
        m_editor->requestEditTemplate();
        QVERIFY(m_editor->isVisible());
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }
    static QColor buttonColor(const QToolButton *button)
    {
        return button->palette().color(QPalette::Button);
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        forgetState();
        ModelServices::install();
        QDir().mkpath(folder());
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder()},
                                 {QStringLiteral("wantssort"), QStringLiteral("false")},
                                 {QStringLiteral("addbrackets"), QStringLiteral("false")},
                                 {QStringLiteral("addpagetitle"), QStringLiteral("false")}});
        MyLogger logger;
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_view = new Template;
        m_pane.reset(m_view->getScrollPane());
        makeEditor();
    }

    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        m_editor.reset();
        m_pane.reset();
        m_view = nullptr;
        m_prompter.reset();
        m_home.reset();
        forgetState();
    }

    // Left to right, the gap before Cancel and Settings; no Done button.
    void toolBarOrder()
    {
        QToolBar *toolBar = m_editor->toolBar();
        QStringList texts;
        QStringList tips;
        bool gapSeen = false;
        for (QAction *action : toolBar->actions()) {
            QWidget *widget = toolBar->widgetForAction(action);
            auto *button = qobject_cast<QToolButton *>(widget);
            if (!button) {
                QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
                texts << QStringLiteral("|gap|");
                gapSeen = true;
                continue;
            }
            texts << button->text();
            tips << button->toolTip();
        }
        QVERIFY(gapSeen);
        QCOMPARE(texts, QStringList({"On Top", "Paste", "Wrap", "Normalize", "Undo", "Redo", "> Indent",
                                     "< Unindent", "|gap|", "Cancel", "Settings"}));
        QVERIFY(tips.at(0).contains(QStringLiteral("Keep editor on top of other windows")));
        QVERIFY(tips.at(1).contains(QStringLiteral("Paste clipboard content to cursor location")));
        QVERIFY(tips.at(6).contains(QStringLiteral("Indent selected text")));
        QVERIFY(tips.at(8).contains(QStringLiteral("Cancel edit session, don&#x27;t save changes"))
                || tips.at(8).contains(QStringLiteral("Cancel edit session, don't save changes")));
        QCOMPARE(m_editor->actionDone()->text(), QStringLiteral("Done"));
        QVERIFY(m_editor->toggleAlwaysOnTopButton()->isCheckable());
        QVERIFY(m_editor->toggleWrapTextButton()->isCheckable());
        QVERIFY(!m_editor->toggleAlwaysOnTopButton()->isChecked());
        QVERIFY(!m_editor->toggleWrapTextButton()->isChecked());
    }

    void wrapToggle()
    {
        QCOMPARE(area()->lineWrapMode(), QPlainTextEdit::NoWrap);
        m_editor->toggleWrapTextButton()->click();
        QCOMPARE(area()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        m_editor->toggleWrapTextButton()->click();
        QCOMPARE(area()->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    void onTopToggle()
    {
        openOn("a\n");
        m_editor->toggleAlwaysOnTopButton()->click();
        QVERIFY(m_editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(m_editor->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(m_editor->isVisible());
        m_editor->toggleAlwaysOnTopButton()->click();
        QVERIFY(!m_editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!m_editor->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(m_editor->isVisible());
    }

    // The find bar on the Part's sentence: Search, Next, a miss, Search again.
    void findBar()
    {
        openOn("The cat and the hat\n");
        TextField_Limited *field = m_editor->searchField();
        QCOMPARE(field->maxLength(), 100);
        QToolButton *next = bar()->nextButton();
        QCOMPARE(bar()->searchButton()->text(), QStringLiteral("Search"));
        QCOMPARE(next->text(), QStringLiteral("Next"));
        field->setText(QStringLiteral("the"));

        bar()->searchButton()->click();
        QCOMPARE(area()->textCursor().selectionStart(), 0);
        QCOMPARE(area()->textCursor().selectionEnd(), 3);
        QTRY_VERIFY(area()->hasFocus());

        next->click();
        QCOMPARE(area()->textCursor().selectionStart(), 12);
        QCOMPARE(area()->textCursor().selectionEnd(), 15);
        QVERIFY(next->isEnabled());

        next->click();
        QCOMPARE(area()->textCursor().selectionStart(), 12); // the selection stays
        QCOMPARE(area()->textCursor().selectionEnd(), 15);
        QCOMPARE(next->text(), QStringLiteral("Done"));
        QVERIFY(!next->isEnabled());
        QCOMPARE(buttonColor(next), Colors::getGreyColor());

        bar()->searchButton()->click();
        QCOMPARE(area()->textCursor().selectionStart(), 0);
        QCOMPARE(next->text(), QStringLiteral("Next"));
        QVERIFY(next->isEnabled());
        QCOMPARE(buttonColor(next), Colors::getButtonColor());
    }

    void findBarTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("start");
        QTest::newRow("ignores case") << "CAT" << true << 4;
        QTest::newRow("missing") << "dog" << false << -1;
        QTest::newRow("empty") << "" << false << -1;
        QTest::newRow("across lines") << "hat\nX" << false << -1;
    }

    void findBarTable()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(int, start);
        openOn("The cat and the hat\nX\n");
        m_editor->searchField()->setText(text);
        QCOMPARE(bar()->doSearchAction(), found);
        QCOMPARE(bar()->nextButton()->isEnabled(), found);
        if (found)
            QCOMPARE(area()->textCursor().selectionStart(), start);
    }

    // Enter in the field searches from the top, like Search.
    void enterSearchesFromTheTop()
    {
        openOn("the one\nthe two\n");
        QTextCursor cursor = area()->textCursor();
        cursor.movePosition(QTextCursor::End);
        area()->setTextCursor(cursor);
        TextField_Limited *field = m_editor->searchField();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->setText(QStringLiteral("the"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(area()->textCursor().selectionStart(), 0);
        QCOMPARE(area()->textCursor().selectionEnd(), 3);
        QTRY_VERIFY(area()->hasFocus());
    }

    void undoAndRedo()
    {
        openOn("a\nb\n");
        area()->setFocus();
        QTRY_VERIFY(area()->hasFocus());
        // Nothing to undo right after opening: the load is not an edit.
        m_editor->buttonUndo()->click();
        QCOMPARE(m_editor->getText(), QStringLiteral("a\nb\n"));

        select(area(), 0, 3);
        m_editor->buttonIndent()->click();
        QCOMPARE(m_editor->getText(), QStringLiteral(" a\n b\n"));
        QVERIFY(area()->hasFocus());
        QTest::keyClick(area(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_editor->getText(), QStringLiteral(" a\nb\n"));
        m_editor->buttonUndo()->click();
        QCOMPARE(m_editor->getText(), QStringLiteral("a\nb\n"));
        QTest::keyClick(area(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_editor->getText(), QStringLiteral(" a\nb\n"));
        m_editor->buttonRedo()->click();
        QCOMPARE(m_editor->getText(), QStringLiteral(" a\n b\n"));

        select(area(), 0, 6);
        m_editor->buttonUnindent()->click();
        QCOMPARE(m_editor->getText(), QStringLiteral("a\nb\n"));
    }

    // Paste goes to the field or area that last had the focus; in the text
    // area by the editor's paste rules.
    void pasteIntoTheLastFocusedField()
    {
        openOn("x\n");
        Prefs::put(QStringLiteral("addbrackets"), QStringLiteral("true"));
        const QString clip = QStringLiteral("one\ntwo");
        QGuiApplication::clipboard()->setText(clip);

        TextField_Limited *field = m_editor->searchField();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->clear();
        m_editor->buttonPaste()->click();
        QCOMPARE(field->text(), QStringLiteral("one two"));

        area()->setFocus();
        QTRY_VERIFY(area()->hasFocus());
        area()->selectAll();
        m_editor->buttonPaste()->click();
        QCOMPARE(m_editor->getText(), BlockTransformer::transformEditorText(clip));
        QVERIFY(m_editor->getText().contains(QStringLiteral("[one\ntwo]")));
    }

    // The dialog and its two boxes: shown from the settings, stored at once.
    void settingsDialog_data()
    {
        QTest::addColumn<QString>("brackets");
        QTest::addColumn<QString>("title");
        QTest::newRow("both off") << "false" << "false";
        QTest::newRow("brackets on") << "true" << "false";
        QTest::newRow("title on") << "false" << "true";
        QTest::newRow("not exactly true") << "TRUE" << "yes";
    }

    void settingsDialog()
    {
        QFETCH(QString, brackets);
        QFETCH(QString, title);
        Prefs::put(QStringLiteral("addbrackets"), brackets);
        Prefs::put(QStringLiteral("addpagetitle"), title);
        makeEditor();
        // Building the editor stores nothing.
        QCOMPARE(Prefs::get(QStringLiteral("addbrackets")), std::optional<QString>(brackets));
        QCOMPARE(Prefs::get(QStringLiteral("addpagetitle")), std::optional<QString>(title));

        QCheckBox *bracketsBox = m_editor->checkboxAddBrackets();
        QCheckBox *titleBox = m_editor->checkboxAddPageTitle();
        QCOMPARE(bracketsBox->isChecked(), brackets == QStringLiteral("true"));
        QCOMPARE(titleBox->isChecked(), title == QStringLiteral("true"));
        QCOMPARE(bracketsBox->text(), QStringLiteral("Brackets: Add label and brackets when I paste multi-line blocks of text"));
        QCOMPARE(titleBox->text(), QStringLiteral("Title: Add web page title as a label when I paste a web link"));

        QVERIFY(!m_editor->isSettingsDialogVisible());
        m_editor->buttonShowPrefs()->click();
        QVERIFY(m_editor->isSettingsDialogVisible());
        QDialog *dialog = m_editor->prefsDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Editor Settings"));
        QVERIFY(!dialog->isModal());
        auto *panel = bracketsBox->parentWidget();
        QCOMPARE(qobject_cast<QGroupBox *>(panel)->title(), QStringLiteral("When pasting"));
        QCOMPARE(titleBox->parentWidget(), panel);
        QVERIFY(bracketsBox->geometry().top() < titleBox->geometry().top());
        QVERIFY(panel->geometry().top() >= 10);

        bracketsBox->click();
        QCOMPARE(Prefs::get(QStringLiteral("addbrackets")),
                 std::optional<QString>(bracketsBox->isChecked() ? "true" : "false"));
        titleBox->click();
        QCOMPARE(Prefs::get(QStringLiteral("addpagetitle")),
                 std::optional<QString>(titleBox->isChecked() ? "true" : "false"));
        titleBox->click();
        QCOMPARE(Prefs::get(QStringLiteral("addpagetitle")),
                 std::optional<QString>(titleBox->isChecked() ? "true" : "false"));
        dialog->close();
        QVERIFY(!m_editor->isSettingsDialogVisible());
    }

    void cancelButtonRestores()
    {
        openOn("keep\n");
        area()->selectAll();
        area()->insertPlainText(QStringLiteral("gone"));
        m_editor->buttonCancel()->click();
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_home->readFile(QStringLiteral("Templates/Doc.txt")), QByteArray("keep\n"));
    }

    void normalizeButton()
    {
        openOn("a\n");
        area()->selectAll();
        area()->insertPlainText(QStringLiteral("x\n\n\n   y"));
        m_editor->buttonNormalize()->click();
        QCOMPARE(m_editor->getText(), QStringLiteral("x\n y\n"));
        QCOMPARE(m_home->readFile(QStringLiteral("Templates/Doc.txt")), QByteArray("x\n\n\n   y\n"));
    }

    // Saves a picture of the open editor when BRINDLOW_SHOTS names a folder
    // (run under Xvfb to look at it); otherwise only checks it paints.
    void screenshot()
    {
        openOn("Mail\n Greeting: Dear <name>,\n Closing [Kind regards\n  Ann]\n\nPhone\n Home: 555 0100\n");
        m_editor->searchField()->setText(QStringLiteral("dear"));
        bar()->doSearchAction();
        const QPixmap shot = m_editor->grab();
        QVERIFY(!shot.isNull());
        const QString target = qEnvironmentVariable("BRINDLOW_SHOTS");
        if (!target.isEmpty()) {
            QVERIFY(shot.save(target + QStringLiteral("/editor.png")));
            m_editor->searchField()->setText(QStringLiteral("zebra"));
            bar()->doSearchAction();
            QVERIFY(m_editor->grab().save(target + QStringLiteral("/editor-miss.png")));
            m_editor->showPrefsDialog();
            QVERIFY(m_editor->prefsDialog()->grab().save(target + QStringLiteral("/editor-settings.png")));
        }
    }
};

QTEST_MAIN(tst_EditorControls)
#include "tst_EditorControls.moc"
