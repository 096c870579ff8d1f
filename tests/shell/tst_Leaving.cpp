// Leaving a Template whose last save failed: every way of leaving asks as
// closing does, No keeps the tree and its edit (and closing still asks), Yes
// lets the edit go. Failures are kept per file, so each Template's failure is
// told.

#include "BrindlowFixture.h"

#include "Combo_Folders.h"
#include "LabelHandler.h"
#include "MessageDialog.h"
#include "ModalStep.h"
#include "SearchResultsModel.h"
#include "SearchWindow.h"
#include "Table_SearchResults.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplateEditor.h"
#include "TemplatesList.h"
#include "TextArea_Editor.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;

namespace {

const QString LEAVE_QUESTION =
    QStringLiteral("Leave this Template anyway? The changes that were not saved are lost.");
const QString CLOSE_QUESTION = QStringLiteral("Close anyway? The changes that were not saved are lost.");

// A full disk: every save through the queue fails while it lives.
class FullDisk
{
public:
    FullDisk()
    {
        TemplateSaveQueue::instance().setWriter(
            [](const QString &, const QStringList &) { return false; });
    }
    ~FullDisk() { TemplateSaveQueue::instance().setWriter({}); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
};

QString question(const QString &file, const QString &ask)
{
    return QStringLiteral("Can't save: ") + file + QStringLiteral("\n\n") + ask;
}

} // namespace

class tst_Leaving : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leavingAFailedTemplateAsks_data();
    void leavingAFailedTemplateAsks();
    void leavingOrClosingRetriesAFailedSave_data();
    void leavingOrClosingRetriesAFailedSave();
    void aCommandStoppedAfterYesKeepsTheFailure();
    void editTemplateAsksFirst();
    void eachTemplatesFailureIsTold();
    void leavingASavedTemplateAsksNothing();
    void questionsComeFromTheTranslationsFile();
    void editorTypingStaysWhenItsQuestionIsCancelled_data();
    void editorTypingStaysWhenItsQuestionIsCancelled();

private:
    BrindlowFixture &f() { return *m_fixture; }
    // "t" (two nodes) shown, "u" beside it, and a second Templates Folder
    // "Other" listed in the folders file.
    std::unique_ptr<Brindlow> start();
    // start(), then a node "added" to "t" on a full disk: its save fails and
    // is told; the disk stays full until m_fullDisk goes. m_savedBytes: "t"
    // as it was before.
    void startWithAFailedSave(std::unique_ptr<Brindlow> &w);
    // Adds a node as the user does; its save fails and is told.
    void addNodeWhoseSaveFails(Brindlow &w, const QString &text);
    // Leaves "t" the named way, answering the leaving question; the
    // command's own questions are answered Yes.
    void leave(Brindlow &w, const QString &way, bool yes);
    // The named way of leaving "t", with no answer queued.
    void go(Brindlow &w, const QString &way, bool yes);
    QString otherFolder() const { return m_fixture->home().filePath(QStringLiteral("Other")); }

    std::unique_ptr<BrindlowFixture> m_fixture;
    QByteArray m_savedBytes;
    std::unique_ptr<FullDisk> m_fullDisk;
};

void tst_Leaving::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
}

void tst_Leaving::cleanup()
{
    m_fullDisk.reset();
    BrindlowFixture::finishSaves();
    // The queue lives for the process: a failure a case left must not be
    // named at the next case's closing.
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    for (const QString &path : queue.failingPaths())
        queue.forgetFailure(path);
    queue.takeReports();
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_Leaving::start()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("first"), QStringLiteral("second")});
    f().writeTemplate(QStringLiteral("u"), {QStringLiteral("in u")});
    if (!QDir().mkpath(otherFolder())
        || !f().home().writeFile(QStringLiteral("Other/o.txt"), "in o\n")
        || !f().home().writeFile(QStringLiteral("Brindlow/Data/Folders.txt"),
                                 (f().templatesFolder() + '\n' + otherFolder() + '\n').toUtf8()))
        return {};
    return f().startOn(QStringLiteral("t"));
}

void tst_Leaving::startWithAFailedSave(std::unique_ptr<Brindlow> &w)
{
    w = start();
    QVERIFY(w);
    m_savedBytes = f().templateBytes(QStringLiteral("t"));
    m_fullDisk = std::make_unique<FullDisk>();
    addNodeWhoseSaveFails(*w, QStringLiteral("added"));
}

