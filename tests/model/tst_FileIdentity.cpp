#include "AtomicFileWriter.h"
#include "CutShortClaim.h"
#include "InPlaceWrite.h"
#include "IndentedLines.h"
#include "ListSaverUTF8.h"
#include "ListSaver_AppendUTF8.h"
#include "ModelHooks.h"
#include "TestAcl.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Ids of no one on most machines: a second member of a shared group.
constexpr uid_t MEMBER = 4242;
constexpr gid_t SHARED = 4243;
constexpr gid_t OTHER_GROUP = 4244;

QByteArray name(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString &path)
{
    struct stat info {};
    ::lstat(name(path).constData(), &info);
    return info;
}

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray attribute(const QString &path, const char *key)
{
    QByteArray value(256, '\0');
    const ssize_t size = ::getxattr(name(path).constData(), key, value.data(), static_cast<size_t>(value.size()));
    return size < 0 ? QByteArray("(none)") : value.left(size);
}

// Runs body in a child process with the given ids (root only); its answer
// is the child's exit code, 100 when the ids could not be taken.
int runAs(uid_t uid, gid_t gid, const std::vector<gid_t> &groups, const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A folder other users may reach: the temporary folder's parents must let
// them in (0711 and up, as /tmp is).
bool reachableByOthers(const QString &folder)
{
    for (QString path = QFileInfo(folder).absolutePath(); path != QLatin1String("/");
         path = QFileInfo(path).absolutePath()) {
        if ((statOf(path).st_mode & S_IXOTH) == 0)
            return false;
    }
    return true;
}

} // namespace

// A save keeps the file the user has: its owner, group, ACL, attributes,
// hard links and kind; what a replacement cannot keep is written in place.
class tst_FileIdentity : public QObject
{
    Q_OBJECT

private:
    QStringList m_log;

private slots:
    void init()
    {
        m_log.clear();
        ModelHooks::setLogger([this](const QString &line) { m_log.append(line); });
    }
    void cleanup() { ModelHooks::reset(); }

