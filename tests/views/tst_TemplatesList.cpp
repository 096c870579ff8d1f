/*
 * Tests TemplatesList, the list of Template files in the folder named by the "folder.templates"
 * setting, built on a Template view. Each test writes files under Templates in a fresh TestHome,
 * loads the list, then drives it through selection, reload, delete and rename, and checks the
 * files on disk, the selected name and the templateSelected signal. Startup selection comes from
 * the "template.name" setting, deletes wait for saves still queued, renames trim the new name and
 * never replace an entry that appears late, and names with hidden characters are shown escaped.
 * ScriptedPrompter captures dialogs so their count and text can be checked.
 */
#include "TemplatesList.h"

#include "MyLogger.h"
#include "NoReplaceMove.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TestHome.h"
#include "ThinScrollPane.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class tst_TemplatesList : public QObject
{
    Q_OBJECT

private:
    // Created fresh in each init, so every test starts with an empty home and Templates folder.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ThinScrollPane> m_pane;
    std::unique_ptr<TemplatesList> m_list;

    QString folder() const { return m_home->filePath(QStringLiteral("Templates")); }
    void write(const QString &file, const QByteArray &bytes = "x\n")
    {
        QVERIFY(m_home->writeFile(QStringLiteral("Templates/") + file, bytes));
    }
    bool exists(const QString &file) const { return QFileInfo::exists(folder() + QLatin1Char('/') + file); }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QDir().mkpath(folder());
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder()}});
        MyLogger logger;
        // The test keeps the view's scroll pane in m_pane and gives the view to the list it builds
        // next.
        auto *view = new Template;
        m_pane.reset(view->getScrollPane());
        m_list = std::make_unique<TemplatesList>(view);
    }

    void cleanup()
    {
        // Waiting for idle first keeps a queued save from landing after the home is removed or
        // calling a writer whose captures are gone; then the list, which was built on the view,
        // goes before the pane, and the home goes last.
        TemplateSaveQueue::instance().waitUntilIdle();
        TemplateSaveQueue::instance().setWriter({});
        m_list.reset();
        m_pane.reset();
        m_home.reset();
    }

    void listsTemplateFilesOnly()
    {
        write("b.txt");
        write("a.txt");
        write("notes.doc");
        write("x.txt.txt");
        write("Upper.TXT");
        QVERIFY(QDir().mkpath(folder() + "/dir.txt"));
        m_list->loadTemplatesList();
        QStringList names = m_list->names();
        std::sort(names.begin(), names.end());
        // Trace: b.txt, a.txt and x.txt.txt give b, a and x.txt; notes.doc, Upper.TXT (suffix in
        // other case) and the folder dir.txt are left out. The names are sorted because the
        // listing order is not what is checked.
        QCOMPARE(names, QStringList({"a", "b", "x.txt"}));
        QVERIFY(!m_list->getSelectedName());
    }

    // Qt's listing skips a name that is not UTF-8: the file would be missing
    // from the list without a word. Each listing says so once, in the log.
    void nameNotUtf8IsLogged()
    {
        write("a.txt");
        write("b.txt");
        const QByteArray dir = QFile::encodeName(folder());
        // The raw POSIX call creates the file with these exact bytes in its name, which are not
        // valid UTF-8; O_EXCL makes it fail if the entry already exists.
        const int fd = ::open((dir + "/Caf\xe9 \xff.txt").constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        // Not Templates, whatever their bytes: no line for them.
        QCOMPARE(::mkdir((dir + "/old\xff.txt").constData(), 0700), 0);
        const int other = ::open((dir + "/notes\xff.doc").constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        QVERIFY(other >= 0);
        ::close(other);

        // The log writes the bad bytes as \x escapes after the folder path.
        const QString line = "Name not UTF-8, Template not listed: " + folder() + "/Caf\\xe9 \\xff.txt";
        for (int listing = 1; listing <= 2; ++listing) {
            m_list->loadTemplatesList();
            QCOMPARE(m_list->names(), QStringList({"a", "b"}));
            QFile log(MyLogger::getLogFile().value_or(QString()));
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(log.readAll());
            // The log keeps earlier lines, so after the nth listing each count is n: one line per
            // listing, and none for the folder or the .doc file.
            QCOMPARE(text.count(line), listing);
            QCOMPARE(text.count("not UTF-8"), listing);
        }
    }

    void removeExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/f/Notes.txt" << "Notes";
        QTest::newRow("double") << "x.txt.txt" << "x.txt";
        QTest::newRow("none") << "readme" << "readme";
        // Trace: ".txt" loses its whole text as the extension and gives an empty name, while
        // "/f/Notes.txt" loses its folder as well.
        QTest::newRow("only") << ".txt" << "";
    }

    void removeExtension()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(TemplatesList::removeExtension(file), name);
    }

    void missingFolderOrSetting()
    {
        write("a.txt");
        m_list->loadTemplatesList();
        QCOMPARE(m_list->names(), QStringList({"a"}));
        Prefs::put(QStringLiteral("folder.templates"), QString());
        // An empty setting logs "Templates Folder not set" and keeps the names already listed,
        // while a folder that does not exist empties the list.
        m_list->loadTemplatesList(); // logged, list unchanged
        QCOMPARE(m_list->names(), QStringList({"a"}));
        QFile log(MyLogger::getLogFile().value_or(QString()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Templates Folder not set"));
        Prefs::put(QStringLiteral("folder.templates"), folder() + "/vanished");
        m_list->loadTemplatesList();
        QVERIFY(m_list->names().isEmpty());
    }

    void startUpSelection_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<std::optional<QString>>("setting");
        QTest::addColumn<std::optional<QString>>("selected");
        const std::optional<QString> none;
        // With one file, any template.name key, even empty or naming another file, selects that
        // file; with no key, nothing is selected.
        QTest::newRow("one, empty setting") << QStringList({"a.txt"}) << std::optional<QString>(QString()) << std::optional<QString>("a");
        QTest::newRow("one, other name") << QStringList({"a.txt"}) << std::optional<QString>("zz") << std::optional<QString>("a");
        QTest::newRow("one, no key") << QStringList({"a.txt"}) << none << none;
        // With two or more files, only a key that names a listed file selects it.
        QTest::newRow("two, empty setting") << QStringList({"a.txt", "b.txt"}) << std::optional<QString>(QString()) << none;
        QTest::newRow("two, named") << QStringList({"a.txt", "b.txt"}) << std::optional<QString>("b") << std::optional<QString>("b");
        QTest::newRow("two, gone") << QStringList({"a.txt", "b.txt"}) << std::optional<QString>("c") << none;
        QTest::newRow("none") << QStringList() << std::optional<QString>("a") << none;
    }

    void startUpSelection()
    {
        QFETCH(QStringList, files);
        QFETCH(std::optional<QString>, setting);
        QFETCH(std::optional<QString>, selected);
        for (const QString &file : files)
            write(file);
        if (setting)
            Prefs::put(QStringLiteral("template.name"), *setting);
        QSignalSpy spy(m_list.get(), &TemplatesList::templateSelected);
        m_list->loadAndSelectTemplatesList();
        QCOMPARE(m_list->getSelectedName(), selected);
        // templateSelected fires exactly once, with the selected name, and never when nothing is
        // selected.
        QCOMPARE(spy.count(), selected ? 1 : 0);
        if (selected)
            QCOMPARE(spy.first().at(0).toString(), *selected);
    }

    void reloadKeepsTheSelection()
    {
        write("a.txt");
        write("b.txt");
        m_list->loadTemplatesList();
        QVERIFY(m_list->selectName(QStringLiteral("b")));
        write("c.txt");
        // A reload that still finds the selected name keeps it selected; once b.txt is removed,
        // the next reload clears the selection and b can no longer be selected.
        m_list->reloadTemplatesList();
        QCOMPARE(m_list->names().size(), 3);
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>("b"));
        QVERIFY(QFile::remove(folder() + "/b.txt"));
        m_list->reloadTemplatesList();
        QVERIFY(!m_list->getSelectedName());
        QVERIFY(!m_list->selectName(QStringLiteral("b")));
    }

    // A save of the Template still on its way never brings a deleted file back.
    void deleteWaitsForPendingSaves()
    {
        write("a.txt");
        write("b.txt");
        m_list->loadTemplatesList();
        m_list->selectName(QStringLiteral("a"));
        QSemaphore gate;
        // The writer waits at the gate and then writes the real file, so a save of a.txt is still
        // pending when the delete starts.
        TemplateSaveQueue::instance().setWriter([&gate](const QString &path, const QStringList &lines) {
            gate.acquire();
            return TemplateSaveQueue::writeTemplate(path, lines);
        });
        TemplateSaveQueue::instance().enqueue(folder() + "/a.txt", {QStringLiteral("late")});
        gate.release();
        m_list->doDeleteTemplateAction();
        // The delete waited for the late save and then removed the file; the check after
        // waitUntilIdle shows that save did not bring it back.
        QVERIFY(!exists("a.txt"));
        QCOMPARE(m_list->names(), QStringList({"b"}));
        QVERIFY(!m_list->getSelectedName());
        TemplateSaveQueue::instance().waitUntilIdle();
        QVERIFY(!exists("a.txt"));
        // Nothing selected: nothing deleted.
        QVERIFY(!m_list->deleteCurrentTemplate());
        QVERIFY(exists("b.txt"));
    }

    void renameSelectsTheNewName()
    {
        write("old.txt", "content\n");
        m_list->loadTemplatesList();
        m_list->selectName(QStringLiteral("old"));
        QSignalSpy spy(m_list.get(), &TemplatesList::templateSelected);
        ScriptedPrompter prompter;
        // The move keeps the content, selects "new", emits templateSelected once and shows no
        // Information dialog.
        QVERIFY(m_list->renameCurrentTemplate(QStringLiteral("new")));
        QVERIFY(!exists("old.txt"));
        QCOMPARE(m_home->readFile("Templates/new.txt"), QByteArray("content\n"));
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>("new"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
    }

    void renameSelectsTheTrimmedName()
    {
        write("old.txt", "content\n");
        m_list->loadTemplatesList();
        m_list->selectName(QStringLiteral("old"));
        ScriptedPrompter prompter;
        // Leading and trailing blanks and the tab are trimmed, so the file becomes new.txt.
        QVERIFY(m_list->renameCurrentTemplate(QStringLiteral("  new \t")));
        QCOMPARE(m_home->readFile("Templates/new.txt"), QByteArray("content\n"));
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>("new"));
    }

    void renameRefusals_data()
    {
        QTest::addColumn<QString>("newName");
        // Each row is refused with a single Information dialog whose first line is "Can't rename
        // Template"; both files keep their bytes and "old" stays selected.
        QTest::newRow("taken") << "other";
        QTest::newRow("separator") << "sub/new";
        QTest::newRow("parent") << "..";
        // " . " trims to "." and "  " trims to empty, so both are refused after trimming.
        QTest::newRow("dot") << " . ";
        QTest::newRow("empty") << "  ";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("control character") << "a\tb";
    }

    void renameRefusals()
    {
        QFETCH(QString, newName);
        write("old.txt", "content\n");
        write("other.txt", "other\n");
        QVERIFY(QDir().mkpath(folder() + "/sub"));
        m_list->loadTemplatesList();
        m_list->selectName(QStringLiteral("old"));
        ScriptedPrompter prompter;
        QVERIFY(!m_list->renameCurrentTemplate(newName));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text.section(u'\n', 0, 0),
                 QStringLiteral("Can't rename Template"));
        QCOMPARE(m_home->readFile("Templates/old.txt"), QByteArray("content\n"));
        QCOMPARE(m_home->readFile("Templates/other.txt"), QByteArray("other\n"));
        QVERIFY(!exists("sub/new.txt"));
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>("old"));
    }

    // A file or link that turns up at the new name after it was found free
    // is never replaced, nor written through.
    void renameNeverReplacesALateEntry_data()
    {
        QTest::addColumn<QString>("late");
        QTest::addColumn<bool>("duringTheMove"); // else just before the list's rename
        QTest::newRow("a file, during the move") << "file" << true;
        QTest::newRow("a dangling link") << "dangling link" << false;
        QTest::newRow("a dangling link, during the move") << "dangling link" << true;
        QTest::newRow("a link to another file") << "link" << false;
    }

    void renameNeverReplacesALateEntry()
    {
        QFETCH(QString, late);
        QFETCH(bool, duringTheMove);
        write("old.txt", "content\n");
        // other.txt lies outside the Templates folder and serves as a link target whose bytes must
        // not change.
        QVERIFY(m_home->writeFile("other.txt", "other\n"));
        m_list->loadTemplatesList();
        m_list->selectName(QStringLiteral("old"));
        const QString target = folder() + "/new.txt";
        auto appear = [&] {
            if (late == "file")
                QVERIFY(m_home->writeFile("Templates/new.txt", "late\n"));
            else if (late == "link")
                QVERIFY(QFile::link(m_home->filePath("other.txt"), target));
            else
                QVERIFY(QFile::link(m_home->filePath("nowhere.txt"), target));
        };
        if (duringTheMove)
            NoReplaceMove::setBeforeMoveHook([&](const QString &) { appear(); });
        else
            appear();
        ScriptedPrompter prompter;
        const bool renamed = m_list->renameCurrentTemplate(QStringLiteral("new"));
        // Cleared before any check, since a failing QVERIFY returns at once and would leave the
        // hook set for later tests.
        NoReplaceMove::setBeforeMoveHook({});
        QVERIFY(!renamed);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text.section(u'\n', 0, 0),
                 QStringLiteral("Can't rename Template"));
        QCOMPARE(m_home->readFile("Templates/old.txt"), QByteArray("content\n"));
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>("old"));
        if (late == "file") {
            QCOMPARE(m_home->readFile("Templates/new.txt"), QByteArray("late\n"));
        } else {
            QVERIFY(QFileInfo(target).isSymLink());
            // A dangling link's target still does not exist, and a live link's target keeps its
            // bytes, so nothing was written through the link.
            QVERIFY(!QFileInfo::exists(m_home->filePath("nowhere.txt")));
            QCOMPARE(m_home->readFile("other.txt"), QByteArray("other\n"));
        }
    }

    void renameWithoutSelectionOrFolder()
    {
        write("a.txt");
        m_list->loadTemplatesList();
        ScriptedPrompter prompter;
        // With nothing selected, or with the folder setting empty, the rename fails quietly, with
        // no dialog, and a.txt stays.
        QVERIFY(!m_list->renameCurrentTemplate(QStringLiteral("b")));
        m_list->selectName(QStringLiteral("a"));
        Prefs::put(QStringLiteral("folder.templates"), QString());
        QVERIFY(!m_list->renameCurrentTemplate(QStringLiteral("b")));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
        QVERIFY(exists("a.txt"));
    }

    // A name holding a hidden or reversing character shows as the window
    // title shows it; every command still uses the name itself.
    void hiddenCharactersShowEscaped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Both strings are lowered before the comparison, so the case of the hex digits does not
        // matter.
        QTest::newRow("right-to-left override") << QStringLiteral("Evil\u202Egnp") << "Evil\\u202egnp";
        QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb") << "a\\u200bb";
        QTest::newRow("plain") << "Plain" << "Plain";
    }

    void hiddenCharactersShowEscaped()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        write(name + ".txt");
        m_list->loadTemplatesList();
        QVERIFY(m_list->selectName(name));
        const QModelIndex row = m_list->currentIndex();
        // The escaped form comes from the delegate's display text, while getSelectedName below
        // still returns the name unescaped.
        auto *delegate = qobject_cast<QStyledItemDelegate *>(m_list->itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(delegate->displayText(row.data(), QLocale()).toLower(), shown.toLower());
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>(name));
    }

    void selectionLoadsTheTemplate()
    {
        write("a.txt", "A\n");
        write("b.txt", "B\n");
        Template *view = m_list->templateView();
        // The list only emits templateSelected; this connection makes each selection load the
        // Template into the view.
        connect(m_list.get(), &TemplatesList::templateSelected, view,
                [view](const QString &name) { view->loadTemplateUsingWorker(name); });
        m_list->loadTemplatesList();
        m_list->selectName(QStringLiteral("b"));
        QCOMPARE(view->getTemplateName(), std::optional<QString>("b"));
        QCOMPARE(view->getRoot()->childAt(0)->getText(), QStringLiteral("B"));
        // A shift-extended run keeps its first name.
        const QModelIndex a = m_list->listModel()->index(0, 0);
        const QModelIndex b = m_list->listModel()->index(1, 0);
        // Selecting rows a to b in one step leaves a as the selected name, and a is what the view
        // loads.
        m_list->selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>("a"));
        QCOMPARE(view->getTemplateName(), std::optional<QString>("a"));
    }

    void aMouseDragIsReportedOnceOnRelease()
    {
        write("a.txt");
        write("b.txt");
        write("c.txt");
        m_list->loadTemplatesList();
        m_list->resize(200, 200);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        QSignalSpy spy(m_list.get(), &TemplatesList::templateSelected);
        const QPoint first = m_list->visualRect(m_list->listModel()->index(0, 0)).center();
        const QPoint third = m_list->visualRect(m_list->listModel()->index(2, 0)).center();
        QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, first);
        // A move with the left button held, sent straight to the viewport, drags the selection
        // over all three rows without a signal until the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(third), m_list->viewport()->mapToGlobal(QPointF(third)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_list->viewport(), &move);
        QCOMPARE(m_list->selectionModel()->selectedIndexes().size(), 3);
        QCOMPARE(spy.count(), 0);
        QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(spy.count(), 1);
        // The release emits once, with the first row of the drag.
        QCOMPARE(spy.first().at(0).toString(), QStringLiteral("a"));
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>("a"));
    }

    void backgroundFollowsFocus()
    {
        QSignalSpy gained(m_list.get(), &TemplatesList::focusGained);
        m_list->show();
        m_list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
        m_list->setFocus();
        QTRY_VERIFY(m_list->hasFocus());
        QCOMPARE(gained.count(), 1);
        // Focus gives the list a light green base colour; clearing it brings back white, and
        // focusGained fired once.
        QCOMPARE(m_list->palette().color(QPalette::Base), QColor(204, 255, 204));
        m_list->clearFocus();
        QCOMPARE(m_list->palette().color(QPalette::Base), QColor(Qt::white));
    }
};

QTEST_MAIN(tst_TemplatesList)
#include "tst_TemplatesList.moc"
