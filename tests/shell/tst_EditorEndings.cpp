// Every way an editor session ends when its text is not what the file
// holds: closing the main window asks about a touched editor, Cancel drops
// only the editor's own typing (never what the tree saved meanwhile), and
// after a failed save none of them ends the session as untouched.

#include "EditorCommandsFixture.h"

#include "Brindlow.h"
#include "Button_Tiny.h"
#include "ListSaverUTF8.h"
#include "Node_Markable.h"
#include "Normalizer.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TextArea_Editor.h"
#include "WriteLimit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include "MessageDialog.h"
#include <QTimer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;

class tst_EditorEndings : public QObject, protected EditorCommandsFixture
{
    Q_OBJECT

private slots:
    void init() { setUpEditor(); }
    void cleanup() { tearDownEditor(); }

    void closingMainWindowAsksForATouchedEditor_data();
    void closingMainWindowAsksForATouchedEditor();
    void failedTreeSaveIsNeverEndedAsUntouched_data();
    void failedTreeSaveIsNeverEndedAsUntouched();
    void oneClickWithARealBoxSavesAndTellsOnce();
    void cancelKeepsWhatTheTreeSaved_data();
    void cancelKeepsWhatTheTreeSaved();
    void cancelAfterAFailedDoneAsks_data();
    void cancelAfterAFailedDoneAsks();
};

void tst_EditorEndings::closingMainWindowAsksForATouchedEditor_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<Prompter::Answer>("choice");
    QTest::newRow("untouched") << false << Prompter::Answer::Cancel;
    QTest::newRow("typed, No drops it") << true << Prompter::Answer::No;
    QTest::newRow("typed, Yes saves it") << true << Prompter::Answer::Yes;
    QTest::newRow("typed, Cancel stays") << true << Prompter::Answer::Cancel;
}

// An untouched editor is left alone by closing (its backup stays); typed
// text is saved or dropped only at the user's word, or the window stays.
void tst_EditorEndings::closingMainWindowAsksForATouchedEditor()
{
    QFETCH(bool, typed);
    QFETCH(Prompter::Answer, choice);
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    if (typed)
        typeAtEnd(w->templateEditor(), QStringLiteral("\nunsaved"));
    f().prompter().queueYesNoCancel(choice);
    const bool closed = w->close();
    TemplateSaveQueue::instance().waitUntilIdle();

    QCOMPARE(f().prompter().count(Kind::YesNoCancel), typed ? 1 : 0);
    QCOMPARE(f().prompter().requests().size(), typed ? 1 : 0);
    QCOMPARE(closed, choice != Prompter::Answer::Cancel || !typed);
    if (typed)
        QCOMPARE(f().prompter().last(Kind::YesNoCancel).text, QStringLiteral("t Save changed Template?"));
    if (typed && choice == Prompter::Answer::Yes) {
        QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES + "\nunsaved\n");
        QVERIFY(!QFile::exists(backup()));
        return;
    }
    QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES);
    QVERIFY(QFile::exists(backup()));
    if (!closed) {
        QVERIFY(w->templateEditor()->isVisible());
        QVERIFY(w->templateEditor()->getText().endsWith(QStringLiteral("unsaved")));
    }
}

void tst_EditorEndings::failedTreeSaveIsNeverEndedAsUntouched_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Done") << "done";
    QTest::newRow("close control") << "close";
    QTest::newRow("click on a tree node") << "tree";
    QTest::newRow("Cancel") << "cancel";
}

