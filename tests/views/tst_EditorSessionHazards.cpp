#include "EditorFixture.h"

#include "ImmutableFiles.h"
#include "OutsideWrites.h"
#include "Loc.h"
#include "ScriptedPrompter.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <memory>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using Kind = ScriptedPrompter::Kind;

using namespace OutsideWrites;

// An editor session when things go wrong or change outside it: saves that
// fail, backups that can't be taken, a deleted or unreadable Template, one
// another program writes meanwhile, tree saves still pending, the main
// window switching Templates.
class tst_EditorSessionHazards : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorFixture> m_f;

private slots:
    void init() { m_f = std::make_unique<EditorFixture>(); }

    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        TemplateSaveQueue::instance().setWriter({});
        TemplateSaveQueue::instance().setHooks({});
        QFile::setPermissions(m_f->folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_f.reset();
    }

    // The file is never left without its text and its backup: the window,
    // the text and the backup stay, and the user is told.
    // A save the system refuses (here: past the process's file size limit,
    // as a full disk refuses it) says why, as the log does, on a line of
    // its own beneath "Can't save: " and the file.
    void failedSaveSaysWhy_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("Done") << "done";
        QTest::newRow("Normalize") << "normalize";
    }

    void failedSaveSaysWhy()
    {
        QFETCH(QString, step);
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->typeText(QString(64 * 1024, u'x'));
        const QString file = m_f->templateFile("Mail");
        struct rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 16 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ended = step == QLatin1String("done") ? m_f->editor()->requestDone()
                                                          : m_f->editor()->requestNormalize();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        QVERIFY(!ended);
        QVERIFY(m_f->editor()->isSessionOpen());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n"));
        const QString told = m_f->prompter().last(Kind::Information).text;
        QCOMPARE(told.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Can't save: ") + file);
        const QString reason = told.section(QLatin1Char('\n'), 1);
        QVERIFY2(!reason.isEmpty(), qPrintable(m_f->views().logText()));
        QVERIFY2(m_f->views().logText().contains(QStringLiteral("Can't save: ") + file + QStringLiteral(": ") + reason),
                 qPrintable(told));
    }

    void failingSaveKeepsTextWindowAndBackup_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("queue reports failure") << false;
        QTest::newRow("read-only folder") << true;
    }

    void failingSaveKeepsTextWindowAndBackup()
    {
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder && EditorFixture::runningAsRoot())
            QSKIP("root writes into read-only folders");
        const QByteArray bytes("A\n");
        m_f->write("Mail", bytes);
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("precious"));
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(m_f->folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        else
            TemplateSaveQueue::instance().setWriter([](const QString &, const QStringList &) { return false; });

        QVERIFY(!m_f->editor()->requestDone());
        QVERIFY(!m_f->editor()->close());
        QVERIFY(m_f->editor()->isVisible());
        QVERIFY(m_f->editor()->isSessionOpen());
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("precious"));
        QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), bytes);
        QCOMPARE(m_f->readNow("Mail"), bytes);
        QCOMPARE(m_f->prompter().count(Kind::Information), 2);
        QCOMPARE(m_f->prompter().last(Kind::Information).text.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Can't save: ") + m_f->templateFile("Mail"));

        // Normalize refuses the same way and leaves the text alone.
        QVERIFY(!m_f->editor()->requestNormalize());
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("precious"));

        // Once the disk takes it again, Done goes through.
        TemplateSaveQueue::instance().setWriter({});
        TemplateSaveQueue::instance().setHooks({});
        QFile::setPermissions(m_f->folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(m_f->editor()->requestDone());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("precious\n"));
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
    }

    // A tree save asked for before Done is still being written when Done
    // saves: the file must end with Done's text, not the tree's.
    void pendingTreeSaveNeverOverwritesDone()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        // The tree save waits until Done's save is queued behind it.
        queue.setWriter([&queue](const QString &path, const QStringList &lines) {
            if (lines.contains(QStringLiteral("tree"))) {
                const QDeadlineTimer deadline(20000);
                while (queue.pendingCount() < 2 && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
            }
            return TemplateSaveQueue::writeTemplate(path, lines);
        });
        m_f->view()->getRoot()->childAt(0)->setText(QStringLiteral("tree"));
        m_f->view()->saveTreeUsingWorker();
        m_f->typeText(QStringLiteral("editor text"));
        QVERIFY(m_f->editor()->requestDone());
        queue.waitUntilIdle();
        QCOMPARE(m_f->readNow("Mail"), QByteArray("editor text\n"));
    }

    // The same for Cancel: the restored bytes are the last write. (The
    // editor holds typing, so it did not follow the tree's save.)
    void pendingTreeSaveNeverOverwritesCancel()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("x"));
        m_f->view()->getRoot()->childAt(0)->setText(QStringLiteral("tree"));
        m_f->view()->saveTreeUsingWorker();
        QVERIFY(m_f->editor()->requestCancel());
        TemplateSaveQueue::instance().waitUntilIdle();
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n"));
    }

    // Another program writes the Template while the editor is open; Cancel
    // after typing keeps its version as a copy and tells, then puts the
    // session's bytes back, and those count as the program's own from then
    // on. Cancel of an untouched editor writes nothing: the other program's
    // version stays, with no copy and nothing to tell.
    void cancelKeepsAVersionWrittenOutside_data()
    {
        QTest::addColumn<bool>("byRename"); // else rewritten in place
        QTest::addColumn<bool>("typed");
        QTest::newRow("rewritten, text typed") << false << true;
        QTest::newRow("rewritten, untouched") << false << false;
        QTest::newRow("replaced by rename, text typed") << true << true;
        QTest::newRow("replaced by rename, untouched") << true << false;
    }

    void cancelKeepsAVersionWrittenOutside()
    {
        QFETCH(bool, byRename);
        QFETCH(bool, typed);
        const QByteArray session("A\n B\n");
        const QByteArray outside("A\n B\n from another program\n");
        m_f->write("Mail", session);
        m_f->open("Mail");
        const QString file = m_f->templateFile("Mail");
        if (byRename) {
            m_f->write("Mail.new", outside);
            QCOMPARE(std::rename(QFile::encodeName(m_f->templateFile("Mail.new")).constData(),
                                 QFile::encodeName(file).constData()),
                     0);
        } else {
            m_f->write("Mail", outside);
        }
        if (typed)
            m_f->typeText(QStringLiteral("typed"));

        QVERIFY(m_f->editor()->requestCancel());
        deliverReports();
        QVERIFY(!m_f->editor()->isVisible());
        if (!typed) {
            QCOMPARE(m_f->readNow("Mail"), outside);
            QCOMPARE(outsideCopies(), QStringList());
            QCOMPARE(m_f->prompter().count(Kind::Information), 0);
            QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
            return;
        }
        QCOMPARE(m_f->readNow("Mail"), session);
        const QStringList copies = outsideCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(m_f->readPath(copies.first()), outside);
        QCOMPARE(m_f->prompter().count(Kind::Information), 1);
        QCOMPARE(m_f->prompter().last(Kind::Information).text,
                 QStringLiteral("Changed outside Brindlow: Mail.txt\nThat version is kept as:\n") + copies.first()
                     + QStringLiteral("\nThe text from before the editing was written back to:\n") + file);
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));

        // The restored bytes are the program's own: the next save keeps nothing.
        QCOMPARE(m_f->topTexts(), QStringList({"A"}));
        QVERIFY(m_f->view()->handleAddSibling(QStringLiteral("C")));
        deliverReports();
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n B\n\nC\n"));
        QCOMPARE(outsideCopies().size(), 1);
        QCOMPARE(m_f->prompter().count(Kind::Information), 1);
    }

    // The editor can't write the file after another program changed it:
    // the version is kept all the same, and the one message says the
    // editor's write did not happen.
    void editorWriteThatFailsAfterAnOutsideChange_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QByteArray>("after"); // the file once it can be written
        QTest::newRow("cancel") << "cancel" << "The text from before the editing could NOT be written back to"
                                << QByteArray("A\n");
        QTest::newRow("done") << "done" << "Your edits could NOT be saved to" << QByteArray("typed\n");
        QTest::newRow("normalize") << "normalize" << "Your edits could NOT be saved to" << QByteArray("typed\n");
    }

    void editorWriteThatFailsAfterAnOutsideChange()
    {
        QFETCH(QString, step);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, after);
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        const QString file = m_f->templateFile("Mail");
        m_f->write("Mail", "theirs\n");
        m_f->typeText(QStringLiteral("typed"));
        ImmutableFiles immutable;
        if (EditorFixture::runningAsRoot()) {
            if (!immutable.add(file))
                QSKIP("chattr +i needs a file system that has it");
        } else {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        }
        TemplateEditor *editor = m_f->editor();
        const auto run = [&] {
            return step == QLatin1String("cancel") ? editor->requestCancel()
                   : step == QLatin1String("done") ? editor->requestDone()
                                                   : editor->requestNormalize();
        };

        QVERIFY(!run());
        deliverReports();
        QVERIFY(editor->isSessionOpen());
        QCOMPARE(editor->getText(), QStringLiteral("typed"));
        QCOMPARE(m_f->readNow("Mail"), QByteArray("theirs\n"));
        const QStringList copies = outsideCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(m_f->readPath(copies.first()), QByteArray("theirs\n"));
        QCOMPARE(m_f->prompter().count(Kind::Information), 1);
        // Then why the write failed, on a line of its own.
        const QString told = m_f->prompter().last(Kind::Information).text;
        QVERIFY2(told.startsWith(QStringLiteral("Changed outside Brindlow: Mail.txt\nThat version is kept as:\n")
                                 + copies.first() + QLatin1Char('\n') + outcome + QStringLiteral(":\n") + file
                                 + QLatin1Char('\n')),
                 qPrintable(told));

        // Once it can, the step goes through, without another copy.
        QVERIFY(immutable.clear());
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(run());
        deliverReports();
        QCOMPARE(m_f->readNow("Mail"), after);
        QCOMPARE(outsideCopies().size(), 1);
        QCOMPARE(m_f->prompter().count(Kind::Information), 1);
    }

    // After the main window switched to another Template, the session still
    // belongs to the file it was opened on.
    void templateSwitchEndsTheSessionOnTheOriginalFile()
    {
        m_f->write("Mail", "A\n");
        m_f->write("Other", "O\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("for mail"));
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Other")));
        // A node command on the other Template does not reach this session.
        m_f->editor()->updateEditorIfVisible(m_f->view()->getRoot());
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("for mail"));
        m_f->prompter().queueYesNoCancel(Prompter::Answer::Yes);
        m_f->editor()->requestSaveOrNotIfVisible();
        QCOMPARE(m_f->readNow("Mail"), QByteArray("for mail\n"));
        QCOMPARE(m_f->readNow("Other"), QByteArray("O\n"));
        QCOMPARE(m_f->topTexts(), QStringList({"O"}));
    }

    void normalizeWhileTheViewShowsAnotherTemplate()
    {
        m_f->write("Mail", "A\n");
        m_f->write("Other", "O\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("M\n\n   m"));
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Other")));
        QVERIFY(m_f->editor()->requestNormalize());
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("M\n m\n"));
        QCOMPARE(m_f->topTexts(), QStringList({"O"}));
        QVERIFY(m_f->editor()->requestDone());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("M\n m\n"));
        QCOMPARE(m_f->readNow("Other"), QByteArray("O\n"));
    }

    // A session on a missing file has nothing to restore; an older "~" file
    // never passes for its backup, and stays as the copy it is.
    void missingTemplateRestoresNothingAndKeepsAnOlderBackup()
    {
        QVERIFY(m_f->home().writeFile(QStringLiteral("Brindlow/Data/~Mail.txt"), "stale\n"));
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Mail"))); // no file yet
        m_f->editor()->requestEditTemplate();
        QVERIFY(m_f->editor()->isSessionOpen());
        QVERIFY(!m_f->editor()->getScratchFile());
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestNormalize());
        QVERIFY(m_f->editor()->requestCancel());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("typed\n"));
        QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), QByteArray("stale\n"));
    }

    void backupThatCannotBeWritten()
    {
        m_f->write("Mail", "A\n");
        // The data folder is a file: no backup can go there.
        QVERIFY(m_f->home().writeFile(QStringLiteral("Brindlow/Data"), "not a folder"));
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestCancel());
        QVERIFY(!m_f->editor()->isVisible());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n"));
    }

    // The Template is there but no backup can be written beside an older
    // one: the older one stays as it is, and Cancel still puts back the
    // bytes the session read.
    void failedBackupOverAnOlderOne_data()
    {
        QTest::addColumn<bool>("readOnlyDataFolder"); // else a link into nowhere
        QTest::newRow("old backup is a link into a missing folder") << false;
        QTest::newRow("read-only data folder") << true;
    }

    void failedBackupOverAnOlderOne()
    {
        QFETCH(bool, readOnlyDataFolder);
        if (readOnlyDataFolder && EditorFixture::runningAsRoot())
            QSKIP("root writes into read-only folders");
        m_f->write("Mail", "A\n");
        const QString data = Loc::getDataFolder();
        QVERIFY(QDir().mkpath(data));
        if (readOnlyDataFolder) {
            QVERIFY(m_f->home().writeFile(QStringLiteral("Brindlow/Data/~Mail.txt"), "stale\n"));
            QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QVERIFY(QFile::link(m_f->home().filePath(QStringLiteral("nowhere/~Mail.txt")), m_f->backupFile("Mail")));
        }

        m_f->open("Mail");
        if (readOnlyDataFolder)
            QVERIFY(!m_f->editor()->getScratchFile());
        else
            QVERIFY(QFileInfo(m_f->backupFile("Mail")).isSymLink());
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestNormalize());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("typed\n"));
        QVERIFY(m_f->editor()->requestCancel());
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!m_f->editor()->isVisible());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n"));
        if (readOnlyDataFolder)
            QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), QByteArray("stale\n"));
        else
            QVERIFY(QFileInfo(m_f->backupFile("Mail")).isSymLink());
    }

    void unreadableTemplateOpensNoSession()
    {
        m_f->write("Mail", "A\n");
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Mail")));
        QVERIFY(QFile::remove(m_f->templateFile("Mail")));
        QVERIFY(QDir().mkpath(m_f->templateFile("Mail")));
        m_f->editor()->requestEditTemplate();
        QVERIFY(!m_f->editor()->isVisible());
        QVERIFY(!m_f->editor()->isSessionOpen());
        QVERIFY(m_f->prompter().last(Kind::Information).text.startsWith(QStringLiteral("Can't load: ") + m_f->templateFile("Mail") + QLatin1Char('\n')));
        QVERIFY(QFileInfo(m_f->templateFile("Mail")).isDir());
    }

    // Deleted behind the editor's back: Done puts the user's text there,
    // Cancel the bytes from the start.
    void templateDeletedWhileOpen_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("done") << true << QByteArray("typed\n");
        QTest::newRow("cancel") << false << QByteArray("A\r\n");
    }

    void templateDeletedWhileOpen()
    {
        QFETCH(bool, done);
        QFETCH(QByteArray, file);
        m_f->write("Mail", "A\r\n");
        m_f->open("Mail");
        QVERIFY(QFile::remove(m_f->templateFile("Mail")));
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(done ? m_f->editor()->requestDone() : m_f->editor()->requestCancel());
        QCOMPARE(m_f->readNow("Mail"), file);
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
    }
};

QTEST_MAIN(tst_EditorSessionHazards)
#include "tst_EditorSessionHazards.moc"
