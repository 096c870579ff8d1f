#include "EditorFixture.h"

#include "Loc.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TextArea_Editor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray A_BYTES("A's work\r\n\tfirst\r\n\tsecond\r\n");
const QByteArray B_BYTES("B's work\n second\n");

QString numbered(int number)
{
    return Loc::getDataFolder() + QStringLiteral("/~Work (%1).txt").arg(number);
}

void replaceText(TemplateEditor &editor, const QString &text)
{
    editor.getTextArea()->selectAll();
    editor.getTextArea()->insertPlainText(text);
}

// Another instance of the program, as a child process: it has made the
// backup with its own bytes and holds it locked until told to end.
class OtherInstance final
{
public:
    OtherInstance(const QString &backup, const QByteArray &bytes)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_end) != 0)
            return;
        const QByteArray name = QFile::encodeName(backup);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only plain system calls in the child. Its copy of the end
            // pipe's writing side goes, so the parent's close ends the read.
            ::close(ready[0]);
            ::close(m_end[1]);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
            const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0
                                && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
            const char answer = locked ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            char end = 0;
            (void)!::read(m_end[0], &end, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_end[0]);
        char answer = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }

    ~OtherInstance() { end(); }

    bool holding() const { return m_holding; }

    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_end[1]);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_end[2] = {-1, -1};
    bool m_holding = false;
};

} // namespace

// Two editor sessions on Templates of the same name in two folders, in one
// instance or two: each keeps its own backup and Cancel puts back its own
// bytes, never the other folder's.
class tst_EditorSharedBackups : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorFixture> m_f;

    QString otherFolderWork() const { return m_f->home().filePath(QStringLiteral("B/Work.txt")); }