// A node deleted in the tree while the editor is open, its save failed and
// told: the editor shows the tree, but the file does not hold it. Ending the
// session saves again (and, failing, stays open and says so) or, for
// Cancel, asks first; never a silent end that takes the deletion back.
void tst_EditorEndings::failedTreeSaveIsNeverEndedAsUntouched()
{
    QFETCH(QString, ending);
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    TemplateEditor *editor = w->templateEditor();
    // Back to the main window: its activation does not end the session.
    QApplication::setActiveWindow(w.get());
    QTRY_VERIFY(w->isActiveWindow());
    QVERIFY(editor->isVisible());
    const QString file = f().templateFile(QStringLiteral("t"));

    TemplateSaveQueue::instance().setWriter([](const QString &, const QStringList &) { return false; });
    w->templateView()->setSelectedNode(f().topNode(*w, 1));
    w->command(QStringLiteral("action_DeleteNode"))->trigger();
    QTRY_COMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Can't save: ") + file);
    QCOMPARE(f().topTexts(*w), QStringList({"Alpha"}));
    QCOMPARE(editorText(*w), QStringLiteral("Alpha\n child one\n child two\n"));

    const auto end = [&] {
        if (ending == QLatin1String("done"))
            editor->actionDone()->trigger();
        else if (ending == QLatin1String("close"))
            editor->close();
        else if (ending == QLatin1String("tree"))
            f().clickNode(*w, f().topNode(*w, 0));
        else
            QTest::mouseClick(editor->buttonCancel(), Qt::LeftButton);
        QCoreApplication::processEvents();
        TemplateSaveQueue::instance().waitUntilIdle();
    };
    const bool cancel = ending == QLatin1String("cancel");
    if (cancel)
        f().prompter().queueYesNoCancel(Prompter::Answer::Cancel); // stay
    end();
    if (cancel) {
        QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
        QCOMPARE(f().prompter().last(Kind::YesNoCancel).text,
                 QStringLiteral("Can't save: ") + file + QStringLiteral("\n\nt Save changed Template?"));
    } else {
        // Told once, also for a click that moves the focus into the tree.
        QCOMPARE(f().prompter().count(Kind::Information), 2);
        QVERIFY(f().prompter().last(Kind::Information).text.startsWith(QStringLiteral("Can't save")));
        QVERIFY(f().prompter().last(Kind::Information).text.contains(file));
    }
    // The session, the tree with its deletion and the failure stay.
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isSessionOpen());
    QCOMPARE(f().topTexts(*w), QStringList({"Alpha"}));
    QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES);
    QVERIFY(TemplateSaveQueue::instance().isFailing(file));
    QVERIFY(QFile::exists(backup()));

    // With the disk whole again the same ending goes through.
    TemplateSaveQueue::instance().setWriter({});
    if (cancel)
        f().prompter().queueYesNoCancel(Prompter::Answer::No); // let it go: the deletion goes
    end();
    QTRY_VERIFY(!editor->isVisible());
    QVERIFY(!editor->isSessionOpen());
    QVERIFY(!QFile::exists(backup()));
    if (cancel) {
        QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES);
        QCOMPARE(f().topTexts(*w), QStringList({"Alpha", "Zulu: last"}));
    } else {
        QCOMPARE(f().templateBytes(QStringLiteral("t")), QByteArray("Alpha\n child one\n child two\n"));
        QCOMPARE(f().topTexts(*w), QStringList({"Alpha"}));
    }
    QVERIFY(!TemplateSaveQueue::instance().isFailing(file));
}

// One click on a tree row after a failed save, told by a real message box:
// the box takes the activation (and the tree's focus) while the click's
// press waits, and gives it back when a key closes it. Still one move: one
// save, told once.
void tst_EditorEndings::oneClickWithARealBoxSavesAndTellsOnce()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    TemplateEditor *editor = w->templateEditor();
    typeAtEnd(editor, QStringLiteral("\nTYPED"));
    QApplication::setActiveWindow(w.get());
    QTRY_VERIFY(w->isActiveWindow());
    // The focus elsewhere, so the click moves it into the tree.
    w->templateView()->clearFocus();
    QVERIFY(editor->isVisible());

    int saves = 0;
    TemplateSaveQueue::instance().setWriter([&saves](const QString &, const QStringList &) {
        ++saves;
        return false;
    });
    QStringList told;
    bool boxWasActive = false;
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<MessageDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (QApplication::activeWindow() != box) {
            box->activateWindow();
            return;
        }
        boxWasActive = true;
        told << box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    closer.start();
    Prompter::setInstance(nullptr); // the real boxes
    f().clickNode(*w, f().topNode(*w, 0));
    QCoreApplication::processEvents();
    TemplateSaveQueue::instance().waitUntilIdle();
    Prompter::setInstance(&f().prompter());
    closer.stop();

    QVERIFY(boxWasActive);
    QCOMPARE(saves, 1);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("Can't save")), qPrintable(told.first()));
    QVERIFY(editor->isSessionOpen());
    QVERIFY(editor->getText().endsWith(QStringLiteral("TYPED")));
}

