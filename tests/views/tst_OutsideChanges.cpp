// A Template written by someone else while the view shows it: the next save
// keeps that version as a copy and tells the user once; the program's own
// writes never pass for someone else's, nor does a change of metadata alone.
// A write landing while a save is under way or right after it is seen too.
// Failed saves: tst_FailedSaves.

#include "EditorFixture.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "OutsideWrites.h"
#include "ScriptedPrompter.h"
#include "TemplateFileStamps.h"
#include "TemplateSaveQueue.h"
#include "TemplateViewFixture.h"
#include "TestFiles.h"
#include "TextArea_Editor.h"
#include "WriteLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <cstring>

#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Kind = ScriptedPrompter::Kind;
using namespace OutsideWrites;

// The tree saved, and one copy kept of that version, named in one message.
void savedWithOneCopy(const TemplateViewFixture &f, const ScriptedPrompter &prompter, const QString &name,
                      const QByteArray &kept)
{
    QCOMPARE(f.read(name), treeBytes(f.view()));
    const QStringList copies = outsideCopies();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readBytes(copies.first()), kept);
    QCOMPARE(prompter.count(Kind::Information), 1);
    QCOMPARE(prompter.last(Kind::Information).text,
             keptMessage(name + QStringLiteral(".txt"), copies.first(), "hw", f.templateFile(name)));
}

} // namespace

