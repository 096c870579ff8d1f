// A save that fails, with or without another program's version in the
// file: that version is kept once, the failure is told once per run of
// failing saves with its reason, and a message never says "saved" for it.

#include "EditorFixture.h"
#include "ImmutableFiles.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "OutsideWrites.h"
#include "ScriptedPrompter.h"
#include "TemplateFileStamps.h"
#include "TemplateSaveQueue.h"
#include "TemplateViewFixture.h"
#include "TestFiles.h"
#include "WriteLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = ScriptedPrompter::Kind;
using namespace OutsideWrites;

} // namespace

class tst_FailedSaves : public QObject
{
    Q_OBJECT

private slots:
    // Every test reaches the same queue through TemplateSaveQueue::instance(), and several install
    // writers or hooks on it, so it is handed to resetSaveQueue after each test rather than left
    // to the next.
    void cleanup() { resetSaveQueue(); }

    // The data folder's path is taken by a plain file, so no copy of the outside version can be
    // made. The save then leaves the file with the other program's bytes, and one message names
    // both the template file and the data folder, with "can't create the folder" as the reason.
    void aVersionThatCannotBeKeptIsNotOverwritten()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\n"));
        // A file where the data folder should be: no copy can be made.
        QVERIFY(f.home().writeFile(QStringLiteral("Brindlow/Data"), "not a folder"));
        // Written after the load, so the view's next save finds bytes on disk that it did not
        // read.
        QVERIFY(f.write(QStringLiteral("t"), "a\nb\noutside\n"));
        f.view()->setSelectedNode(f.node(QStringLiteral("b")));
        QVERIFY(f.view()->handleAddSibling(QStringLiteral("c")));
        // Failure reports reach the prompter only through deliverReports, so every prompter count
        // here comes after it.
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), QByteArray("a\nb\noutside\n"));
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text,
                 QStringLiteral("Can't save: ") + f.templateFile(QStringLiteral("t"))
                     + QStringLiteral("\nchanged outside Brindlow, and that version can't be kept: ")
                     + f.home().filePath(QStringLiteral("Brindlow/Data")) + QStringLiteral(": can't create the folder"));
    }

    // Another program appending all the time: each save keeps one copy,
    // names it and says the file keeps changing; the file stays theirs.
    void aFileThatKeepsChangingKeepsOneCopyPerSave()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\nd\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        QVERIFY(appendTo(file, "theirs\n"));
        // The kept hook appends to the path it is handed after each copy is kept. The file
        // therefore differs again from what the save was about to write, and every save in the
        // loop meets a fresh outside change.
        TemplateSaveQueue::Hooks hooks;
        hooks.kept = [](const QString &path) { QVERIFY(appendTo(path, "more\n")); };
        TemplateSaveQueue::instance().setHooks(hooks);

        QStringList told;
        // Each delete is one save. After the first save there is one copy and one message, after
        // the second two of each, and after the third three. Each message ends with the "ja" text
        // and names exactly one of the copies kept so far.
        for (const char *node : {"d", "c", "b"}) {
            QVERIFY(f.view()->handleDeleteNode(f.node(QString::fromLatin1(node))));
            deliverReports();
            const QStringList copies = outsideCopies();
            QCOMPARE(copies.size(), told.size() + 1);
            QCOMPARE(prompter.count(Kind::Information), told.size() + 1);
            const QString message = prompter.last(Kind::Information).text;
            told << message;
            QVERIFY2(message.endsWith(QLatin1Char('\n') + LabelHandler::get("ja")), qPrintable(message));
            int named = 0;
            for (const QString &copy : copies)
                named += message.contains(copy) ? 1 : 0;
            QCOMPARE(named, 1);
        }
        // None of the three saves went in: the file still starts with the loaded lines, then
        // "theirs", then the hook's first "more".
        QVERIFY(f.read(QStringLiteral("t")).startsWith("a\nb\nc\nd\ntheirs\nmore\n"));
        QVERIFY(TemplateSaveQueue::instance().isFailing(file));
    }

    // Saves that fail after another program changed the file keep its
    // version once and say once that the tree could not be saved.
    void failingSavesKeepOneCopyAndNeverSaySaved_data()
    {
        QTest::addColumn<bool>("outsideChange");
        QTest::addColumn<QString>("failure");
        // "writer" swaps in a writer that returns false, "read-only" drops the owner's write
        // permission, and "immutable" sets chattr +i on the file and its folder.
        QTest::newRow("changed outside, the writer fails") << true << "writer";
        QTest::newRow("changed outside and made read-only") << true << "read-only";
        QTest::newRow("only made read-only") << false << "read-only";
        QTest::newRow("changed outside, file and folder made immutable") << true << "immutable";
        QTest::newRow("only file and folder made immutable") << false << "immutable";
    }

    void failingSavesKeepOneCopyAndNeverSaySaved()
    {
        QFETCH(bool, outsideChange);
        QFETCH(QString, failure);
        // Permission bits do not stop root from writing, so the read-only rows would save and fail
        // their checks.
        if (failure == QLatin1String("read-only") && EditorFixture::runningAsRoot())
            QSKIP("root writes read-only files");
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\nd\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        // The bytes the file must still hold after the failing saves: the outside version when
        // there is one, otherwise the loaded bytes.
        const QByteArray outside = outsideChange ? "a\nb\nc\nd\ntheirs\n" : "a\nb\nc\nd\n";
        if (outsideChange)
            QVERIFY(f.write(QStringLiteral("t"), outside));
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        // Made in every row so that the clear() further down is valid whichever failure was
        // chosen.
        ImmutableFiles immutable;
        if (failure == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        } else if (failure == QLatin1String("immutable")) {
            // Both the file and its folder are flagged. If either cannot be flagged, the row is
            // skipped instead of failing.
            for (const QString &path : {file, f.folder()}) {
                if (!immutable.add(path))
                    QSKIP("chattr +i needs root and a file system that has it");
            }
        } else {
            queue.setWriter([](const QString &, const QStringList &) { return false; });
        }

        // Three failing saves in a row, with reports delivered between them. They still give one
        // copy at most (none without an outside change) and one message.
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("d"))));
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
        deliverReports();
        QVERIFY(f.view()->handleAddSibling(QStringLiteral("e")));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), outside);
        QVERIFY(queue.failingPaths().contains(file));
        const QStringList copies = outsideCopies();
        QCOMPARE(copies.size(), outsideChange ? 1 : 0);
        QCOMPARE(prompter.count(Kind::Information), 1);
        const QString message = prompter.last(Kind::Information).text;
        // Why, as the log says it, on a line of its own (a test's writer
        // gives no reason).
        const QString told = outsideChange ? keptMessage(QStringLiteral("t.txt"), copies.value(0), "hx", file)
                                           : QStringLiteral("Can't save: ") + file;
        if (outsideChange)
            QCOMPARE(readBytes(copies.first()), outside);
        // The test's writer gives no reason, so the message must be exactly told. The real
        // failures add the reason after one newline.
        if (failure == QLatin1String("writer")) {
            QCOMPARE(message, told);
        } else {
            QVERIFY2(message.startsWith(told + QLatin1Char('\n')), qPrintable(message));
            const QString reason = message.mid(told.size() + 1);
            QVERIFY(!reason.isEmpty() && !reason.contains(QLatin1Char('\n')));
            QVERIFY2(f.logText().contains(QStringLiteral("Can't save: ") + file + QStringLiteral(": ") + reason),
                     qPrintable(f.logText()));
        }
        QVERIFY2(!message.contains(QStringLiteral("was saved")), qPrintable(message));

        // Writable again: the tree goes in, and that version is not kept twice.
        queue.setWriter({});
        QVERIFY(immutable.clear());
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(f.view()->handleAddSibling(QStringLiteral("f")));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        // c and d were deleted and e was added while failing; f is added now, so the saved tree
        // holds a, b, e, f.
        QCOMPARE(f.shape(), QStringList({"1:a", "1:b", "1:e", "1:f"}));
        // The recovery save neither keeps the outside version a second time nor tells anything: a
        // success is silent.
        QCOMPARE(outsideCopies().size(), copies.size());
        QCOMPARE(prompter.count(Kind::Information), 1);
    }

    // The texts come from the text table, so a translations file replaces
    // them; names and paths are shown as printable text.
    void theMessagesComeFromTheTextTable_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("name");
        QTest::newRow("built-in texts, saved") << false << false << "t";
        QTest::newRow("translated, saved") << true << false << "t";
        QTest::newRow("translated, not saved") << true << true << "t";
        QTest::newRow("a tab in the name") << true << false << "t\tu";
    }

    void theMessagesComeFromTheTextTable()
    {
        QFETCH(bool, translated);
        QFETCH(bool, fails);
        QFETCH(QString, name);
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        if (translated) {
            // The translations file overrides keys hu, hv, hw and hx. The 0xC3 0xA4 pair is the
            // UTF-8 form of the umlaut checked two lines below.
            QVERIFY(f.home().writeFile(QStringLiteral("Brindlow/Data/Translations.txt"),
                                       "#### header\nhu=Anderswo ge\xC3\xA4ndert\nhv=Diese Fassung liegt in\n"
                                       "hw=Der Baum ist gespeichert in\nhx=Der Baum ist NICHT gespeichert in\n"));
            // Makes LabelHandler read its texts again, so the file just written takes effect.
            LabelHandler::reset();
            QCOMPARE(LabelHandler::get("hu"), QStringLiteral("Anderswo ge\u00e4ndert"));
        }
        QVERIFY(f.load(name, "a\nb\n"));
        QVERIFY(f.write(name, "a\nb\ntheirs\n"));
        // A writer that returns false turns the third text from hw (saved) into hx (NOT saved).
        if (fails)
            TemplateSaveQueue::instance().setWriter([](const QString &, const QStringList &) { return false; });
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();

        const QStringList copies = outsideCopies();
        QCOMPARE(copies.size(), 1);
        const QString copy = copies.first();
        QCOMPARE(readBytes(copy), QByteArray("a\nb\ntheirs\n"));
        const auto printable = [](QString text) { return text.replace(QLatin1Char('\t'), QStringLiteral("\\u0009")); };
        const QStringList texts =
            !translated ? QStringList{"Changed outside Brindlow", "That version is kept as", "Your edits were saved to"}
            : fails     ? QStringList{"Anderswo ge\u00e4ndert", "Diese Fassung liegt in", "Der Baum ist NICHT gespeichert in"}
                        : QStringList{"Anderswo ge\u00e4ndert", "Diese Fassung liegt in", "Der Baum ist gespeichert in"};
        QCOMPARE(prompter.count(Kind::Information), 1);
        // The layout is heading, name and ".txt" on one line. Then the kept-as text with the
        // copy's path on the next line. Then the saved or not-saved text with the template's path
        // on the next line.
        QCOMPARE(prompter.last(Kind::Information).text,
                 texts[0] + QStringLiteral(": ") + printable(name) + QStringLiteral(".txt\n") + texts[1]
                     + QStringLiteral(":\n") + printable(copy) + QLatin1Char('\n') + texts[2] + QStringLiteral(":\n")
                     + printable(f.templateFile(name)));
    }

    // The failure report and the closing question say why, as the log does.
    void aFailedSaveSaysWhy()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\nd\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        {
            // The limit is scoped and waited out inside its block, so the save runs under it. The
            // six-byte tree exceeds 4 bytes, and the failure reason compared below is
            // strerror(EFBIG).
            const WriteLimit limit(4);
            QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("d"))));
            queue.waitUntilIdle();
        }
        deliverReports();

        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QCOMPARE(f.read(QStringLiteral("t")), QByteArray("a\nb\nc\nd\n"));
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text, QStringLiteral("Can't save: ") + file + QLatin1Char('\n') + reason);
        // The queue keeps the same reason text per file, so it can be given again later, for
        // example in the closing question.
        QCOMPARE(queue.failureReason(file), reason);
        // Answers No to the closing question, so mayClose returns false.
        prompter.queueYesNo(false);
        {
            // Closing saves again first: only a save that fails again asks.
            const WriteLimit limit(4);
            // Under the limit again, the save that closing makes fails too. The question then
            // repeats the failure and reason, adds a blank line, then the "ia" text.
            QVERIFY(!f.view()->mayClose(nullptr));
        }
        QCOMPARE(prompter.last(Kind::YesNo).text, QStringLiteral("Can't save: ") + file + QLatin1Char('\n') + reason
                                                      + QStringLiteral("\n\n") + LabelHandler::get("ia"));
    }

    // A write in place whose sync fails (a failing disk) fails the save. The
    // old bytes go back; once they are synced the file is whole and the
    // version kept before the write goes, else the failure names it.
    void aFailedSyncLeavesNoVersionBehindUnnamed_data()
    {
        // With 1 only the first sync fails. With 1000, more than this save makes, every sync
        // fails, including the one after the old bytes are put back.
        QTest::addColumn<int>("failures"); // syncs that fail, from the first
        QTest::newRow("the new bytes' sync fails") << 1;
        QTest::newRow("every sync fails") << 1000;
    }
    void aFailedSyncLeavesNoVersionBehindUnnamed()
    {
        QFETCH(int, failures);
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\n"));
        const QString file = f.templateFile(QStringLiteral("t"));
        // linkBeside must return a path before the save is made.
        QVERIFY(!linkBeside(file).isEmpty());
        int failed = 0;
        TemplateSaveQueue::Hooks hooks;
        // The hook fails the first failures syncs with errno set to EIO and passes the rest to
        // fsync.
        hooks.sync = [&](const QString &, int fd) {
            if (failed < failures) {
                ++failed;
                errno = EIO;
                return -1;
            }
            return ::fsync(fd);
        };
        TemplateSaveQueue::instance().setHooks(hooks);
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("b"))));
        deliverReports();
        TemplateSaveQueue::instance().setHooks({});
        QCOMPARE(f.read(QStringLiteral("t")), QByteArray("a\nb\nc\n"));
        const QStringList kept = versionsBeforeSaves();
        QString reason = QString::fromLocal8Bit(std::strerror(EIO));
        // When the old bytes' sync succeeds, no version-before copy remains and the message gives
        // only the reason. When it also fails, the one kept copy holds the old bytes and its path
        // is added to the reason.
        if (failures == 1) {
            QCOMPARE(kept, QStringList());
        } else {
            QCOMPARE(kept.size(), 1);
            QCOMPARE(readBytes(kept.first()), QByteArray("a\nb\nc\n"));
            reason += QStringLiteral("; the version before is kept as ") + kept.first();
        }
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text,
                 QStringLiteral("Can't save: ") + file + QLatin1Char('\n') + reason);
        // The kept copies are removed so they do not outlast the test.
        for (const QString &path : kept)
            QVERIFY(QFile::remove(path));
    }

    void aFailedSaveIsToldOncePerRun()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\nd\n"));
        const QString cantSave = QStringLiteral("Can't save: ") + f.templateFile(QStringLiteral("t"));
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        // The writer reads fail by reference each time a save runs, and delegates to writeTemplate
        // only while it is false.
        bool fail = true;
        queue.setWriter([&fail](const QString &path, const QStringList &lines) {
            return !fail && TemplateSaveQueue::writeTemplate(path, lines);
        });
        // Three failing saves: one message.
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("d"))));
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
        QVERIFY(f.view()->handleAddSibling(QStringLiteral("e")));
        deliverReports();
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text, cantSave);
        QCOMPARE(f.read(QStringLiteral("t")), QByteArray("a\nb\nc\nd\n"));

        // A success ends the run, silently.
        queue.waitUntilIdle();
        fail = false;
        QVERIFY(f.view()->handleAddSibling(QStringLiteral("f")));
        deliverReports();
        // The count stays at 1: the success ended the run of failures without a message.
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QCOMPARE(f.shape(), QStringList({"1:a", "1:b", "1:e", "1:f"}));

        // The next failure is told again.
        queue.waitUntilIdle();
        fail = true;
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("f"))));
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("e"))));
        deliverReports();
        // A new run of failures after a success is told again, so the count rises to 2.
        QCOMPARE(prompter.count(Kind::Information), 2);
        QCOMPARE(prompter.last(Kind::Information).text, cantSave);
        QVERIFY(queue.failingPaths().contains(f.templateFile(QStringLiteral("t"))));
        // Loaded again, the view holds no unsaved edit of the file.
        queue.waitUntilIdle();
        fail = false;
        // After a reload the view holds no unsaved edit, and the file is no longer among the
        // failing paths.
        f.view()->reloadTemplateUsingWorker();
        QVERIFY(!queue.failingPaths().contains(f.templateFile(QStringLiteral("t"))));
    }
};

QTEST_MAIN(tst_FailedSaves)
#include "tst_FailedSaves.moc"