void tst_EditorEndings::cancelAfterAFailedDoneAsks_data()
{
    QTest::addColumn<Prompter::Answer>("answer");
    QTest::newRow("Cancel keeps the typing") << Prompter::Answer::Cancel;
    QTest::newRow("No lets it go") << Prompter::Answer::No;
}

// A full disk, typing, the close control: the editor stays and says why.
// Cancel then asks before the typing goes; Cancel of that question keeps
// the editor and its typing.
void tst_EditorEndings::cancelAfterAFailedDoneAsks()
{
    QFETCH(Prompter::Answer, answer);
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    TemplateEditor *editor = w->templateEditor();
    typeAtEnd(editor, QStringLiteral("\nTYPED"));
    const QString typed = editor->getText();
    const QString file = f().templateFile(QStringLiteral("t"));
    {
        const WriteLimit full(T_BYTES.size());
        QVERIFY(full.isSet());
        QVERIFY(!editor->close());
        QCOMPARE(f().prompter().count(Kind::Information), 1);
        QVERIFY(f().prompter().last(Kind::Information).text.startsWith(QStringLiteral("Can't save: ") + file));
        f().prompter().queueYesNoCancel(answer);
        QTest::mouseClick(editor->buttonCancel(), Qt::LeftButton);
        TemplateSaveQueue::instance().waitUntilIdle();
    }

    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
    const QString asked = f().prompter().last(Kind::YesNoCancel).text;
    QVERIFY2(asked.startsWith(QStringLiteral("Can't save: ") + file), qPrintable(asked));
    QVERIFY2(asked.endsWith(QStringLiteral("\n\nt Save changed Template?")), qPrintable(asked));
    QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES);
    if (answer == Prompter::Answer::Cancel) {
        QVERIFY(editor->isVisible());
        QVERIFY(editor->isSessionOpen());
        QCOMPARE(editor->getText(), typed);
        QVERIFY(QFile::exists(backup()));
        // With room again, Done writes the typing.
        QVERIFY(editor->requestDone());
        QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES + "\nTYPED\n");
        return;
    }
    QVERIFY(!editor->isVisible());
    QVERIFY(!editor->isSessionOpen());
    QVERIFY(!QFile::exists(backup()));
    QCOMPARE(f().topTexts(*w), QStringList({"Alpha", "Zulu: last"}));
}

void tst_EditorEndings::cancelKeepsWhatTheTreeSaved_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("no"); // No to the save question, else Cancel
    for (const char *path : {"paste", "add sibling", "delete", "generator"}) {
        QTest::addRow("%s, Cancel", path) << path << false;
        QTest::addRow("%s, No to the save question", path) << path << true;
    }
}

// An untouched editor followed a change the tree saved; then typing, and
// Cancel (or No to the save question): the typing goes, the tree's change
// stays in the file and in the tree.
void tst_EditorEndings::cancelKeepsWhatTheTreeSaved()
{
    QFETCH(QString, path);
    QFETCH(bool, no);
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    w->templateView()->expandTree();
    f().clickNode(*w, f().topNode(*w, 0)->childAt(0));
    QVERIFY(openEditor(*w));
    QVERIFY(activateMainWindow(*w));
    runTreeChange(f(), *w, path);
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    const QByteArray changed = f().templateBytes(QStringLiteral("t"));
    QVERIFY(changed != T_BYTES);
    QCOMPARE(editorText(*w), QString::fromUtf8(changed));

    TemplateEditor *editor = w->templateEditor();
    typeAtEnd(editor, QStringLiteral("\nTYPED"));
    if (no) {
        f().prompter().queueYesNoCancel(Prompter::Answer::No);
        QVERIFY(w->templatesList()->selectName(QStringLiteral("other")));
        QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
    } else {
        QTest::mouseClick(editor->buttonCancel(), Qt::LeftButton);
    }
    TemplateSaveQueue::instance().waitUntilIdle();

    QVERIFY(!editor->isVisible());
    QVERIFY(!editor->isSessionOpen());
    QCOMPARE(f().templateBytes(QStringLiteral("t")), changed);
    QVERIFY(!QFile::exists(backup()));
    if (!no) {
        // The tree, read again, holds the change and not the typing.
        QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("t")));
        QCOMPARE(ListSaverUTF8::encode(Normalizer().normalize(w->templateView()->getRoot())), changed);
    }
}

QTEST_MAIN(tst_EditorEndings)
#include "tst_EditorEndings.moc"