    // Root saving a user's Template or settings leaves them the user's, and
    // still replaces the file whole.
    void rootSaveKeepsOwnerAndGroup_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("whole bytes") << "bytes";
        QTest::newRow("Template lines") << "lines";
        QTest::newRow("settings") << "settings";
    }

    void rootSaveKeepsOwnerAndGroup()
    {
        QFETCH(QString, form);
        if (::geteuid() != 0)
            QSKIP("only root may give a file another owner");
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("no unprivileged user");
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        QVERIFY(writeBytes(file, "old\n"));
        QCOMPARE(::chown(name(file).constData(), nobody->pw_uid, OTHER_GROUP), 0);
        QCOMPARE(::chmod(name(file).constData(), 0640), 0);
        const ino_t before = statOf(file).st_ino;
        QString message;
        QByteArray expected = "new\n";
        if (form == "bytes") {
            QVERIFY2(AtomicFileWriter::write(file, QByteArray("new\n"), &message), qPrintable(message));
        } else if (form == "lines") {
            QVERIFY(ListSaverUTF8().save(file, IndentedLines(QStringList{"new"})));
        } else {
            QVERIFY(ListSaverUTF8().saveMap(file, {{QStringLiteral("k"), QStringLiteral("v")}}));
            expected = readBytes(file);
            QVERIFY(expected.endsWith("k=v\n"));
        }
        QCOMPARE(readBytes(file), expected);
        const struct stat after = statOf(file);
        QCOMPARE(after.st_uid, nobody->pw_uid);
        QCOMPARE(after.st_gid, OTHER_GROUP);
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QVERIFY(after.st_ino != before); // replaced whole, as ever
        QCOMPARE(m_log, QStringList());
    }

    // A shared group folder (0775, not setgid): each member's save keeps the
    // Template's owner and group, so the next member can save it too.
    void groupFolderKeepsOwnerAndGroup_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<bool>("memberOfGroup");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("another member's file") << uid_t(4245) << true << false;
        QTest::newRow("one's own file of the group") << MEMBER << true << true;
        QTest::newRow("one's own file of a group one left") << MEMBER << false << false;
    }

    void groupFolderKeepsOwnerAndGroup()
    {
        QFETCH(uid_t, owner);
        QFETCH(bool, memberOfGroup);
        QFETCH(bool, replaced);
        if (::geteuid() != 0)
            QSKIP("the members are played by root's children");
        QTemporaryDir dir;
        if (!reachableByOthers(dir.path()))
            QSKIP("the temporary folder is out of other users' reach");
        const QString file = dir.filePath("Shared.txt");
        QVERIFY(writeBytes(file, "old\n"));
        QCOMPARE(::chown(name(dir.path()).constData(), 0, SHARED), 0);
        QCOMPARE(::chmod(name(dir.path()).constData(), 0775), 0);
        QCOMPARE(::chown(name(file).constData(), owner, SHARED), 0);
        QCOMPARE(::chmod(name(file).constData(), 0664), 0);
        const ino_t before = statOf(file).st_ino;
        std::vector<gid_t> groups{OTHER_GROUP};
        if (memberOfGroup)
            groups.push_back(SHARED);
        const int result = runAs(MEMBER, OTHER_GROUP, groups, [&] {
            QString message;
            return AtomicFileWriter::write(file, QByteArray("member's\n"), &message) ? 0 : 1;
        });
        QCOMPARE(result, 0);
        QCOMPARE(readBytes(file), QByteArray("member's\n"));
        const struct stat after = statOf(file);
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, SHARED);
        QCOMPARE(after.st_mode & 07777, mode_t(0664));
        QCOMPARE(after.st_ino != before, replaced);
        QCOMPARE(entries(dir.path()), QStringList{"Shared.txt"});
    }

    // The ACL (user:other:rw, group::---) and a user attribute come back as
    // they were, byte for byte; the group gets no rights.
    void aclAndAttributesKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Private.txt");
        QVERIFY(writeBytes(file, "old\n"));
        const QByteArray acl = aclGivingOneUser(MEMBER);
        const QByteArray path = name(file);
        if (::setxattr(path.constData(), "user.brindlow.note", "kept", 4, 0) != 0)
            QSKIP("the file system refuses user attributes");
        if (::setxattr(path.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) != 0)
            QSKIP("the file system refuses ACLs");
        const QByteArray aclSet = attribute(file, "system.posix_acl_access");
        const mode_t mode = statOf(file).st_mode & 07777;
        QCOMPARE(mode, mode_t(0660)); // the group bits are the ACL's mask
        QVERIFY(ListSaverUTF8().save(file, IndentedLines(QStringList{"new"})));
        QCOMPARE(readBytes(file), QByteArray("new\n"));
        QCOMPARE(attribute(file, "user.brindlow.note"), QByteArray("kept"));
        QCOMPARE(attribute(file, "system.posix_acl_access"), aclSet);
        QCOMPARE(statOf(file).st_mode & 07777, mode);
        QCOMPARE(entries(dir.path()), QStringList{"Private.txt"});
    }

    // A folder's default ACL does not give a replaced file an ACL it had not.
    void noAclAddedByTheFolder()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Plain.txt");
        QVERIFY(writeBytes(file, "old\n"));
        QCOMPARE(::chmod(name(file).constData(), 0600), 0);
        const QByteArray acl = aclGivingOneUser(MEMBER);
        if (::setxattr(name(dir.path()).constData(), "system.posix_acl_default", acl.constData(), acl.size(), 0) != 0)
            QSKIP("the file system refuses ACLs");
        QVERIFY(ListSaverUTF8().save(file, IndentedLines(QStringList{"new"})));
        QCOMPARE(readBytes(file), QByteArray("new\n"));
        QCOMPARE(attribute(file, "system.posix_acl_access"), QByteArray("(none)"));
        QCOMPARE(statOf(file).st_mode & 07777, mode_t(0600));
    }

    // A file the program makes new (a save, an append) is made owner-only,
    // yet ends with what a plain creation would have given it: 0666 less the
    // umask, or, in a folder with a default ACL, that ACL.
    void newFileGetsWhatAPlainCreationGives_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("defaultAcl");
        QTest::newRow("umask 022") << 022 << false;
        QTest::newRow("umask 077") << 077 << false;
        QTest::newRow("umask 002") << 002 << false;
        QTest::newRow("umask 000") << 0 << false;
        QTest::newRow("a folder's default ACL") << 077 << true;
    }

    void newFileGetsWhatAPlainCreationGives()
    {
        QFETCH(int, umask);
        QFETCH(bool, defaultAcl);
        QTemporaryDir dir;
        if (defaultAcl) {
            const QByteArray acl = aclGivingOneUser(MEMBER);
            if (::setxattr(name(dir.path()).constData(), "system.posix_acl_default", acl.constData(), acl.size(), 0)
                != 0)
                QSKIP("the file system refuses ACLs");
        }
        const mode_t old = ::umask(mode_t(umask));
        const int plain = ::open(name(dir.filePath("plain.txt")).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        QString message;
        const bool saved = AtomicFileWriter::write(dir.filePath("saved.txt"), QByteArray("new\n"), &message);
        const bool appended = ListSaver_AppendUTF8().save(dir.filePath("appended.txt"), QStringList{"new"});
        ::umask(old);
        QVERIFY(plain >= 0);
        ::close(plain);
        QVERIFY2(saved, qPrintable(message));
        QVERIFY(appended);
        const QString reference = dir.filePath("plain.txt");
        for (const char *made : {"saved.txt", "appended.txt"}) {
            const QString file = dir.filePath(QLatin1String(made));
            QCOMPARE(statOf(file).st_mode & 07777, statOf(reference).st_mode & 07777);
            QCOMPARE(attribute(file, "system.posix_acl_access"), attribute(reference, "system.posix_acl_access"));
            QCOMPARE(readBytes(file), QByteArray("new\n"));
        }
    }

    // Every name of a file sees the saved text; the file stays one.
    void hardLinkKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        const QString other = dir.filePath("Also.txt");
        QVERIFY(writeBytes(file, "old text, longer than the new\n"));
        QCOMPARE(::link(name(file).constData(), name(other).constData()), 0);
        QVERIFY(ListSaverUTF8().save(file, QStringList{"new"}));
        QCOMPARE(readBytes(file), QByteArray("new\n"));
        QCOMPARE(readBytes(other), QByteArray("new\n"));
        QCOMPARE(statOf(file).st_ino, statOf(other).st_ino);
        QCOMPARE(statOf(file).st_nlink, nlink_t(2));
        QCOMPARE(entries(dir.path()), QStringList({"Also.txt", "Notes.txt"}));
        // Longer again: the file grows in place.
        QVERIFY(ListSaverUTF8().save(other, QStringList{"a much longer text than the one before"}));
        QCOMPARE(readBytes(file), QByteArray("a much longer text than the one before\n"));
    }

    // An in-place write that fails (here a size limit) leaves the old bytes.
    void failedWriteInPlaceKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        const QString other = dir.filePath("Also.txt");
        QVERIFY(writeBytes(file, "old\n"));
        QCOMPARE(::link(name(file).constData(), name(other).constData()), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        tight.rlim_cur = 6;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        QString message;
        const bool written = AtomicFileWriter::write(file, "new content\n", &message);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!written);
        QVERIFY(message.startsWith(file + ": "));
        QCOMPARE(readBytes(other), QByteArray("old\n"));
        QCOMPARE(entries(dir.path()), QStringList({"Also.txt", "Notes.txt"}));
    }

    // A write in place can't be atomic: killed halfway, it leaves lines of
    // two versions. The version it replaced is kept whole until the new one
    // is synced; one left behind is found (once) under a name that says so.
    void killedWriteInPlaceKeepsTheVersionBefore()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        const QString other = dir.filePath("Also.txt");
        const QString data = dir.filePath("Data");
        const QByteArray old = numberedLines(2000, "old line ");
        const QByteArray next = numberedLines(3000, "new line ");
        QVERIFY(writeBytes(file, old));
        QCOMPARE(::link(name(file).constData(), name(other).constData()), 0);
        const pid_t writer = ::fork();
        QVERIFY(writer >= 0);
        if (writer == 0) {
            AtomicFileWriter::Commit commit;
            commit.keepFolder = data;
            commit.halfway = [] { ::_exit(9); };
            QString message;
            (void)AtomicFileWriter::write(file, next, &message, commit);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(writer, &status, 0), writer);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 9);
        const QByteArray torn = readBytes(other);
        QVERIFY(torn != old && torn != next);
        QVERIFY(torn.startsWith(next.left(next.size() / 2)));
        QCOMPARE(statOf(data).st_mode & 0077, mode_t(0));
        const QStringList claimed = CutShortClaim::claim(file, data).copies;
        QCOMPARE(claimed.size(), 1);
        QVERIFY2(QFileInfo(claimed.first()).fileName().startsWith("Notes.txt.cut-short-save."),
                 qPrintable(claimed.first()));
        QCOMPARE(readBytes(claimed.first()), old);
        QCOMPARE(statOf(claimed.first()).st_mode & 0077, mode_t(0));
        QCOMPARE(CutShortClaim::claim(file, data).copies, QStringList());
        QCOMPARE(entries(data), QStringList{QFileInfo(claimed.first()).fileName()});
        // A write in place that ends keeps nothing, and nothing is claimed.
        QVERIFY(QFile::remove(claimed.first()));
        AtomicFileWriter::Commit commit;
        commit.keepFolder = data;
        QString message;
        QVERIFY2(AtomicFileWriter::write(file, next, &message, commit), qPrintable(message));
        QCOMPARE(readBytes(other), next);
        QCOMPARE(entries(data), QStringList());
        QCOMPARE(CutShortClaim::claim(file, data).copies, QStringList());
    }

    // A Template that is (or leads to) a named pipe or a device is a failed
    // save: nothing replaced, nothing opened (a pipe's open would wait).
    void notARegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("named pipe") << "pipe" << false;
        QTest::newRow("link to a named pipe") << "pipe" << true;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("link to a device") << "device" << true;
    }

    void notARegularFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString real = dir.filePath("Special");
        const QString given = throughLink ? dir.filePath("Notes.txt") : real;
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(name(real).constData(), 0644), 0);
        } else if (::mknod(name(real).constData(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
            QSKIP("no device node can be made here");
        }
        if (throughLink)
            QVERIFY(QFile::link(real, given));
        const QStringList before = entries(dir.path());
        const mode_t type = statOf(real).st_mode & S_IFMT;
        QString message;
        QVERIFY(!AtomicFileWriter::write(given, QByteArray("new\n"), &message));
        QCOMPARE(message, given + (kind == "pipe" ? ": a named pipe, not a regular file"
                                                  : ": a device, not a regular file"));
        QVERIFY(!ListSaverUTF8().save(given, QStringList{"new"}));
        QCOMPARE(m_log, QStringList{"Can't save: " + message});
        QCOMPARE(statOf(real).st_mode & S_IFMT, type);
        QCOMPARE(entries(dir.path()), before);
    }

    // A file its user may write, in a folder they may not: saved in place.
    void writableFileInUnwritableFolder()
    {
        if (::geteuid() != 0)
            QSKIP("the user is played by root's child");
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("no unprivileged user");
        QTemporaryDir dir;
        if (!reachableByOthers(dir.path()))
            QSKIP("the temporary folder is out of other users' reach");
        const QString file = dir.filePath("Notes.txt");
        QVERIFY(writeBytes(file, "old text\n"));
        QCOMPARE(::chmod(name(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chown(name(file).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(::chmod(name(file).constData(), 0644), 0);
        const ino_t before = statOf(file).st_ino;
        const int result = runAs(nobody->pw_uid, nobody->pw_gid, {}, [&] {
            if (::access(name(dir.path()).constData(), W_OK) == 0)
                return 2; // the folder must be out of reach for the test to mean anything
            QString message;
            return AtomicFileWriter::write(file, QByteArray("new\n"), &message) ? 0 : 1;
        });
        QCOMPARE(result, 0);
        QCOMPARE(readBytes(file), QByteArray("new\n"));
        QCOMPARE(statOf(file).st_ino, before);
        QCOMPARE(statOf(file).st_uid, nobody->pw_uid);
        QCOMPARE(entries(dir.path()), QStringList{"Notes.txt"});
    }

    // A temporary file that its writer holds locked stays, whatever the
    // process id in its name says (a writer in another process-id namespace);
    // once nobody holds it, it goes.
    void heldTemporaryFileStays()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString held =
            QDir(folder).filePath(".Big.txt.brindlow-save." + QString::number(goneProcess()) + ".Ab3dE9");
        QVERIFY(writeBytes(held, "a writer's half\n"));
        int ready[2];
        int release[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t writer = ::fork();
        QVERIFY(writer >= 0);
        if (writer == 0) {
            const int fd = ::open(name(held).constData(), O_RDWR);
            const char answer = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            char wait = 0;
            (void)::read(release[0], &wait, 1);
            ::_exit(0);
        }
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        QCOMPARE(answer, 'y');
        const bool saved = ListSaverUTF8().save(QDir(folder).filePath("Big.txt"), QStringList{"new"});
        const QStringList whileHeld = entries(folder);
        const bool sweptWhileHeld = AtomicFileWriter::removeLeftovers(folder) != 0;
        (void)::write(release[1], "x", 1);
        ::waitpid(writer, nullptr, 0);
        for (const int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
        QVERIFY(saved);
        QCOMPARE(whileHeld, QStringList({QFileInfo(held).fileName(), "Big.txt"}));
        QVERIFY(!sweptWhileHeld);
        QCOMPARE(AtomicFileWriter::removeLeftovers(folder), 1);
        QCOMPARE(entries(folder), QStringList{"Big.txt"});
    }

    // Another program rewrites the file shorter between the open and the
    // read of the version a write in place replaces: the read comes short,
    // and the write stops with the file as that program left it, nothing
    // kept.
    void aShortReadStopsTheWriteInPlace()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        const QString other = dir.filePath("Also.txt");
        const QString data = dir.filePath("Data");
        QVERIFY(writeBytes(file, numberedLines(200, "old line ")));
        QCOMPARE(::link(name(file).constData(), name(other).constData()), 0);
        AtomicFileWriter::Commit commit;
        commit.keepFolder = data;
        bool rewrote = false;
        commit.reading = [&] {
            const int fd = ::open(name(file).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            rewrote = fd >= 0 && ::write(fd, "theirs\n", 7) == 7;
            ::close(fd);
        };
        QString message;
        const bool written = AtomicFileWriter::write(file, numberedLines(300, "new line "), &message, commit);
        QVERIFY(rewrote);
        QVERIFY(!written);
        QVERIFY2(message.startsWith(file + ": it got shorter while the version it replaces was read"),
                 qPrintable(message));
        QCOMPARE(readBytes(other), QByteArray("theirs\n"));
        QCOMPARE(entries(data), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_FileIdentity)
#include "tst_FileIdentity.moc"