void tst_Leaving::addNodeWhoseSaveFails(Brindlow &w, const QString &text)
{
    const int told = f().prompter().count(Kind::Information);
    QVERIFY(w.templateView()->handleAddNewNode(text));
    const QString file = *w.templateView()->getCurrentTemplate();
    QTRY_COMPARE(f().prompter().count(Kind::Information), told + 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Can't save: ") + file);
}

void tst_Leaving::leave(Brindlow &w, const QString &way, bool yes)
{
    f().prompter().queueYesNo(yes);
    go(w, way, yes);
}

void tst_Leaving::go(Brindlow &w, const QString &way, bool yes)
{
    TemplatesList *list = w.templatesList();
    if (way == QLatin1String("another Template")) {
        const QModelIndex u = list->model()->index(int(list->names().indexOf("u")), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(u).center());
    } else if (way == QLatin1String("Refresh Templates")) {
        w.command("action_RefreshTemplatesList")->trigger();
    } else if (way == QLatin1String("Archive Template")) {
        w.command("action_ArchiveTemplate")->trigger();
    } else if (way == QLatin1String("Rename Template")) {
        f().prompter().queueText(QStringLiteral("renamed"));
        w.command("action_RenameTemplate")->trigger();
    } else if (way == QLatin1String("Delete Template")) {
        if (yes)
            f().prompter().queueYesNo(true); // "Delete t.txt?", asked after leaving
        w.command("action_DeleteTemplate")->trigger();
    } else if (way == QLatin1String("another Templates Folder")) {
        QComboBox *combo = w.comboFolders();
        combo->setCurrentIndex(combo->findData(Combo_Folders::normalizePath(otherFolder())));
    } else if (way == QLatin1String("another Templates Folder in the settings")) {
        QComboBox *combo = w.comboFolderPrefs();
        combo->setCurrentIndex(combo->findData(Combo_Folders::normalizePath(otherFolder())));
    } else if (way == QLatin1String("a Templates Folder added")) {
        f().prompter().queueFolder(otherFolder());
        w.command("action_AddFolder")->trigger();
    } else if (way == QLatin1String("Remove Templates Folder")) {
        if (yes)
            f().prompter().queueYesNo(true); // the removal's own question
        w.command("action_RemoveFolder")->trigger();
    } else if (way == QLatin1String("a search hit in another Template")) {
        w.textFieldSearch()->setText(QStringLiteral("in u"));
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("button_SearchAll")), Qt::LeftButton);
        SearchWindow *window = w.searchFrame();
        QVERIFY(window);
        QVERIFY(QTest::qWaitFor([window] { return !window->isSearching(); }));
        QCOMPARE(window->tableModel()->rowCount(), 1);
        window->table_SearchResults()->selectRow(0);
    } else if (way == QLatin1String("Sorted display")) {
        w.command("action_WantsSort")->trigger();
    } else if (way == QLatin1String("parenthesised text hidden")) {
        w.command("action_WantsParensHidden")->trigger();
    } else {
        QFAIL(qPrintable(way));
    }
}

void tst_Leaving::leavingAFailedTemplateAsks_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("shownAfterYes"); // the Template name; empty: none
    QTest::newRow("another Template") << "another Template" << "u";
    QTest::newRow("Refresh Templates") << "Refresh Templates" << "t";
    QTest::newRow("Archive Template") << "Archive Template" << "";
    QTest::newRow("Rename Template") << "Rename Template" << "renamed";
    QTest::newRow("Delete Template") << "Delete Template" << "";
    QTest::newRow("another Templates Folder") << "another Templates Folder" << "";
    QTest::newRow("a Templates Folder added") << "a Templates Folder added" << "";
    QTest::newRow("Remove Templates Folder") << "Remove Templates Folder" << "";
    // Ways that read the tree again from its file.
    QTest::newRow("a search hit in another Template") << "a search hit in another Template" << "u";
    QTest::newRow("Sorted display") << "Sorted display" << "t";
    QTest::newRow("parenthesised text hidden") << "parenthesised text hidden" << "t";
}

