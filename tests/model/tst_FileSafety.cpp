#include "AtomicFileWriter.h"
#include "Converter_ListToMap.h"
#include "CreationWatch.h"
#include "Converter_MapToList.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "ModelHooks.h"
#include "ProgramFileNames.h"
#include "Normalizer.h"
#include "TestFiles.h"
#include "TreeMaker.h"
#include "WriteLimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(07777);
}

// What an unprivileged user's save of a read-only file must end with; 0 when
// all holds, else the first check that failed.
int readOnlySaveFails(const QString &folder, const QString &given, const QString &real)
{
    QStringList log;
    ModelHooks::setLogger([&log](const QString &line) { log.append(line); });
    const QStringList before = entries(folder);
    QString message;
    if (AtomicFileWriter::write(given, QByteArray("new\n"), &message))
        return 1;
    if (message != given + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EACCES)))
        return 2;
    if (ListSaverUTF8().save(given, QStringList{"new"}))
        return 3;
    if (log.size() != 1 || log.first() != QStringLiteral("Can't save: ") + message)
        return 4;
    if (readBytes(real) != "old\n" || modeOf(real) != 0444)
        return 5;
    if (entries(folder) != before)
        return 6;
    return 0;
}

// What a program started now would hold open: the lines of "ls -l
// /proc/self/fd" run in a child process, as a desktop opener starts one.
QStringList childDescriptors()
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {QStringLiteral("(no pipe)")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl("/bin/ls", "ls", "-l", "/proc/self/fd", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    QByteArray listing;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            listing.append(buffer, got);
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {QStringLiteral("(ls failed)")};
    return QString::fromLocal8Bit(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines of those that lead into folder.
QStringList childDescriptorsInto(const QString &folder)
{
    QStringList found;
    for (const QString &line : childDescriptors()) {
        if (line.contains(folder) || line.startsWith(QLatin1Char('(')))
            found.append(line);
    }
    return found;
}

} // namespace

// What must hold for the bytes of the user's files: nothing read is replaced,
// nothing written lets a value start a line, nothing half-written stays.
class tst_FileSafety : public QObject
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

    void invalidUtf8IsNoticed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Latin-1") << QByteArray("Caf\xe9\n") << false;
        QTest::newRow("cut at the end") << QByteArray("Caf\xc3") << false;
        QTest::newRow("overlong") << QByteArray("a\xc0\xaf") << false;
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9\n") << true;
        QTest::newRow("mark") << QByteArray("\xef\xbb\xbfx") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void invalidUtf8IsNoticed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.txt"));
        QVERIFY(writeBytes(file, bytes));
        ListLoaderUTF8 loader;
        QVERIFY(loader.load(file));
        QCOMPARE(loader.wasValidUtf8(), valid);
        // A fresh load of a good file clears the flag.
        QVERIFY(writeBytes(file, "ok\n"));
        QVERIFY(loader.load(file));
        QVERIFY(loader.wasValidUtf8());
    }

    // The Template written back holds the same bytes: every mark survives.
    void byteOrderMarksSurvive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one mark") << QByteArray("\xef\xbb\xbfOne\n");
        QTest::newRow("two marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfTwo\n");
        QTest::newRow("mark inside") << QByteArray("A\n\n\xef\xbb\xbf" "B\n");
    }

    void byteOrderMarksSurvive()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.txt"));
        QVERIFY(writeBytes(file, bytes));
        const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
        QVERIFY(lines);
        const auto root = TreeMaker().makeTreeFromList(QStringLiteral("t.txt"), *lines);
        QVERIFY(ListSaverUTF8().save(file, Normalizer().normalize(root.get())));
        QCOMPARE(readBytes(file), bytes);
    }

    void settingsValueNeverStartsALine_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed") << "template.name" << "Notes\nfolder.templates=/srv/elsewhere";
        QTest::newRow("carriage return") << "template.name" << "Notes\rfolder.templates=/srv/elsewhere";
        QTest::newRow("key with equals") << "folder.templates=/srv/elsewhere" << "x";
        QTest::newRow("key with line feed") << "a\nfolder.templates" << "/srv/elsewhere";
    }

    void settingsValueNeverStartsALine()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Settings.txt"));
        const QMap<QString, QString> map{{QStringLiteral("folder.templates"), QStringLiteral("/home/u/T")},
                                         {QStringLiteral("zz"), QStringLiteral("last")},
                                         {key, value}};
        QVERIFY(ListSaverUTF8().saveMap(file, map));
        const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
        QVERIFY(lines);
        const auto back = Converter_ListToMap::convert(*lines);
        QVERIFY(back);
        // Every key read back is one that was written, with its own value.
        QCOMPARE(back->value(QStringLiteral("folder.templates")), QStringLiteral("/home/u/T"));
        QCOMPARE(back->value(QStringLiteral("zz")), QStringLiteral("last"));
        QCOMPARE(back->size(), 2);
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().contains(QStringLiteral("Setting not saved")));
    }

    // A leftover of this program whose writer is gone is removed by the next
    // save; other files, however alike, stay.
    void leftoversOfKilledSavesGo()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString dead = QString::number(goneProcess());
        const QString live = QString::number(::getppid());
        const QStringList mine{".Big.txt.brindlow-save." + dead + ".Ab3dE9", ".Other.txt.brindlow-save." + dead + ".zzzzzz",
                               ".archiving-" + dead + ".Ab3dE9"};
        const QStringList foreign{"Big.txt.IYztTe",                                // another program's temporary
                                  ".Big.txt.brindlow-save." + live + ".Ab3dE9",    // a running writer's
                                  ".Big.txt.brindlow-save." + dead + ".Ab3",       // not the form
                                  "Big.txt.brindlow-save." + dead + ".Ab3dE9",     // no leading dot
                                  "notes.brindlow-save.txt",
                                  ".archiving-backup",                             // a user's, no process id
                                  ".archiving-Ab3dE9",
                                  ".archiving-" + live + ".Ab3dE9"};
        for (const QString &name : mine + foreign)
            QVERIFY(writeBytes(QDir(folder).filePath(name), "old copy\n"));
        QVERIFY(ListSaverUTF8().save(QDir(folder).filePath("Big.txt"), QStringList{"new"}));
        QStringList expected = foreign + QStringList{"Big.txt"};
        expected.sort();
        QCOMPARE(entries(folder), expected);
        QCOMPARE(readBytes(QDir(folder).filePath("Big.txt")), QByteArray("new\n"));
    }

    // A write that fails half-way keeps the old file and leaves no temporary.
    void failedWriteLeavesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Big.txt");
        QVERIFY(writeBytes(file, "old\n"));
        QString message;
        bool written = true;
        {
            const WriteLimit limit(2);
            written = AtomicFileWriter::write(file, "new content\n", &message);
        }
        QVERIFY(!written);
        QVERIFY(message.startsWith(file + ": "));
        QCOMPARE(entries(dir.path()), QStringList{"Big.txt"});
        QCOMPARE(readBytes(file), QByteArray("old\n"));
    }

    // A link's target gets the content; the link stays a link.
    void writesThroughLinks()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.txt");
        const QString link = dir.filePath("link.txt");
        QVERIFY(writeBytes(target, "old\n"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        QString message;
        QVERIFY(AtomicFileWriter::write(link, "new\n", &message));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(target), QByteArray("new\n"));
        QCOMPARE(QFile(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // A file its user may not write is a failed save, never replaced by the
    // rename, even in a folder the user may write. Run as an unprivileged
    // user: as root, a child process becomes "nobody" for the attempt.
    void readOnlyFileIsNotReplaced_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the file") << false;
        QTest::newRow("a link to it") << true;
    }

    void readOnlyFileIsNotReplaced()
    {
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString real = dir.filePath("Notes.txt");
        const QString given = throughLink ? dir.filePath("Link.txt") : real;
        QVERIFY(writeBytes(real, "old\n"));
        if (throughLink)
            QVERIFY(QFile::link(real, given));
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0444), 0);
        if (::geteuid() != 0) {
            QCOMPARE(readOnlySaveFails(dir.path(), given, real), 0);
            return;
        }
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("no unprivileged user to run as");
        // The user owns the folder and the file, as a user's Templates are.
        for (const QString &path : {dir.path(), real})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        if (throughLink)
            QCOMPARE(::lchown(QFile::encodeName(given).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(100);
            // The temporary folder's parents must let the user in.
            if (::access(QFile::encodeName(dir.path()).constData(), W_OK | X_OK) != 0)
                ::_exit(101);
            ::_exit(readOnlySaveFails(dir.path(), given, real));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 101)
            QSKIP("the temporary folder is out of the unprivileged user's reach");
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readBytes(real), QByteArray("old\n"));
    }

    // Root may write any file, and its saves go on doing so.
    void rootStillReplacesReadOnlyFile()
    {
        if (::geteuid() != 0)
            QSKIP("only root may write a read-only file");
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        QVERIFY(writeBytes(file, "old\n"));
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        QVERIFY(ListSaverUTF8().save(file, QStringList{"new"}));
        QCOMPARE(readBytes(file), QByteArray("new\n"));
        QCOMPARE(modeOf(file), mode_t(0444));
        QCOMPARE(m_log, QStringList());
    }

    // Only the whole name counts: a line break after a leftover's form
    // makes another file, which stays.
    void leftoverLookAlikesStay_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("leftover");
        QTest::newRow("the form") << QString() << true;
        QTest::newRow("a final line feed") << "\n" << false;
        QTest::newRow("a final carriage return") << "\r" << false;
        QTest::newRow("a line feed inside") << "\nAb3dE9" << false;
    }

    void leftoverLookAlikesStay()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, leftover);
        QTemporaryDir dir;
        const QString dead = QString::number(goneProcess());
        const QString name = ".Big.txt.brindlow-save." + dead + ".Ab3dE9" + suffix;
        QCOMPARE(ProgramFileNames::isTemporaryName(name), leftover);
        QVERIFY(writeBytes(dir.filePath(name), "someone's file\n"));
        QVERIFY(ListSaverUTF8().save(dir.filePath("Big.txt"), QStringList{"new"}));
        QCOMPARE(QFileInfo::exists(dir.filePath(name)), !leftover);
    }

    // The temporary file of a save is its owner's alone from the moment it
    // appears: another user watching the folder can't open it, and so can't
    // read the new content through it, whatever the Template will allow.
    void temporaryFileIsBornPrivate_data()
    {
        QTest::addColumn<int>("templateMode"); // -1: a new file
        QTest::addColumn<int>("finalMode");
        QTest::newRow("a private Template") << 0600 << 0600;
        QTest::newRow("a Template its group reads") << 0640 << 0640;
        QTest::newRow("a new file") << -1 << 0644;
    }

    void temporaryFileIsBornPrivate()
    {
        QFETCH(int, templateMode);
        QFETCH(int, finalMode);
        QTemporaryDir dir;
        // A folder others may look into, as a home's often is.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString file = dir.filePath("Notes.txt");
        if (templateMode >= 0) {
            QVERIFY(writeBytes(file, "old\n"));
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(templateMode)), 0);
        }
        QList<CreationWatch::Created> created;
        {
            const CreationWatch watch;
            QString message;
            QVERIFY2(AtomicFileWriter::write(file, QByteArray("new secret\n"), &message), qPrintable(message));
            created = watch.created();
        }
        QCOMPARE(created.size(), 1);
        QVERIFY(ProgramFileNames::isTemporaryName(QFileInfo(created.first().path).fileName()));
        QCOMPARE(created.first().mode & 0077, mode_t(0));
        QCOMPARE(readBytes(file), QByteArray("new secret\n"));
        QCOMPARE(modeOf(file), mode_t(finalMode));
        if (!CreationWatch::canPlayAnotherUser() || !CreationWatch::reachableByOthers(file))
            QSKIP("no other user to try the open as, or the folder is out of their reach");
        QCOMPARE(created.first().othersOpen, CreationWatch::OthersOpen::Refused);
    }

    // A program started while a save holds the Template (the desktop opener
    // runs on the GUI thread meanwhile) inherits no descriptor of it, nor of
    // its temporary file.
    void childProcessesGetNoDescriptorOfTheTemplate_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("replaced: the content written") << "written";
        QTest::newRow("replaced: just before the rename") << "before replace";
        QTest::newRow("a reader's open file") << "reading";
    }

    void childProcessesGetNoDescriptorOfTheTemplate()
    {
        QFETCH(QString, moment);
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        QVERIFY(writeBytes(file, "old\n"));
        QStringList seen{QStringLiteral("(not called)")};
        if (moment == "reading") {
            QFile reader(file); // as ListLoaderUTF8 reads it
            QVERIFY(reader.open(QIODevice::ReadOnly));
            seen = childDescriptorsInto(dir.path());
        } else {
            AtomicFileWriter::Commit commit;
            commit.written = [&](const FileStamp &) {
                if (moment == "written")
                    seen = childDescriptorsInto(dir.path());
            };
            commit.beforeReplace = [&](QString *) {
                if (moment == "before replace")
                    seen = childDescriptorsInto(dir.path());
                return true;
            };
            QString message;
            const AtomicFileWriter::Fill fill = [](QIODevice &out) { return out.write("new\n") == 4; };
            QVERIFY2(AtomicFileWriter::write(file, fill, &message, commit), qPrintable(message));
            QCOMPARE(readBytes(file), QByteArray("new\n"));
        }
        QCOMPARE(seen, QStringList());
    }

    // Saves killed at any moment leave either the old or the new file, and
    // after the next save nothing else.
    void killedSavesLeaveNothingBehind()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString file = QDir(folder).filePath("Big.txt");
        const QByteArray oldBytes(64, 'o');
        const QStringList newLines{QString(8 * 1024 * 1024, QLatin1Char('n'))};
        const QByteArray newBytes = ListSaverUTF8::encode(newLines);
        QVERIFY(writeBytes(file, oldBytes));
        int leftovers = 0;
        for (int round = 0; round < 20 && leftovers < 3; ++round) {
            AtomicFileWriter::removeLeftovers(folder);
            QCOMPARE(entries(folder), QStringList{"Big.txt"});
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                for (;;)
                    ListSaverUTF8().save(file, newLines);
            }
            // Kill it while a temporary file stands beside the Template. The
            // folder is looked at far more often than a save takes, and the
            // child is killed whatever happens, so it never outlives the test.
            QElapsedTimer waited;
            waited.start();
            while (entries(folder).size() == 1 && waited.elapsed() < 20000)
                QThread::usleep(200);
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            if (entries(folder).size() > 1)
                ++leftovers;
            const QByteArray now = readBytes(file);
            QVERIFY(now == oldBytes || now == newBytes);
        }
        QVERIFY(leftovers > 0);
        QVERIFY(ListSaverUTF8().save(file, QStringList{"done"}));
        QCOMPARE(entries(folder), QStringList{"Big.txt"});
        QCOMPARE(readBytes(file), QByteArray("done\n"));
    }
};

QTEST_GUILESS_MAIN(tst_FileSafety)
#include "tst_FileSafety.moc"
