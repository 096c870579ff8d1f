/*
 * Tests the folder chooser: loading its list from the folders file, where duplicate, missing,
 * unwritable and unstorable folders are dropped and the rest sorted; adding and removing folders;
 * when folderSelected fires and when it must not; tool tips; saving one path per line with
 * owner-only permissions; the notice after a cut-short save; and behavior under the mouse wheel
 * and re-entrant handlers. init builds a fresh temporary home with the folders A, a, b, Notes and
 * Work/Notes and a plain file below "f", empty settings, model services, a logger and a scripted
 * prompter, and creates the combo last. cleanup destroys the combo, prompter and home and clears
 * the global state again, so no test sees another's settings or log.
 */
#include "Combo_Folders.h"

#include "KilledWrite.h"
#include "Loc.h"
#include "LabelHandler.h"
#include "ModelServices.h"
#include "MyLogger.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class tst_Combo_Folders : public QObject
{
    Q_OBJECT

private:
    // No settings, texts, log file or model services left from another test.
    static void forgetState()
    {
        // Called at the start of init and the end of cleanup, so stale global state is cleared
        // whether the previous test passed or not.
        ModelServices::uninstall();
        Prefs::setMap(std::nullopt);
        LabelHandler::reset();
        MyLogger::setLogFile(std::nullopt);
    }
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // cleanup resets this first, while the prompter and home it may use still exist.
    std::unique_ptr<Combo_Folders> m_combo;

    // Folders below the home: A, a, b, Notes; a plain file "plain".
    QString base() const { return m_home->filePath(QStringLiteral("f")); }
    // e.g. path("Work/Notes") gives "<home>/f/Work/Notes".
    QString path(const QString &name) const { return base() + QLatin1Char('/') + name; }
    // "%1" in a line stands for the base folder.
    void writeFoldersFile(const QStringList &lines)
    {
        // Each line gets "%1" replaced by the base folder and a newline appended; an empty list
        // still writes an empty file.
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.arg(base()).toUtf8() + '\n';
        QVERIFY(m_home->writeFile(QStringLiteral("Brindlow/Data/Folders.txt"), bytes));
    }
    QStringList names() const
    {
        QStringList result;
        for (const QString &item : m_combo->getComboBoxElements())
            result << (item.startsWith(base() + QLatin1Char('/')) ? item.mid(base().size() + 1) : item);
        return result;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        forgetState();
        ModelServices::install();
        Prefs::setMap(Prefs::Map{});
        // lineBreakInAPath reads the log file that this logger points into the home.
        MyLogger logger;
        m_prompter = std::make_unique<ScriptedPrompter>();
        // mkpath makes Work together with Work/Notes.
        for (const char *name : {"A", "a", "b", "Notes", "Work/Notes"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(name))));
        QVERIFY(m_home->writeFile(QStringLiteral("f/plain"), "x"));
        // The combo is created after the settings and prompter are in place.
        m_combo = std::make_unique<Combo_Folders>();
    }

    void cleanup()
    {
        m_combo.reset();
        m_prompter.reset();
        m_home.reset();
        forgetState();
    }

    void looks()
    {
        QCOMPARE(m_combo->minimumWidth(), Combo_Folders::MIN_WIDTH);
        QVERIFY(m_combo->styleSheet().contains(QStringLiteral("drop-down")));
        // A new combo lists nothing until a load or an add.
        QCOMPARE(m_combo->count(), 0);
    }

    void loadTable_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("items");
        // "gone" does not exist and the second "b" repeats the first, so only one item is left.
        QTest::newRow("duplicate and vanished") << QStringList{"%1/b", "%1/gone", "%1/b"} << QStringList{"b"};
        // Sorting by UTF-16 code unit puts "A" (0x41) before "a" (0x61) before "b" (0x62).
        QTest::newRow("sorted by code unit") << QStringList{"%1/b", "%1/A", "%1/a"} << QStringList{"A", "a", "b"};
        QTest::newRow("blank lines") << QStringList{"", "%1/a", "   ", ""} << QStringList{"a"};
        // The line is not trimmed, so it names a folder "a " that does not exist and is dropped.
        QTest::newRow("untrimmed line") << QStringList{"%1/a ", "%1/b"} << QStringList{"b"};
        // "b/", "./b" and "b" spell the same folder; only one is kept.
        QTest::newRow("one spelling per folder") << QStringList{"%1/b/", "%1/./b", "%1/b"} << QStringList{"b"};
        QTest::newRow("plain file") << QStringList{"%1/plain", "%1/Notes"} << QStringList{"Notes"};
        QTest::newRow("empty file") << QStringList{} << QStringList{};
        // Both folders exist; "Notes" sorts before "Work/Notes", since "N" comes before "W".
        QTest::newRow("nested") << QStringList{"%1/Work/Notes", "%1/Notes"} << QStringList{"Notes", "Work/Notes"};
        // Chosen, it would be stored in the settings file, which gives it
        // back trimmed: another folder.
        QTest::newRow("folder whose name ends in a blank")
            << QStringList{"%1/trail ", "%1/trail", "%1/b"} << QStringList{"b", "trail"};
    }

    void loadTable()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, items);
        // Both folders are made for every row; only the last row lists them, and "trail " is
        // dropped while "trail" stays and sorts after "b".
        QVERIFY(QDir().mkpath(path("trail ")));
        QVERIFY(QDir().mkpath(path("trail")));
        writeFoldersFile(lines);
        // The spy is attached before the load, which must select its first item without emitting.
        QSignalSpy switches(m_combo.get(), &Combo_Folders::folderSelected);
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        QCOMPARE(names(), items);
        QCOMPARE(switches.count(), 0);
        // After a load the first item is current, or -1 when nothing was listed.
        QCOMPARE(m_combo->currentIndex(), items.isEmpty() ? -1 : 0);

        // The next save writes exactly the items.
        QVERIFY(m_combo->saveCurrentList());
        QByteArray expected;
        for (const QString &item : m_combo->getComboBoxElements())
            expected += item.toUtf8() + '\n';
        QCOMPARE(m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt")), expected);
    }

    void missingFileChangesNothing()
    {
        // An item added beforehand shows that a load with no folders file leaves the list as it
        // was.
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        QSignalSpy switches(m_combo.get(), &Combo_Folders::folderSelected);
        // This home has no folders file, so the load reports false.
        QVERIFY(!m_combo->loadFoldersFromFileIfPossible());
        QCOMPARE(names(), QStringList({"b"}));
        QCOMPARE(switches.count(), 0);
        // An absent list cannot be loaded either.
        QVERIFY(!Combo_Folders::loadFromList(std::nullopt));
    }

    // A reload while another folder is selected selects the first item and
    // fires nothing; the caller then adds the current folder.
    void reloadFiresNoSwitch()
    {
        writeFoldersFile({"%1/a", "%1/b"});
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        // With "b" selected, the reload goes back to "a" silently.
        m_combo->setCurrentIndex(1);
        QSignalSpy switches(m_combo.get(), &Combo_Folders::folderSelected);
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        QCOMPARE(switches.count(), 0);
        QCOMPARE(m_combo->getSelectedFolder(), std::optional<QString>(path("a")));
    }

    void rows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("row");
        // The shown row is the folder's parent and name joined by a backslash; a trailing slash is
        // ignored, a folder in the root shows only its name and the root itself shows "/".
        QTest::newRow("parent and name") << "/x/Work/Notes" << "Work\\Notes";
        QTest::newRow("in the root") << "/Notes" << "Notes";
        QTest::newRow("trailing slash") << "/x/Work/Notes/" << "Work\\Notes";
        QTest::newRow("the root") << "/" << "/";
    }

    void rows()
    {
        QFETCH(QString, item);
        QFETCH(QString, row);
        QCOMPARE(Combo_Folders::getFolderString(item), std::optional<QString>(row));
        // No path in, no row out.
        QVERIFY(!Combo_Folders::getFolderString(std::nullopt));
    }

    void itemShowsRowKeepsPathAndTip()
    {
        QVERIFY(m_combo->addFolderIfRequired(path("Work/Notes")));
        // The box shows the short row, while the elements keep the full path.
        QCOMPARE(m_combo->itemText(0), QStringLiteral("Work\\Notes"));
        QCOMPARE(m_combo->currentText(), QStringLiteral("Work\\Notes"));
        QCOMPARE(m_combo->getComboBoxElements(), QStringList({path("Work/Notes")}));
        QTextDocument tip;
        // The tips are HTML, so they are turned into plain text before being compared with the
        // path.
        tip.setHtml(m_combo->itemData(0, Qt::ToolTipRole).toString());
        QCOMPARE(tip.toPlainText(), path("Work/Notes"));
        tip.setHtml(m_combo->toolTip());
        QCOMPARE(tip.toPlainText(), path("Work/Notes"));
    }

    // The tip shows the path as typed, on one line however narrow the tip:
    // a tool tip breaks rich text at every slash otherwise.
    void tipIsThePathOnOneLine()
    {
        // The markup and the double blank in the name check that the tip shows them as text,
        // unescaped and unmerged.
        const QString folder = path(QStringLiteral("Work/<b>a  b</b>"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(m_combo->addFolderIfRequired(folder));
        for (const QString &html : {m_combo->itemData(0, Qt::ToolTipRole).toString(), m_combo->toolTip()}) {
            QTextDocument tip;
            tip.setHtml(html);
            // A width of 40 would wrap a long path if the tip allowed breaks.
            tip.setTextWidth(40);
            QCOMPARE(tip.toPlainText(), folder);
            QCOMPARE(tip.blockCount(), 1);
            // Asking for the size forces the layout, so the block's line count is computed.
            tip.documentLayout()->documentSize();
            QCOMPARE(tip.firstBlock().layout()->lineCount(), 1);
        }
    }

    // New: appended after the sorted items and selected, one switch.
    // Listed: only selected. Already selected: nothing fires.
    void addExistingVersusNew_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("switches");
        // After the load the items are "A", "b"; the new "a" goes to index 2 and is selected.
        QTest::newRow("new") << "a" << QStringList{"A", "b", "a"} << 2 << 1;
        QTest::newRow("listed") << "b" << QStringList{"A", "b"} << 1 << 1;
        // "b/" is taken as the listed "b" and is not added a second time.
        QTest::newRow("listed, other spelling") << "b/" << QStringList{"A", "b"} << 1 << 1;
        // The load already selected "A" at index 0, so adding it changes nothing and emits
        // nothing.
        QTest::newRow("already selected") << "A" << QStringList{"A", "b"} << 0 << 0;
    }

    void addExistingVersusNew()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, items);
        QFETCH(int, selected);
        QFETCH(int, switches);
        // The file lists "b" before "A"; loading sorts them to "A", "b".
        writeFoldersFile({"%1/b", "%1/A"});
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        QSignalSpy spy(m_combo.get(), &Combo_Folders::folderSelected);
        QVERIFY(m_combo->addFolderIfRequired(path(folder)));
        QCOMPARE(names(), items);
        QCOMPARE(m_combo->currentIndex(), selected);
        QCOMPARE(spy.count(), switches);
        if (switches)
            QCOMPARE(spy.at(0).at(0).toString(), m_combo->getComboBoxElements().at(selected));
    }

    void addToAnEmptyListSwitchesOnce()
    {
        // Adding to an empty combo selects the new item and emits exactly once.
        QSignalSpy spy(m_combo.get(), &Combo_Folders::folderSelected);
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), path("b"));
    }

    void refusedFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing") << "gone";
        QTest::newRow("plain file") << "plain";
        QTest::newRow("empty") << "";
    }

    void refusedFolders()
    {
        QFETCH(QString, folder);
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        QSignalSpy spy(m_combo.get(), &Combo_Folders::folderSelected);
        // The "empty" row passes an empty string, not the base folder.
        QVERIFY(!m_combo->addFolderIfRequired(folder.isEmpty() ? QString() : path(folder)));
        QVERIFY(!m_combo->addFolderIfRequired(std::nullopt));
        QCOMPARE(names(), QStringList({"b"}));
        QCOMPARE(spy.count(), 0);
        // A refusal shows no dialog.
        QCOMPARE(m_prompter->requests().size(), 0);
    }

    void unwritableFolderIsRefused()
    {
        // Root ignores the permission bits, so the refusal could not be observed.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        // Read and execute only: the folder exists but cannot be written.
        QVERIFY(QFile::setPermissions(path("a"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(!m_combo->addFolderIfRequired(path("a")));
        // Write permission is restored so cleanup can delete the home.
        QFile::setPermissions(path("a"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(m_combo->count(), 0);
    }

    void savingOnePathPerLine()
    {
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        QVERIFY(m_combo->addFolderIfRequired(path("A")));
        QVERIFY(m_combo->saveCurrentList());
        // The save keeps the order of insertion, "b" then "A"; only reading sorts.
        QCOMPARE(m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt")),
                 (path("b") + "\n" + path("A") + "\n").toUtf8());
        // Read back: sorted.
        Combo_Folders other;
        // Loc::getFoldersFile names the same file below the temporary home.
        QVERIFY(other.loadFoldersFromFileIfPossible(Loc::getFoldersFile()));
        QCOMPARE(other.getComboBoxElements(), QStringList({path("A"), path("b")}));
    }

    // The folders file names the user's folders: made owner-only, whatever
    // the umask lets through.
    void foldersFileIsBornOwnerOnly()
    {
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        // Under umask 022 a plain new file would be 0644; the test expects 0600 regardless. The
        // old umask is restored right after the save, before any check can end the test.
        const mode_t umask = ::umask(022);
        const bool saved = m_combo->saveCurrentList();
        ::umask(umask);
        QVERIFY(saved);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(Loc::getFoldersFile()).constData(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so only 0600
        // passes.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
    }

    // A folders file with a second hard link is written in place; a kill
    // halfway leaves the version before it beside it, which the next load
    // claims and tells, once.
    void killedWriteOfTheFoldersFileIsToldAtTheNextLoad()
    {
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        QVERIFY(m_combo->saveCurrentList());
        const QString file = Loc::getFoldersFile();
        const QByteArray old = m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt"));
        // The second hard link gives the file a link count of 2.
        QCOMPARE(::link(QFile::encodeName(file).constData(),
                        QFile::encodeName(m_home->filePath(QStringLiteral("Folders link.txt"))).constData()),
                 0);
        // More folders make the new contents differ from the saved ones.
        for (const char *name : {"A", "a", "Notes", "Work/Notes"})
            QVERIFY(m_combo->addFolderIfRequired(path(QString::fromLatin1(name))));
        // killedHalfwayLike gets the folders file, a scratch path in the home and a save that
        // writes to a given path; it must return true, and afterwards the folders file no longer
        // holds the old bytes.
        QVERIFY(killedHalfwayLike(file, m_home->filePath(QStringLiteral("next folders.txt")),
                                  [this](const QString &path) { return m_combo->saveCurrentList(path); }));
        QVERIFY(m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt")) != old);

        Combo_Folders other;
        // Messages from earlier steps are dropped, so only those of the next load are counted.
        m_prompter->clear();
        QVERIFY(other.loadFoldersFromFileIfPossible());
        const QDir data(Loc::getDataFolder());
        // Exactly one "cut-short-save" copy holding the old bytes is left in the data folder, and
        // no hidden "before-save" file remains.
        const QStringList copies = data.entryList({"Folders.txt.cut-short-save.*"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(m_home->readFile(QStringLiteral("Brindlow/Data/") + copies.first()), old);
        QCOMPARE(data.entryList({"*.before-save.*"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(m_prompter->count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(m_prompter->last(ScriptedPrompter::Kind::Information).text,
                 QStringLiteral("A save of this file was cut short (the program was stopped while it wrote the file), "
                                "so the file may hold parts of two versions: Folders.txt\n"
                                "Its version from before that save is kept as:\n")
                     + data.filePath(copies.first()));
        // A second load finds the claimed copy and shows no further message.
        QVERIFY(other.loadFoldersFromFileIfPossible());
        QCOMPARE(m_prompter->count(ScriptedPrompter::Kind::Information), 1);
    }

    // A line break in a folder's name would turn its one line into several
    // folders' lines, and a blank at its end would make the settings file
    // give back another folder: such a folder is neither listed nor written.
    void lineBreakInAPath_data()
    {
        QTest::addColumn<QString>("name"); // below the base folder; "%1" is the base folder
        QTest::newRow("LF") << "evil\n/a";
        QTest::newRow("CR") << "evil\r/a";
        QTest::newRow("CR LF") << "evil\r\n/a";
        // "%1" becomes the base folder, so the part after the break reads as the listed folder
        // "b".
        QTest::newRow("a listed folder's path after it") << "evil\n%1/b";
        QTest::newRow("blank at the end") << "b ";
        QTest::newRow("tab at the end") << "b\t";
    }

    void lineBreakInAPath()
    {
        QFETCH(QString, name);
        // The replacement works on a copy of the fetched name.
        const QString folder = path(QString(name).replace(QStringLiteral("%1"), base()));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        QVERIFY(m_combo->saveCurrentList());
        const QByteArray before = m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt"));
        QSignalSpy spy(m_combo.get(), &Combo_Folders::folderSelected);

        // The folder exists on disk, yet it is neither storable nor added.
        QVERIFY(!Combo_Folders::isStorablePath(folder));
        QVERIFY(!m_combo->addFolderIfRequired(folder));
        QCOMPARE(names(), QStringList({"b"}));
        QCOMPARE(spy.count(), 0);
        QVERIFY(m_combo->saveCurrentList());
        QCOMPARE(m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt")), before);
        // Even an item put in by hand is left out of the file.
        m_combo->addItem(QStringLiteral("evil"), folder);
        QVERIFY(m_combo->saveCurrentList());
        QCOMPARE(m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt")), before);
        // The log says which folder, on one line.
        QFile log(MyLogger::getLogFile().value_or(QString()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // printablePath escapes the line break, so the logged path fits on one line.
        QVERIFY(log.readAll().contains(Combo_Folders::printablePath(folder).toUtf8()));
    }

    void storablePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("storable");
        QTest::addColumn<QString>("printable");
        QTest::newRow("plain") << "/a/b" << true << "/a/b";
        QTest::newRow("blank inside") << "/a/ b" << true << "/a/ b";
        QTest::newRow("blank at the end") << "/a/ b " << false << "/a/ b\\u0020";
        QTest::newRow("tab") << "/a/b\tc" << true << "/a/b\\u0009c";
        QTest::newRow("LF") << "/a/b\n/etc" << false << "/a/b\\u000a/etc";
        QTest::newRow("CR") << "/a/b\r" << false << "/a/b\\u000d";
        QTest::newRow("letters beyond the BMP") << QStringLiteral("/a/\U0001F600") << true
                                                << QStringLiteral("/a/\U0001F600");
        QTest::newRow("stray surrogate") << QString(QStringLiteral("/a/") + QChar(0xD800)) << false
                                         << "/a/\\ud800";
    }

    void storablePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, storable);
        QFETCH(QString, printable);
        QCOMPARE(Combo_Folders::isStorablePath(path), storable);
        QCOMPARE(Combo_Folders::printablePath(path), printable);
    }

    void unreadableFoldersFileIsNotOverwritten()
    {
        if (::geteuid() == 0)
            QSKIP("root reads unreadable files");
        writeFoldersFile({"%1/a"});
        const QString file = Loc::getFoldersFile();
        // Write-only: the file exists but cannot be read.
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        // The load fails, so the following save must fail too rather than replace the file with a
        // list holding only "b".
        QVERIFY(!m_combo->loadFoldersFromFileIfPossible());
        QVERIFY(m_combo->addFolderIfRequired(path("b")));
        QVERIFY(!m_combo->saveCurrentList());
        // Read permission is restored so the contents can be checked and cleanup can delete the
        // file.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(m_home->readFile(QStringLiteral("Brindlow/Data/Folders.txt")), (path("a") + "\n").toUtf8());
    }

    void removeFiresNothing()
    {
        writeFoldersFile({"%1/a", "%1/b"});
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        QSignalSpy spy(m_combo.get(), &Combo_Folders::folderSelected);
        // "a/" matches the listed "a"; "gone" was never listed, so its removal returns false;
        // neither removal emits.
        QVERIFY(m_combo->removeFolder(path("a") + "/"));
        QVERIFY(!m_combo->removeFolder(path("gone")));
        QCOMPARE(names(), QStringList({"b"}));
        QCOMPARE(spy.count(), 0);
        QVERIFY(QFileInfo(path("a")).isDir()); // the disk is untouched
    }

    // Turning the mouse wheel over the field (say, scrolling the Templates
    // list below and overshooting) must not switch folders: only a choice
    // in the opened list or the keys do.
    void wheelChoosesNothing()
    {
        writeFoldersFile({"%1/a", "%1/b", "%1/Notes"});
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        m_combo->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_combo.get()));
        QSignalSpy spy(m_combo.get(), &Combo_Folders::folderSelected);
        const QPointF at(m_combo->rect().center());
        // Two notches one way and one back; any switch would move the index off 0 or emit.
        for (const int delta : {-120, -120, 120}) {
            // The event carries its local and global position, no pixel delta and the notch as
            // angle delta.
            QWheelEvent wheel(at, m_combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(m_combo.get(), &wheel);
        }
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_combo->currentIndex(), 0);
    }

    void listenersNest()
    {
        writeFoldersFile({"%1/a", "%1/b"});
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        QSignalSpy spy(m_combo.get(), &Combo_Folders::folderSelected);
        // Removing the listeners twice needs two restores before the signal fires again.
        m_combo->removeItemListeners();
        m_combo->removeItemListeners();
        m_combo->setCurrentIndex(1);
        m_combo->restoreItemListeners();
        // One restore out of two still leaves the signal silent.
        m_combo->setCurrentIndex(0);
        QCOMPARE(spy.count(), 0);
        m_combo->restoreItemListeners();
        // After the second restore a change of selection emits once.
        m_combo->setCurrentIndex(1);
        QCOMPARE(spy.count(), 1);
    }

    // A handler that reloads the list it handles and selects the current
    // folder again (as the main window does for a folder it refuses) is not
    // entered again while it runs; its own selection arrives afterwards.
    void handlerThatReloadsTheListDoesNotRecurse()
    {
        writeFoldersFile({"%1/a", "%1/b", "%1/Notes"});
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        const QString current = path("a");
        QVERIFY(m_combo->addFolderIfRequired(current));
        // depth counts handlers running at once, and maxDepth the most seen, so re-entry would
        // show as 2.
        int depth = 0;
        int maxDepth = 0;
        QStringList seen;
        connect(m_combo.get(), &Combo_Folders::folderSelected, this, [&](const QString &chosen) {
            ++depth;
            maxDepth = qMax(maxDepth, depth);
            seen << chosen;
            if (chosen != current) {
                // Refused: reload (selects the first item silently), then
                // select the current folder again.
                m_combo->loadFoldersFromFileIfPossible();
                // The reload sorts "a", "b", "Notes" to "Notes", "a", "b" ("N" is 0x4E), so
                // "Notes" is selected.
                QCOMPARE(m_combo->getSelectedFolder(), std::optional<QString>(path("Notes")));
                m_combo->addFolderIfRequired(current);
                QCOMPARE(seen.size(), 1); // not delivered inside this handler
            }
            --depth;
        });
        // Choosing "b" runs the handler, which refuses it and selects "a" again.
        m_combo->setCurrentIndex(m_combo->getComboBoxElements().indexOf(path("b")));
        QCOMPARE(maxDepth, 1);
        // The handler ran twice, one after the other: first for "b", then for the current folder
        // once the first run had returned.
        QCOMPARE(seen, QStringList({path("b"), current}));
        QCOMPARE(m_combo->getSelectedFolder(), std::optional<QString>(current));
    }

    // Saves pictures of the list and its open rows when BRINDLOW_SHOTS names
    // a folder (run under Xvfb to look at them).
    void screenshot()
    {
        writeFoldersFile({"%1/Work/Notes", "%1/b", "%1/A"});
        QVERIFY(m_combo->loadFoldersFromFileIfPossible());
        QWidget window;
        // The window now owns the combo and deletes it; m_combo is empty, so cleanup's reset does
        // nothing.
        auto *combo = m_combo.release();
        combo->setParent(&window);
        combo->move(10, 10);
        combo->resize(200, combo->sizeHint().height());
        window.resize(240, 160);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->setCurrentIndex(1);
        const QString target = qEnvironmentVariable("BRINDLOW_SHOTS");
        // Without the variable the test only checks that the window is exposed.
        if (!target.isEmpty()) {
            QVERIFY(window.grab().save(target + QStringLiteral("/folders.png")));
            combo->showPopup();
            // The open list is shown in a window of its own, which is grabbed apart from the main
            // window.
            QWidget *popup = combo->view()->window();
            QVERIFY(QTest::qWaitForWindowExposed(popup));
            QVERIFY(popup->grab().save(target + QStringLiteral("/folders-open.png")));
            combo->hidePopup();
        }
    }
};

QTEST_MAIN(tst_Combo_Folders)
#include "tst_Combo_Folders.moc"