void tst_Leaving::leavingAFailedTemplateAsks()
{
    QFETCH(QString, way);
    QFETCH(QString, shownAfterYes);
    std::unique_ptr<Brindlow> w;
    startWithAFailedSave(w);
    if (QTest::currentTestFailed())
        return;
    const QString file = f().templateFile(QStringLiteral("t"));
    const QByteArray bytes = m_savedBytes;
    const QString folder = f().templatesFolder();
    ScriptedPrompter &prompter = f().prompter();

    // No: nothing is left, the list names the Template still shown.
    leave(*w, way, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(prompter.count(Kind::YesNo), 1);
    QCOMPARE(prompter.last(Kind::YesNo).text, question(file, LEAVE_QUESTION));
    QCOMPARE(prompter.last(Kind::YesNo).title, QStringLiteral("Can't save"));
    QCOMPARE(f().topTexts(*w), QStringList({"first", "second", "added"}));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>("t"));
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::optional<QString>(file));
    QTRY_COMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("t"));
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(folder));
    QVERIFY(!Prefs::getBoolean(QStringLiteral("wantssort")));
    QVERIFY(!w->command("action_WantsSort")->isChecked());
    QCOMPARE(static_cast<Combo_Folders *>(w->comboFolders())->getSelectedFolder(),
             std::optional<QString>(folder));
    QCOMPARE(f().templateBytes(QStringLiteral("t")), bytes);
    QCOMPARE(w->templatesList()->names().size(), 2);
    QCOMPARE(prompter.count(Kind::Information), 1); // the one "Can't save"
    QVERIFY(TemplateSaveQueue::instance().failingPaths().contains(file));

    // Closing still asks; the window stays.
    prompter.queueYesNo(false);
    QVERIFY(!w->close());
    QCOMPARE(prompter.count(Kind::YesNo), 2);
    QCOMPARE(prompter.last(Kind::YesNo).text, question(file, CLOSE_QUESTION));

    // Yes: the Template is left, its edit let go.
    leave(*w, way, true);
    if (QTest::currentTestFailed())
        return;
    const bool askedMore = way == QLatin1String("Delete Template")
                           || way == QLatin1String("Remove Templates Folder");
    QCOMPARE(prompter.count(Kind::YesNo), askedMore ? 4 : 3);
    QCOMPARE(prompter.last(Kind::YesNo).text == question(file, LEAVE_QUESTION), !askedMore);
    const std::optional<QString> shown = w->templateView()->getTemplateName();
    QCOMPARE(shown.value_or(QString()), shownAfterYes);
    if (!shownAfterYes.isEmpty())
        QVERIFY(!f().topTexts(*w).contains(QStringLiteral("added")));
    QVERIFY(TemplateSaveQueue::instance().failingPaths().isEmpty());
    const int asked = prompter.count(Kind::YesNo);
    QVERIFY(w->close());
    QCOMPARE(prompter.count(Kind::YesNo), asked);
}

void tst_Leaving::leavingOrClosingRetriesAFailedSave_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("another Template") << "another Template";
    QTest::newRow("Refresh Templates") << "Refresh Templates";
    QTest::newRow("another Templates Folder") << "another Templates Folder";
    QTest::newRow("closing") << "closing";
}

// The cause of the failed save is gone (space again): leaving or closing
// saves the edit without a question; only a save that fails again asks.
void tst_Leaving::leavingOrClosingRetriesAFailedSave()
{
    QFETCH(QString, way);
    std::unique_ptr<Brindlow> w;
    startWithAFailedSave(w);
    if (QTest::currentTestFailed())
        return;
    m_fullDisk.reset();
    if (way == QLatin1String("closing"))
        QVERIFY(w->close());
    else
        leave(*w, way, false);
    if (QTest::currentTestFailed())
        return;
    TemplateSaveQueue::instance().waitUntilIdle();
    QCOMPARE(f().prompter().count(Kind::YesNo), 0);
    QCOMPARE(f().templateBytes(QStringLiteral("t")), QByteArray("first\n\nsecond\n\nadded\n"));
    QVERIFY(TemplateSaveQueue::instance().failingPaths().isEmpty());
    QCOMPARE(f().prompter().count(Kind::Information), 1); // the one "Can't save"
}