class tst_OutsideChanges : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { resetSaveQueue(); }

    void outsideVersionIsKeptAndTold_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("longer, in place") << "in place";
        QTest::newRow("same size, a later time") << "same size";
        QTest::newRow("replaced by rename, as editors save") << "rename";
    }

    void outsideVersionIsKeptAndTold()
    {
        QFETCH(QString, how);
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        QByteArray outside = "a\nb\nc\nd from an editor\n";
        if (how == QLatin1String("in place")) {
            QVERIFY(f.write(QStringLiteral("t"), outside));
        } else if (how == QLatin1String("same size")) {
            outside = "a\nB\nc\n";
            QVERIFY(f.write(QStringLiteral("t"), outside));
            // The edit a moment later, as a person makes it.
            struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
            times[1].tv_sec = info.st_mtim.tv_sec + 10;
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        } else {
            QVERIFY(f.home().writeFile(QStringLiteral("Templates/t.txt.new"), outside));
            QVERIFY(QFile::setPermissions(file + QStringLiteral(".new"),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(::rename(QFile::encodeName(file + QStringLiteral(".new")).constData(),
                              QFile::encodeName(file).constData()),
                     0);
        }

        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        // The tree's text is written, and the outside text kept beside.
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QCOMPARE(f.shape(), QStringList({"1:a", "1:c"}));
        const QStringList copies = outsideCopies();
        QCOMPARE(copies.size(), 1);
        QVERIFY2(QFileInfo(copies.first()).fileName().startsWith(QStringLiteral("t.txt.changed-outside.")),
                 qPrintable(copies.first()));
        const QString copy = copies.first();
        QCOMPARE(readBytes(copy), outside);
        QCOMPARE(modeOf(copy), 0600);
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text,
                 QStringLiteral("Changed outside Brindlow: t.txt\nThat version is kept as:\n") + copy
                     + QStringLiteral("\nYour edits were saved to:\n") + file);
        QVERIFY(f.logText().contains(copy));

        // Told once: the next save is of the program's own file.
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QCOMPARE(f.shape(), QStringList({"1:a"}));
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(outsideCopies().size(), 1);
    }

    void aCopyNeverReplacesAFile()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\n"));
        // Every name the copy could take at first is already there.
        QVERIFY(QDir().mkpath(Loc::getDataFolder()));
        QVERIFY(f.write(QStringLiteral("t"), "a\nb\noutside\n"));
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = -1; second <= 2; ++second) {
            const QString name = QStringLiteral("Brindlow/Data/t.txt.changed-outside.")
                                 + now.addSecs(second).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
                                 + QStringLiteral(".txt");
            QVERIFY(f.home().writeFile(name, "taken"));
        }
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QStringList kept;
        for (const QString &name : outsideCopies()) {
            const QByteArray bytes = readBytes(name);
            if (bytes != "taken")
                kept << name;
            QVERIFY(bytes == "taken" || bytes == "a\nb\noutside\n");
        }
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().endsWith(QStringLiteral("-2.txt")), qPrintable(kept.first()));
    }

    void theProgramsOwnWritesAreNoOutsideChange()
    {
        EditorFixture e;
        TemplateViewFixture &f = e.views();
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\nd\n"));
        // Save, and save again.
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("d"))));
        QVERIFY(f.view()->handleAddSibling(QStringLiteral("e")));
        QVERIFY(f.view()->saveCurrentTree());
        // A reload, then a save.
        f.view()->reloadTemplateUsingWorker();
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("e"))));
        deliverReports();
        // The editor's Done, then a save of the tree.
        e.open(QStringLiteral("t"));
        e.typeText(QStringLiteral("a\nb\nc\nx\n"));
        QVERIFY(e.editor()->requestDone());
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("x"))));
        // The editor's Normalize and Cancel (the backup written back), then
        // a save of the tree.
        e.open(QStringLiteral("t"));
        e.typeText(QStringLiteral("a\nb\nc\ny\n"));
        QVERIFY(e.editor()->requestNormalize());
        QVERIFY(e.editor()->requestCancel());
        QCOMPARE(f.shape(), QStringList({"1:a", "1:b", "1:c"}));
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
        deliverReports();

        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QCOMPARE(f.shape(), QStringList({"1:a", "1:b"}));
        QCOMPARE(outsideCopies(), QStringList());
        QCOMPARE(e.prompter().count(Kind::Information), 0);
    }

    void aNewTemplateIsNoOutsideChangeUntilSomeoneWritesIt()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.view()->loadTemplateUsingWorker(QStringLiteral("new")));
        QVERIFY(f.view()->handleAddNewNode(QStringLiteral("mine")));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("new")), QByteArray("mine\n"));
        QCOMPARE(prompter.count(Kind::Information), 0);

        // Absent when loaded, then made by another program: kept.
        QVERIFY(f.view()->loadTemplateUsingWorker(QStringLiteral("other")));
        QVERIFY(f.write(QStringLiteral("other"), "theirs\n"));
        QVERIFY(f.view()->handleAddNewNode(QStringLiteral("mine")));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("other")), QByteArray("mine\n"));
        QCOMPARE(outsideCopies().size(), 1);
        QCOMPARE(prompter.count(Kind::Information), 1);
    }

    // Another program writes while a save is under way: once the new
    // content is complete, before the rename; or in the instant after it,
    // where only the next save can see it.
    void aWriteDuringOrJustAfterASaveIsKept_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("linked"); // a second hard link: written in place
        QTest::addColumn<bool>("longer"); // the new content is longer than the old
        QTest::newRow("appended between the check and the rename") << "before replace" << "append" << false << false;
        QTest::newRow("replaced between the check and the rename") << "before replace" << "rename" << false << false;
        QTest::newRow("appended just after the rename") << "after write" << "append" << false << false;
        QTest::newRow("replaced just after the rename") << "after write" << "rename" << false << false;
        QTest::newRow("appended before a write in place") << "before replace" << "append" << true << false;
        QTest::newRow("appended just after a write in place") << "after write" << "append" << true << false;
        QTest::newRow("appended during the sync of a write in place") << "during sync" << "append" << true << false;
        // Between the last look and the first byte written in place, and
        // while the new bytes go in: past them, or where the final cut
        // would remove it.
        QTest::newRow("appended after the last look, in place") << "after the last look" << "append" << true << false;
        QTest::newRow("appended after the last look, in place, longer")
            << "after the last look" << "append" << true << true;
        QTest::newRow("appended halfway through a write in place") << "halfway" << "append" << true << false;
        QTest::newRow("appended halfway through a write in place, longer") << "halfway" << "append" << true << true;
    }

    void aWriteDuringOrJustAfterASaveIsKept()
    {
        QFETCH(QString, when);
        QFETCH(QString, how);
        QFETCH(bool, linked);
        QFETCH(bool, longer);
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        const QString link = f.home().filePath(QStringLiteral("t-link.txt"));
        if (linked)
            QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        const bool halfway = when == QLatin1String("halfway");
        const bool beforeReplace = halfway || when == QLatin1String("before replace")
                                   || when == QLatin1String("after the last look");
        QByteArray outside; // the other program's version
        bool written = false;
        bool wrote = false;
        const auto write = [&](const QString &path) {
            if (path != file || std::exchange(wrote, true))
                return;
            // Halfway the file is torn: theirs was appended to what they had.
            outside = (halfway ? QByteArray("a\nb\nc\n") : readBytes(path)) + "theirs\n";
            written = how == QLatin1String("append") ? appendTo(path, "theirs\n") : replaceByRename(path, outside);
        };
        TemplateSaveQueue::Hooks hooks;
        if (when == QLatin1String("during sync"))
            hooks.written = write;
        else if (when == QLatin1String("after the last look"))
            hooks.looked = write;
        else if (halfway)
            hooks.halfway = write;
        else
            (beforeReplace ? hooks.beforeReplace : hooks.afterWrite) = write;
        TemplateSaveQueue::instance().setHooks(hooks);

        if (longer) {
            f.view()->setSelectedNode(f.node(QStringLiteral("b")));
            QVERIFY(f.view()->handleAddSibling(QStringLiteral("a line longer than all the others")));
        } else {
            QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        }
        deliverReports();
        QVERIFY(wrote && written);
        QCOMPARE(outside, beforeReplace ? QByteArray("a\nb\nc\ntheirs\n") : treeBytes(f.view()) + "theirs\n");
        if (!beforeReplace) {
            // Nothing to see yet: the save had taken the file's place.
            QCOMPARE(f.read(QStringLiteral("t")), outside);
            QCOMPARE(prompter.count(Kind::Information), 0);
            QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
            deliverReports();
        }
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        const QStringList copies = outsideCopies();
        QCOMPARE(copies.size(), 1);
        const QString copy = copies.first();
        QCOMPARE(readBytes(copy), outside);
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text, keptMessage(QStringLiteral("t.txt"), copy, "hw", file));
        // Written in place, the other link sees the tree, and no version
        // before the save is left.
        if (linked) {
            QCOMPARE(readBytes(link), treeBytes(f.view()));
            QCOMPARE(versionsBeforeSaves(), QStringList());
        }
    }

    // A program that opens the file for each record: opened before the
    // rename, it writes after it, into the file just replaced. The look at
    // the replaced file after the rename keeps that version and tells it;
    // where its copy can't be made (no data folder, a full disk) the save
    // went through, and the user hears that the version is lost, and why.
    void aWriteToTheReplacedFileIsKept_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("kept") << "a folder";
        QTest::newRow("no data folder") << "a file";
        QTest::newRow("data folder full") << "full";
    }
    void aWriteToTheReplacedFileIsKept()
    {
        QFETCH(QString, data);
        const bool full = data == QLatin1String("full");
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        const QString folder = f.home().filePath(QStringLiteral("Brindlow/Data"));
        if (data == QLatin1String("a file")) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(f.home().writeFile(QStringLiteral("Brindlow/Data"), "not a folder"));
        }
        int fd = -1;
        bool wrote = false;
        std::optional<WriteLimit> limit;
        TemplateSaveQueue::Hooks hooks;
        hooks.beforeReplace = [&](const QString &path) {
            if (path == file && fd < 0)
                fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        };
        hooks.replaced = [&](const QString &path) {
            if (path == file && fd >= 0 && !std::exchange(wrote, true))
                wrote = ::write(fd, "theirs\n", 7) == 7;
            if (full)
                limit.emplace(0);
        };
        hooks.afterWrite = [&](const QString &) { limit.reset(); };
        TemplateSaveQueue::instance().setHooks(hooks);
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        TemplateSaveQueue::instance().setHooks({});
        if (fd >= 0)
            ::close(fd);
        QVERIFY(wrote);
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        const QStringList copies = outsideCopies();
        QCOMPARE(prompter.count(Kind::Information), 1);
        const QString text = prompter.last(Kind::Information).text;
        if (data == QLatin1String("a folder")) {
            QCOMPARE(copies.size(), 1);
            QCOMPARE(readBytes(copies.first()), QByteArray("a\nb\nc\ntheirs\n"));
            QCOMPARE(text, keptMessage(QStringLiteral("t.txt"), copies.first(), "hw", file));
        } else if (full) {
            // The reason names the copy's temporary file, then the error.
            QCOMPARE(copies, QStringList());
            const QString told = lostMessage(QStringLiteral("t.txt"), folder + QLatin1Char('/'), file);
            const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
            QVERIFY2(text.startsWith(told.section(folder, 0, 0) + folder + QLatin1Char('/')), qPrintable(text));
            QVERIFY2(text.endsWith(QStringLiteral(": ") + reason + told.section(folder + QLatin1Char('/'), 1)),
                     qPrintable(text));
        } else {
            QCOMPARE(text, lostMessage(QStringLiteral("t.txt"), folder + QStringLiteral(": can't create the folder"),
                                       file));
        }
    }

    // Keeping a version takes a while: a write landing meanwhile is not
    // overwritten. One copy per save: the save fails, says the file keeps
    // changing and names the copy; the next save keeps the newer version.
    void aWriteWhileAVersionIsKeptIsKeptToo_data()
    {
        QTest::addColumn<bool>("lastLook");
        QTest::newRow("at the look before the new content") << false;
        QTest::newRow("at the look before the rename") << true;
    }

    void aWriteWhileAVersionIsKeptIsKeptToo()
    {
        QFETCH(bool, lastLook);
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        if (!lastLook)
            QVERIFY(appendTo(file, "first\n"));
        bool first = !lastLook;
        bool second = false;
        TemplateSaveQueue::Hooks hooks;
        hooks.beforeReplace = [&](const QString &path) {
            if (!std::exchange(first, true))
                QVERIFY(appendTo(path, "first\n"));
        };
        hooks.kept = [&](const QString &path) {
            if (!std::exchange(second, true))
                QVERIFY(appendTo(path, "second\n"));
        };
        TemplateSaveQueue::instance().setHooks(hooks);

        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), QByteArray("a\nb\nc\nfirst\nsecond\n"));
        QStringList copies = outsideCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readBytes(copies.first()), QByteArray("a\nb\nc\nfirst\n"));
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text,
                 keptMessage(QStringLiteral("t.txt"), copies.first(), "hx", file) + QLatin1Char('\n')
                     + LabelHandler::get("ja"));

        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        copies = outsideCopies();
        QCOMPARE(copies.size(), 2);
        QString newer;
        for (const QString &copy : copies) {
            if (readBytes(copy) == "a\nb\nc\nfirst\nsecond\n")
                newer = copy;
        }
        QVERIFY(!newer.isEmpty());
        QCOMPARE(prompter.count(Kind::Information), 2);
        QCOMPARE(prompter.last(Kind::Information).text, keptMessage(QStringLiteral("t.txt"), newer, "hw", file));
    }

    // The look found a change; another write lands before the copy is made.
    // The copy says what it holds, so that version is known: one copy.
    void aWriteBetweenTheLookAndTheCopyIsKeptOnce()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        QVERIFY(appendTo(file, "first\n"));
        bool wrote = false;
        TemplateSaveQueue::Hooks hooks;
        hooks.beforeCopy = [&](const QString &path) {
            if (!std::exchange(wrote, true))
                QVERIFY(appendTo(path, "second\n"));
        };
        TemplateSaveQueue::instance().setHooks(hooks);

        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        QVERIFY(wrote);
        savedWithOneCopy(f, prompter, QStringLiteral("t"), "a\nb\nc\nfirst\nsecond\n");
    }

    // A same-size write to bytes the last look has already read: the look
    // sees the stamp change under it and looks again.
    void aWriteDuringTheLastLooksReadIsKept()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\n"));
        bool lastLook = false;
        bool wrote = false;
        TemplateSaveQueue::Hooks hooks;
        hooks.beforeReplace = [&](const QString &path) {
            lastLook = true;
            // Only the times change: the look must read the bytes.
            struct timespec later[2] = {{0, UTIME_NOW}, {0, 0}};
            later[1].tv_sec = ::time(nullptr) + 10;
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
        };
        hooks.whileLooking = [&](const QString &path) {
            if (!lastLook || std::exchange(wrote, true))
                return;
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            QCOMPARE(::pwrite(fd, "A", 1, 0), ssize_t(1));
            ::close(fd);
        };
        TemplateSaveQueue::instance().setHooks(hooks);

        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        QVERIFY(wrote);
        savedWithOneCopy(f, prompter, QStringLiteral("t"), "A\nb\nc\n");
    }

    // The copy's name is the Template's and some 40 characters more: where
    // that would not fit, the part from the Template's name is shortened.
    void aLongNameChangedOutsideIsSaved()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        const QString name(222, QLatin1Char('n')); // "n...n.txt": 226 characters
        QVERIFY(f.load(name, "a\nb\nc\n"));
        const QString file = f.templateFile(name);
        QCOMPARE(QFileInfo(file).fileName().size(), 226);
        QVERIFY(f.write(name, "a\nb\nc\ntheirs\n"));

        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        savedWithOneCopy(f, prompter, name, "a\nb\nc\ntheirs\n");
        const QString copyName = QFileInfo(outsideCopies().first()).fileName();
        QVERIFY2(copyName.size() <= 255 && copyName.startsWith(name.left(100)), qPrintable(copyName));
        QVERIFY2(QRegularExpression(QStringLiteral("\\.changed-outside\\.\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.txt$"))
                     .match(copyName)
                     .hasMatch(),
                 qPrintable(copyName));
    }

    // Permissions, times and attributes changed, or the same bytes written
    // again: the file is still what the program last read or wrote.
    // Also after the last look of a write in place (a second hard link),
    // before it reads the version it replaces.
    void aChangeOfMetadataAloneIsNoChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("when");
        for (const char *when : {"after the load", "after a save", "during a write in place"}) {
            for (const char *change : {"chmod to the same mode", "touch", "attribute", "the same bytes"})
                QTest::newRow(qPrintable(QString::fromLatin1(change) + QLatin1String(", ") + QLatin1String(when)))
                    << change << when;
        }
    }

    void aChangeOfMetadataAloneIsNoChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, when);
        const bool afterASave = when == QLatin1String("after a save");
        const bool inPlace = when == QLatin1String("during a write in place");
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\nd\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        const QByteArray name = QFile::encodeName(file);
        if (afterASave) {
            QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("d"))));
            deliverReports();
        }
        const QByteArray bytes = f.read(QStringLiteral("t"));
        if (change == QLatin1String("attribute") && ::setxattr(name.constData(), "user.probe", "x", 1, 0) != 0)
            QSKIP("no user attributes on this file system");
        bool changed = false;
        const auto changeIt = [&] {
            if (change == QLatin1String("chmod to the same mode")) {
                changed = ::chmod(name.constData(), mode_t(modeOf(file))) == 0;
            } else if (change == QLatin1String("touch")) {
                struct timespec later[2] = {{0, UTIME_NOW}, {0, 0}};
                later[1].tv_sec = ::time(nullptr) + 10;
                changed = ::utimensat(AT_FDCWD, name.constData(), later, 0) == 0;
            } else if (change == QLatin1String("attribute")) {
                changed = ::setxattr(name.constData(), "user.note", "x", 1, 0) == 0;
            } else {
                changed = f.write(QStringLiteral("t"), bytes);
            }
        };
        if (inPlace) {
            QVERIFY(!linkBeside(file).isEmpty());
            TemplateSaveQueue::Hooks hooks;
            hooks.looked = [&](const QString &path) {
                if (path == file && !changed)
                    changeIt();
            };
            TemplateSaveQueue::instance().setHooks(hooks);
        } else {
            changeIt();
        }

        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
        deliverReports();
        TemplateSaveQueue::instance().setHooks({});
        QVERIFY(changed);
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QCOMPARE(f.shape(), afterASave ? QStringList({"1:a"}) : QStringList({"1:a", "1:d"}));
        QCOMPARE(outsideCopies(), QStringList());
        QCOMPARE(versionsBeforeSaves(), QStringList());
        QCOMPARE(prompter.count(Kind::Information), 0);
    }
};

QTEST_MAIN(tst_OutsideChanges)
#include "tst_OutsideChanges.moc"