private slots:
    void init()
    {
        m_f = std::make_unique<EditorFixture>();
        m_f->write("Work", A_BYTES);
        QVERIFY(m_f->home().writeFile(QStringLiteral("B/Work.txt"), B_BYTES));
    }

    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        m_f.reset();
    }

    void twoSessionsKeepTheirOwnBytes_data()
    {
        QTest::addColumn<bool>("firstEndsWithDone");
        QTest::newRow("first cancels") << false;
        QTest::newRow("first is done") << true;
    }

    void twoSessionsKeepTheirOwnBytes()
    {
        QFETCH(bool, firstEndsWithDone);
        m_f->open("Work");
        TemplateEditor other(m_f->view());
        QVERIFY(other.loadFile(otherFolderWork()));

        // Each session has a backup of its own file's bytes.
        const QString usual = m_f->backupFile("Work");
        QCOMPARE(m_f->editor()->getScratchFile(), std::optional<QString>(usual));
        QCOMPARE(other.getScratchFile(), std::optional<QString>(numbered(2)));
        QCOMPARE(m_f->readPath(usual), A_BYTES);
        QCOMPARE(m_f->readPath(numbered(2)), B_BYTES);

        m_f->typeText(QStringLiteral("typed in A"));
        replaceText(other, QStringLiteral("typed in B"));
        QVERIFY(firstEndsWithDone ? m_f->editor()->requestDone() : m_f->editor()->requestCancel());
        TemplateSaveQueue::instance().waitUntilIdle();
        QCOMPARE(m_f->readNow("Work"), firstEndsWithDone ? QByteArray("typed in A\n") : A_BYTES);
        QVERIFY(!QFileInfo::exists(usual));
        // The other folder's Template and backup are as they were.
        QCOMPARE(m_f->readPath(otherFolderWork()), B_BYTES);
        QCOMPARE(m_f->readPath(numbered(2)), B_BYTES);

        QVERIFY(other.requestCancel());
        QCOMPARE(m_f->readPath(otherFolderWork()), B_BYTES);
        QVERIFY(!QFileInfo::exists(numbered(2)));
        QCOMPARE(m_f->readNow("Work"), firstEndsWithDone ? QByteArray("typed in A\n") : A_BYTES);
    }

    // Another instance holds the usual backup: this one never writes, uses
    // or deletes it, also once that instance has gone (its backup is then
    // the crash copy the user may need).
    void backupHeldByAnotherInstance()
    {
        const QString usual = m_f->backupFile("Work");
        QVERIFY(QDir().mkpath(Loc::getDataFolder()));
        OtherInstance instance(usual, B_BYTES);
        QVERIFY(instance.holding());

        m_f->open("Work");
        QCOMPARE(m_f->editor()->getScratchFile(), std::optional<QString>(numbered(2)));
        QCOMPARE(m_f->readPath(numbered(2)), A_BYTES);
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestCancel());
        QCOMPARE(m_f->readNow("Work"), A_BYTES);
        QCOMPARE(m_f->readPath(usual), B_BYTES);
        QVERIFY(!QFileInfo::exists(numbered(2)));

        instance.end();
        m_f->open("Work");
        QCOMPARE(m_f->editor()->getScratchFile(), std::optional<QString>(numbered(2)));
        QVERIFY(m_f->editor()->requestDone());
        QCOMPARE(m_f->readPath(usual), B_BYTES);
        QVERIFY(m_f->views().logText().contains(QStringLiteral("this session's backup: ") + numbered(2)));
    }

    // What an earlier session left at the usual name: kept unless it holds
    // nothing or exactly this session's bytes.
    void backupLeftByAnEarlierSession_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<bool>("usualNameTaken");
        QTest::newRow("the same bytes") << A_BYTES << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("other bytes") << B_BYTES << false;
        QTest::newRow("a longer text") << A_BYTES + "more\n" << false;
    }

    void backupLeftByAnEarlierSession()
    {
        QFETCH(QByteArray, left);
        QFETCH(bool, usualNameTaken);
        const QString usual = m_f->backupFile("Work");
        QVERIFY(m_f->home().writeFile(QStringLiteral("Brindlow/Data/~Work.txt"), left));
        m_f->open("Work");
        const QString mine = usualNameTaken ? usual : numbered(2);
        QCOMPARE(m_f->editor()->getScratchFile(), std::optional<QString>(mine));
        QCOMPARE(m_f->readPath(mine), A_BYTES);
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestCancel());
        QCOMPARE(m_f->readNow("Work"), A_BYTES);
        QVERIFY(!QFileInfo::exists(mine));
        QCOMPARE(QFileInfo::exists(usual), !usualNameTaken);
        if (!usualNameTaken)
            QCOMPARE(m_f->readPath(usual), left);
    }

    // Cancel restores what the session read, whatever became of the backup
    // file meanwhile; a file that replaced the backup is not this session's
    // to delete.
    void cancelRestoresTheSessionsOwnBytes_data()
    {
        QTest::addColumn<bool>("replaced"); // else removed
        QTest::newRow("backup replaced") << true;
        QTest::newRow("backup removed") << false;
    }

    void cancelRestoresTheSessionsOwnBytes()
    {
        QFETCH(bool, replaced);
        const QString usual = m_f->backupFile("Work");
        m_f->open("Work");
        QVERIFY(QFile::remove(usual));
        if (replaced)
            QVERIFY(m_f->home().writeFile(QStringLiteral("Brindlow/Data/~Work.txt"), B_BYTES));
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestCancel());
        QCOMPARE(m_f->readNow("Work"), A_BYTES);
        QCOMPARE(QFileInfo::exists(usual), replaced);
        if (replaced)
            QCOMPARE(m_f->readPath(usual), B_BYTES);
    }

    // Closing (the Template removed) and ending the program let go of the
    // backup: the next session may take the name again when the bytes agree.
    void closedSessionLetsGoOfItsBackup()
    {
        m_f->open("Work");
        m_f->editor()->requestClose();
        QCOMPARE(m_f->readPath(m_f->backupFile("Work")), A_BYTES);
        TemplateEditor next(m_f->view());
        QVERIFY(next.loadFile(m_f->templateFile("Work")));
        QCOMPARE(next.getScratchFile(), std::optional<QString>(m_f->backupFile("Work")));
        QVERIFY(next.requestCancel());
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Work")));
    }
};

QTEST_MAIN(tst_EditorSharedBackups)
#include "tst_EditorSharedBackups.moc"