void tst_Leaving::aCommandStoppedAfterYesKeepsTheFailure()
{
    std::unique_ptr<Brindlow> w;
    startWithAFailedSave(w);
    if (QTest::currentTestFailed())
        return;
    const QString file = f().templateFile(QStringLiteral("t"));
    ScriptedPrompter &prompter = f().prompter();
    // Yes to leaving, then No to "Delete t.txt?": the Template stays, and
    // with it the edit and its failure.
    prompter.queueYesNo(true);
    prompter.queueYesNo(false);
    w->command("action_DeleteTemplate")->trigger();
    QCOMPARE(prompter.count(Kind::YesNo), 2);
    QCOMPARE(f().topTexts(*w), QStringList({"first", "second", "added"}));
    QVERIFY(TemplateSaveQueue::instance().failingPaths().contains(file));

    // So the next way of leaving asks again, and so does closing.
    prompter.queueYesNo(false);
    w->command("action_RefreshTemplatesList")->trigger();
    QCOMPARE(prompter.count(Kind::YesNo), 3);
    QCOMPARE(prompter.last(Kind::YesNo).text, question(file, LEAVE_QUESTION));
    prompter.queueYesNo(false);
    QVERIFY(!w->close());
    QCOMPARE(prompter.last(Kind::YesNo).text, question(file, CLOSE_QUESTION));
}

void tst_Leaving::editTemplateAsksFirst()
{
    std::unique_ptr<Brindlow> w;
    startWithAFailedSave(w);
    if (QTest::currentTestFailed())
        return;
    const QString file = f().templateFile(QStringLiteral("t"));
    ScriptedPrompter &prompter = f().prompter();
    // The editor would show the file without the node, and its Done would
    // put that in the tree's place.
    prompter.queueYesNo(false);
    w->command("action_EditTemplate")->trigger();
    QCOMPARE(prompter.count(Kind::YesNo), 1);
    QCOMPARE(prompter.last(Kind::YesNo).text, question(file, LEAVE_QUESTION));
    QVERIFY(!w->isTemplateEditorVisible());
    QCOMPARE(f().topTexts(*w), QStringList({"first", "second", "added"}));

    prompter.queueYesNo(true);
    w->command("action_EditTemplate")->trigger();
    QCOMPARE(prompter.count(Kind::YesNo), 2);
    QVERIFY(w->isTemplateEditorVisible());
    // Asked for again while it is open, the editor just comes to the front.
    w->command("action_EditTemplate")->trigger();
    QCOMPARE(prompter.count(Kind::YesNo), 2);
}

void tst_Leaving::eachTemplatesFailureIsTold()
{
    std::unique_ptr<Brindlow> w = start();
    QVERIFY(w);
    ScriptedPrompter &prompter = f().prompter();
    const FullDisk full;
    addNodeWhoseSaveFails(*w, QStringLiteral("added to t"));
    if (QTest::currentTestFailed())
        return;

    // Leaving t; u's first failed save is told with its own path, though
    // the disk has not been written since t's failure.
    prompter.queueYesNo(true);
    QVERIFY(w->templatesList()->selectName(QStringLiteral("u")));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>("u"));
    addNodeWhoseSaveFails(*w, QStringLiteral("added to u"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(prompter.count(Kind::Information), 2);

    // Told once per run: a second failed save of u is not told again.
    QVERIFY(w->templateView()->handleAddNewNode(QStringLiteral("again")));
    TemplateSaveQueue::instance().waitUntilIdle();
    QCoreApplication::processEvents();
    QCOMPARE(prompter.count(Kind::Information), 2);
    QCOMPARE(TemplateSaveQueue::instance().failingPaths(),
             QStringList({f().templateFile(QStringLiteral("u"))}));
}

void tst_Leaving::leavingASavedTemplateAsksNothing()
{
    std::unique_ptr<Brindlow> w = start();
    QVERIFY(w);
    QVERIFY(w->templateView()->handleAddNewNode(QStringLiteral("added")));
    w->command("action_RefreshTemplatesList")->trigger();
    QVERIFY(w->templatesList()->selectName(QStringLiteral("u")));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>("u"));
    QCOMPARE(f().prompter().count(Kind::YesNo), 0);
    QCOMPARE(f().templateBytes(QStringLiteral("t")), QByteArray("first\n\nsecond\n\nadded\n"));
}

void tst_Leaving::questionsComeFromTheTranslationsFile()
{
    QVERIFY(f().home().writeFile(QStringLiteral("Brindlow/Data/Translations.txt"),
                                 "####\nC=Kann nicht sichern\nia=Trotzdem schliessen?\n"
                                 "ib=Trotzdem verlassen?\n"));
    std::unique_ptr<Brindlow> w = start();
    QVERIFY(w);
    QVERIFY(LabelHandler::usesTranslationsFile());
    const QString file = f().templateFile(QStringLiteral("t"));
    ScriptedPrompter &prompter = f().prompter();
    const FullDisk full;
    QVERIFY(w->templateView()->handleAddNewNode(QStringLiteral("added")));
    QTRY_COMPARE(prompter.count(Kind::Information), 1);

    prompter.queueYesNo(false);
    w->command("action_RefreshTemplatesList")->trigger();
    QCOMPARE(prompter.last(Kind::YesNo).title, QStringLiteral("Kann nicht sichern"));
    QCOMPARE(prompter.last(Kind::YesNo).text,
             QStringLiteral("Kann nicht sichern: ") + file + QStringLiteral("\n\nTrotzdem verlassen?"));

    prompter.queueYesNo(false);
    QVERIFY(!w->close());
    QCOMPARE(prompter.last(Kind::YesNo).text,
             QStringLiteral("Kann nicht sichern: ") + file + QStringLiteral("\n\nTrotzdem schliessen?"));
}

void tst_Leaving::editorTypingStaysWhenItsQuestionIsCancelled_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("escape"); // a real box closed by Escape, else Cancel
    for (const char *way : {"Refresh Templates", "another Templates Folder", "another Templates Folder in the settings",
                            "a search hit in another Template"}) {
        QTest::addRow("%s, Cancel", way) << QString::fromLatin1(way) << false;
        QTest::addRow("%s, Escape", way) << QString::fromLatin1(way) << true;
    }
}

// Typing in the editor, then a way of leaving "t" that would end the
// session: the save question comes first, with Cancel; Cancel or Escape
// keeps the typing, the editor, the file, the tree, the folder and the
// selected Template as they were.
void tst_Leaving::editorTypingStaysWhenItsQuestionIsCancelled()
{
    QFETCH(QString, way);
    QFETCH(bool, escape);
    std::unique_ptr<Brindlow> w = start();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes(QStringLiteral("t"));
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("button_EditTemplate")), Qt::LeftButton);
    TemplateEditor *editor = w->templateEditor();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTest::keyClicks(editor->getTextArea(), QStringLiteral("TYPED"));
    const QString typed = editor->getText();
    QVERIFY(typed.contains(QStringLiteral("TYPED")));

    QStringList asked;
    if (escape) {
        Prompter::setInstance(nullptr); // the real boxes
        ModalStep::whenModal([&asked](QWidget *modal) {
            if (auto *box = qobject_cast<MessageDialog *>(modal))
                asked << box->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    } else {
        f().prompter().queueYesNoCancel(Prompter::Answer::Cancel);
    }
    go(*w, way, false);
    QCoreApplication::processEvents();
    if (escape) {
        Prompter::setInstance(&f().prompter());
    } else {
        QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
        asked << f().prompter().last(Kind::YesNoCancel).text;
    }
    QCOMPARE(asked, QStringList({QStringLiteral("t Save changed Template?")}));
    TemplateSaveQueue::instance().waitUntilIdle();

    QVERIFY(editor->isVisible());
    QVERIFY(editor->isSessionOpen());
    QCOMPARE(editor->getText(), typed);
    QCOMPARE(f().templateBytes(QStringLiteral("t")), bytes);
    QVERIFY(QFile::exists(f().productPath(QStringLiteral("Data/~t.txt"))));
    QCOMPARE(Prefs::getTemplatesFolder(), folder);
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("t")));
    QCOMPARE(f().topTexts(*w), QStringList({"first", "second"}));
    QTRY_COMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(QStringLiteral("t")));
    for (QComboBox *combo : {w->comboFolders(), w->comboFolderPrefs()})
        QCOMPARE(combo->currentData().toString(), Combo_Folders::normalizePath(*folder));
}

QTEST_MAIN(tst_Leaving)
#include "tst_Leaving.moc"
