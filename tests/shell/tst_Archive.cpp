/*
 * Tests for Archiver. The low-level part covers counter-suffixed target names in the archive
 * folder, moving without replacing, and the copy-then-remove step taken across file systems, which
 * must keep content, modification time, mode and owner. Other tests cover sweeping leftover
 * temporary copies and the outcomes of handleArchiveTemplateRequest with its list, view, prompter
 * and save queue. Most tests build a SatellitesFixture; the low-level ones work in a
 * QTemporaryDir. Tests needing a second file system at /dev/shm, or root, skip when these are
 * absent.
 */
#include "Archiver.h"
#include "ImmutableFiles.h"
#include "SatellitesFixture.h"

#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// From the tests' common files (TestFiles.h, whose writeBytes this file
// has its own of).
pid_t goneProcess();

namespace {

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

QStringList entries(const QString &folder)
{
    // Hidden and System are included so dot-named temporary copies and dangling links are listed
    // too; the sort makes the comparisons independent of directory order.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden
                                               | QDir::NoDotAndDotDot | QDir::System);
    names.sort();
    return names;
}

unsigned modeOf(const QString &path)
{
    struct stat info {};
    // 0xFFFF is above any value masked with 07777, so a failed stat never compares equal to a
    // mode.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFF;
    // The mask drops the file-type bits and keeps permissions plus setuid, setgid and sticky: a
    // regular file 0100640 gives 0640.
    return info.st_mode & 07777;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A fresh folder on /dev/shm when that is another file system than near's;
// otherwise null, with why in skip.
std::unique_ptr<QTemporaryDir> folderOnAnotherFileSystem(const QString &near, const char **skip)
{
    const QStorageInfo here(near);
    const QStorageInfo shm(QStringLiteral("/dev/shm"));
    // Both the mount root and the device are compared. A missing or unready /dev/shm, or one on
    // the same file system, yields null and a skip reason.
    if (!shm.isValid() || !shm.isReady() || shm.rootPath() == here.rootPath()
        || shm.device() == here.device()) {
        *skip = "no second file system at /dev/shm";
        return nullptr;
    }
    // The XXXXXX part is replaced by QTemporaryDir, which also removes the folder when it goes.
    auto far = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/brindlow-archive-XXXXXX"));
    if (!far->isValid()) {
        *skip = "/dev/shm is not writable";
        return nullptr;
    }
    return far;
}

} // namespace

class tst_Archive : public QObject
{
    Q_OBJECT

private slots:
    void targetPath_data();
    void targetPath();
    void threeArchivesOfOneName();
    void lateTargetIsNeverOverwritten();
    void failingMoveKeepsTheFile();
    void moveWithoutReplacing();
    void copyThenRemove();
    void acrossFileSystems();
    void copyKeepsTheMode_data();
    void copyKeepsTheMode();
    void copyKeepsTheOwner_data();
    void copyKeepsTheOwner();
    void killedCopyIsSwept();
    void commandArchivesAndClears();
    void commandArchivesTheExactFile_data();
    void commandArchivesTheExactFile();
    void commandWaitsForSavesAndEndsTheEditorFirst();
    void commandWithNothingSelected();
    void commandRefusesTheArchiveFolder_data();
    void commandRefusesTheArchiveFolder();
    void commandReportsAFailedMove_data();
    void commandReportsAFailedMove();
    void commandStopsWhenTheEditorStaysOpen();
};

void tst_Archive::targetPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("target");
    // Rows name files already in Archives: a trailing '/' marks a folder, a trailing '@' marks a
    // dangling link.
    QTest::newRow("free") << "Notes.txt" << QStringList() << "Notes.txt";
    QTest::newRow("taken once") << "Notes.txt" << QStringList{"Notes.txt"} << "Notes_0001.txt";
    QTest::newRow("taken twice") << "Notes.txt" << QStringList{"Notes.txt", "Notes_0001.txt"}
                                 << "Notes_0002.txt";
    // The first free counter wins even when higher ones exist: with Notes_0002.txt present, 0001
    // is still chosen.
    QTest::newRow("gap is not filled") << "Notes.txt" << QStringList{"Notes.txt", "Notes_0002.txt"}
                                       << "Notes_0001.txt";
    // With the name taken, the base is cut at the last underscore: "Work_Notes.txt" becomes "Work"
    // + "_0001.txt".
    QTest::newRow("cut at the last underscore") << "Work_Notes.txt" << QStringList{"Work_Notes.txt"}
                                                << "Work_0001.txt";
    QTest::newRow("own name's underscore free") << "Work_Notes.txt" << QStringList() << "Work_Notes.txt";
    QTest::newRow("a folder takes the name") << "Notes.txt" << QStringList{"Notes.txt/"}
                                             << "Notes_0001.txt";
    QTest::newRow("a dangling link takes the name") << "Notes.txt" << QStringList{"Notes.txt@"}
                                                    << "Notes_0001.txt";
    // Only the final ".txt" is removed before the counter: "a.txt.txt" gives "a.txt_0001.txt".
    QTest::newRow("only the last .txt is cut") << "a.txt.txt" << QStringList{"a.txt.txt"}
                                               << "a.txt_0001.txt";
}

void tst_Archive::targetPath()
{
    QFETCH(QString, file);
    QFETCH(QStringList, taken);
    QFETCH(QString, target);
    SatellitesFixture world;
    const QString archives = world.archivesFolder();
    QVERIFY(QDir().mkpath(archives));
    // Taken by value so chop() does not alter the fetched list.
    for (QString name : taken) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(archives + QLatin1Char('/') + name));
        } else if (name.endsWith(QLatin1Char('@'))) {
            name.chop(1);
            // The link points at a name that does not exist. QFileInfo::exists() is false for it,
            // yet it still occupies the name.
            QVERIFY(QFile::link(archives + QStringLiteral("/missing"), archives + QLatin1Char('/') + name));
        } else {
            QVERIFY(writeBytes(archives + QLatin1Char('/') + name, "old\n"));
        }
    }
    Archiver archiver;
    // A default-made Archiver targets the product's Archives folder.
    QCOMPARE(archiver.destFolder(), archives);
    // Only computes the target path; nothing is moved.
    QCOMPARE(archiver.makeIncrementedTargetPath(world.templatesFolder() + QLatin1Char('/') + file),
             archives + QLatin1Char('/') + target);
}

void tst_Archive::threeArchivesOfOneName()
{
    SatellitesFixture world;
    const QString notes = world.templatesFolder() + QStringLiteral("/Notes.txt");
    for (int i = 0; i < 3; ++i) {
        // Each round writes new content under the same name, so each archive must find the next
        // free counter.
        QVERIFY(world.writeTemplate(QStringLiteral("Notes"), QByteArray::number(i) + '\n'));
        Archiver archiver;
        QVERIFY2(archiver.archiveTemplate(notes), qPrintable(archiver.lastError()));
        QVERIFY(!exists(notes));
    }
    QCOMPARE(entries(world.archivesFolder()),
             QStringList({"Notes.txt", "Notes_0001.txt", "Notes_0002.txt"}));
    QCOMPARE(world.readFile(world.archivesFolder() + "/Notes.txt"), QByteArray("0\n"));
    QCOMPARE(world.readFile(world.archivesFolder() + "/Notes_0002.txt"), QByteArray("2\n"));
}

void tst_Archive::lateTargetIsNeverOverwritten()
{
    SatellitesFixture world;
    const QString notes = world.templatesFolder() + QStringLiteral("/Notes.txt");
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "mine\n"));
    Archiver archiver;
    QStringList tried;
    // Another program creates each of the first two targets just before the move.
    archiver.setBeforeMoveHook([&](const QString &target) {
        tried << QFileInfo(target).fileName();
        if (tried.size() <= 2)
            QVERIFY(writeBytes(target, "late\n"));
    });
    QVERIFY(archiver.archiveTemplate(notes));
    // Three attempts: the two late files stay as written and the Template lands under the third
    // name.
    QCOMPARE(tried, QStringList({"Notes.txt", "Notes_0001.txt", "Notes_0002.txt"}));
    QCOMPARE(world.readFile(world.archivesFolder() + "/Notes.txt"), QByteArray("late\n"));
    QCOMPARE(world.readFile(world.archivesFolder() + "/Notes_0001.txt"), QByteArray("late\n"));
    QCOMPARE(world.readFile(world.archivesFolder() + "/Notes_0002.txt"), QByteArray("mine\n"));
    QCOMPARE(archiver.lastTarget(), std::optional<QString>(world.archivesFolder() + "/Notes_0002.txt"));
    QVERIFY(!exists(notes));
}

void tst_Archive::failingMoveKeepsTheFile()
{
    SatellitesFixture world;
    const QString notes = world.templatesFolder() + QStringLiteral("/Notes.txt");
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "keep\n"));
    // The archive folder can't be made: a plain file has its name.
    QVERIFY(writeBytes(world.archivesFolder(), "in the way\n"));
    Archiver archiver;
    QVERIFY(!archiver.archiveTemplate(notes));
    QVERIFY(!archiver.lastError().isEmpty());
    // No target is recorded when the archive fails.
    QVERIFY(!archiver.lastTarget());
    QCOMPARE(world.readFile(notes), QByteArray("keep\n"));

    // Nothing to move at all.
    QVERIFY(!archiver.archiveTemplate(world.templatesFolder() + "/Gone.txt"));
}

void tst_Archive::moveWithoutReplacing()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("a.txt");
    const QString to = dir.filePath("b.txt");
    QVERIFY(writeBytes(from, "a\n"));
    QVERIFY(writeBytes(to, "b\n"));
    QString error;
    // The existing target blocks the move and both files stay: "b\n" still holds its 2 bytes, and
    // the source remains.
    QCOMPARE(Archiver::moveWithoutReplacing(from, to, &error), Archiver::MoveResult::TargetExists);
    QCOMPARE(QFile(to).size(), 2);
    QVERIFY(exists(from));
    QVERIFY(QFile::remove(to));
    QCOMPARE(Archiver::moveWithoutReplacing(from, to, &error), Archiver::MoveResult::Moved);
    QVERIFY(!exists(from));
    // The source is gone after the successful move, so a third try fails with an error text.
    QCOMPARE(Archiver::moveWithoutReplacing(from, to, &error), Archiver::MoveResult::Failed);
    QVERIFY(!error.isEmpty());
}

void tst_Archive::copyThenRemove()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("a.txt");
    const QString to = dir.filePath("sub/a.txt");
    QVERIFY(QDir().mkpath(dir.filePath("sub")));
    // 300005 bytes with a distinct tail, so a truncated copy would not compare equal.
    QByteArray big(300000, 'x');
    big.append("\nend\n");
    QVERIFY(writeBytes(from, big));
    // The modification time is set three days back so a preserved time differs clearly from the
    // copy's creation time; it is compared to the second below.
    const QDateTime stamp = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile file(from);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    QVERIFY(writeBytes(to, "taken\n"));
    // A taken target leaves the source whole and adds no temporary file beside the taken one.
    QCOMPARE(Archiver::copyThenRemove(from, to), Archiver::MoveResult::TargetExists);
    QCOMPARE(QFile(from).size(), big.size());
    QCOMPARE(entries(dir.filePath("sub")), QStringList{"a.txt"});

    QVERIFY(QFile::remove(to));
    QCOMPARE(Archiver::copyThenRemove(from, to), Archiver::MoveResult::Moved);
    QVERIFY(!exists(from));
    QFile copy(to);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), big);
    QCOMPARE(QFileInfo(to).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
    // No temporary file is left beside it.
    QCOMPARE(entries(dir.filePath("sub")), QStringList{"a.txt"});
}

void tst_Archive::acrossFileSystems()
{
    SatellitesFixture world;
    const char *skip = nullptr;
    const std::unique_ptr<QTemporaryDir> far = folderOnAnotherFileSystem(world.home().path(), &skip);
    if (!far)
        QSKIP(skip);
    QTemporaryDir &other = *far;
    const QString notes = world.templatesFolder() + QStringLiteral("/Notes.txt");
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "far\n"));
    QVERIFY(writeBytes(other.filePath("Archives/Notes.txt"), "old\n"));
    // Given explicitly, the destination lies on the other file system, so the archive must take
    // the copy path.
    Archiver archiver(other.filePath("Archives"));
    QVERIFY2(archiver.archiveTemplate(notes), qPrintable(archiver.lastError()));
    QVERIFY(!exists(notes));
    // The old archive is not replaced, and the new one gets the next counter.
    QCOMPARE(world.readFile(other.filePath("Archives/Notes.txt")), QByteArray("old\n"));
    QCOMPARE(world.readFile(other.filePath("Archives/Notes_0001.txt")), QByteArray("far\n"));
    QCOMPARE(entries(other.filePath("Archives")), QStringList({"Notes.txt", "Notes_0001.txt"}));
}

void tst_Archive::copyKeepsTheMode_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<bool>("otherFileSystem");
    for (const bool other : {false, true}) {
        const char *where = other ? "to /dev/shm" : "beside";
        // Ten rows: five modes, each beside and to /dev/shm; the mode is printed in octal, as in
        // "beside, 640".
        for (const unsigned mode : {0600u, 0640u, 0604u, 0400u, 0644u})
            QTest::addRow("%s, %o", where, mode) << mode << other;
    }
}

void tst_Archive::copyKeepsTheMode()
{
    QFETCH(unsigned, mode);
    QFETCH(bool, otherFileSystem);
    QTemporaryDir here;
    std::unique_ptr<QTemporaryDir> far;
    if (otherFileSystem) {
        const char *skip = nullptr;
        far = folderOnAnotherFileSystem(here.path(), &skip);
        if (!far)
            QSKIP(skip);
    }
    const QString from = here.filePath("Private.txt");
    const QString to = (far ? far->filePath("Archives") : here.filePath("Archives")) + "/Private.txt";
    QVERIFY(writeBytes(from, "secret\n"));
    QVERIFY(QDir().mkpath(QFileInfo(to).absolutePath()));
    // chmod after writing sets the exact mode, independent of the umask applied at creation.
    QCOMPARE(::chmod(QFile::encodeName(from).constData(), mode), 0);
    // The copy is made complete before it takes the target's name: the
    // copy step is the one every cross-file-system archive takes.
    QCOMPARE(Archiver::copyThenRemove(from, to), Archiver::MoveResult::Moved);
    QCOMPARE(modeOf(to), mode);
    QVERIFY(!exists(from));

    if (far) {
        // The whole archive, across the file systems.
        QVERIFY(writeBytes(from, "secret\n"));
        QCOMPARE(::chmod(QFile::encodeName(from).constData(), mode), 0);
        // The full archive into the far folder; lastTarget() holds a value after a successful
        // archive and names the file whose mode is checked.
        Archiver archiver(QFileInfo(to).absolutePath());
        QVERIFY2(archiver.archiveTemplate(from), qPrintable(archiver.lastError()));
        QCOMPARE(modeOf(*archiver.lastTarget()), mode);
    }
}

void tst_Archive::copyKeepsTheOwner_data()
{
    QTest::addColumn<bool>("otherFileSystem");
    QTest::newRow("beside") << false;
    QTest::newRow("to /dev/shm") << true;
}

// Root archiving a user's Template across file systems leaves it the user's.
void tst_Archive::copyKeepsTheOwner()
{
    QFETCH(bool, otherFileSystem);
    // Only root can give a file another owner, which this test needs.
    if (::geteuid() != 0)
        QSKIP("only root may give a copy another owner");
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        QSKIP("no unprivileged user");
    QTemporaryDir here;
    std::unique_ptr<QTemporaryDir> far;
    if (otherFileSystem) {
        const char *skip = nullptr;
        far = folderOnAnotherFileSystem(here.path(), &skip);
        if (!far)
            QSKIP(skip);
    }
    const QString from = here.filePath("Theirs.txt");
    const QString archives = far ? far->filePath("Archives") : here.filePath("Archives");
    QVERIFY(writeBytes(from, "theirs\n"));
    // The source becomes the unprivileged user's, with mode 0640, before root copies it.
    QCOMPARE(::chown(QFile::encodeName(from).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(from).constData(), 0640), 0);
    QVERIFY(QDir().mkpath(archives));
    const QString to = archives + "/Theirs.txt";
    QCOMPARE(Archiver::copyThenRemove(from, to), Archiver::MoveResult::Moved);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(to).constData(), &info), 0);
    QCOMPARE(info.st_uid, nobody->pw_uid);
    QCOMPARE(info.st_gid, nobody->pw_gid);
    QCOMPARE(modeOf(to), 0640u);
    // Only the final file remains in the archive folder, with no temporary copy beside it.
    QCOMPARE(entries(archives), QStringList{"Theirs.txt"});
}

// A copy killed before it took its name is swept by the next archive; one
// that a running archive holds locked stays, and so do look-alikes (a
// user's ".archiving-backup": no process id to check).
void tst_Archive::killedCopyIsSwept()
{
    SatellitesFixture world;
    const QString archives = world.archivesFolder();
    // Both leftover copies carry the dead process id; the look-alikes lack either the id or the
    // suffix.
    const QString dead = QString::number(goneProcess());
    const QString held = ".archiving-" + dead + ".Held12";
    QVERIFY(writeBytes(archives + "/.archiving-" + dead + ".Ab3dE9", "a killed copy\n"));
    QVERIFY(writeBytes(archives + "/" + held, "a running copy\n"));
    QVERIFY(writeBytes(archives + "/.archiving-Ab3", "someone's file\n"));
    QVERIFY(writeBytes(archives + "/.archiving-backup", "someone's file\n"));
    QVERIFY(writeBytes(archives + "/.archiving-Ab3dE9", "someone's file\n"));
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "A\n"));
    // Two pipes coordinate with the child: ready carries the child's lock result, release tells it
    // when to exit.
    int ready[2];
    int release[2];
    QCOMPARE(::pipe(ready), 0);
    QCOMPARE(::pipe(release), 0);
    const pid_t copier = ::fork();
    QVERIFY(copier >= 0);
    if (copier == 0) {
        // The child takes an exclusive flock on the held copy and keeps it until the parent writes
        // to release; _exit ends it without running the parent's exit handlers.
        const int fd = ::open(QFile::encodeName(archives + "/" + held).constData(), O_RDWR);
        const char answer = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &answer, 1);
        char wait = 0;
        (void)::read(release[0], &wait, 1);
        ::_exit(0);
    }
    char answer = 0;
    // The parent blocks until the child reports, so the lock is held before the archive runs.
    const bool locked = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    Archiver archiver;
    const bool archived = archiver.archiveTemplate(world.templatesFolder() + "/Notes.txt");
    (void)::write(release[1], "x", 1);
    ::waitpid(copier, nullptr, 0);
    for (const int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    QVERIFY(locked);
    QVERIFY2(archived, qPrintable(archiver.lastError()));
    // Expected: the killed copy is swept; the held copy stays although its id is dead; the
    // look-alikes stay; Notes.txt is added.
    QStringList expected{".archiving-Ab3", ".archiving-Ab3dE9", ".archiving-backup", held, "Notes.txt"};
    expected.sort();
    QCOMPARE(entries(archives), expected);
}

void tst_Archive::commandArchivesAndClears()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "A\n"));
    QVERIFY(world.writeTemplate(QStringLiteral("Other"), "B\n"));
    QVERIFY(world.selectTemplate(QStringLiteral("Notes")));
    // The request carries list, view, dialog parent and editor-ending callback; here there is no
    // parent and no callback.
    const Archiver::Outcome outcome = Archiver::handleArchiveTemplateRequest(
        {world.list(), world.view(), nullptr, {}});
    QCOMPARE(outcome, Archiver::Outcome::Archived);
    // After archiving, the list drops the name and loses its selection, the view is empty, and no
    // dialog was shown.
    QCOMPARE(world.list()->names(), QStringList{"Other"});
    QVERIFY(!world.list()->getSelectedName());
    QVERIFY(!world.view()->currentTemplateExists());
    QCOMPARE(world.view()->model()->rowCount(), 0);
    QCOMPARE(world.readFile(world.archivesFolder() + "/Notes.txt"), QByteArray("A\n"));
    QCOMPARE(world.prompter().requests().size(), 0);
}

void tst_Archive::commandArchivesTheExactFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("twin");
    // Each name differs from its twin only by a blank, so archiving the wrong one would show up
    // here.
    QTest::newRow("leading blank") << " Notes" << "Notes";
    QTest::newRow("trailing blank") << "Notes " << "Notes";
}

void tst_Archive::commandArchivesTheExactFile()
{
    QFETCH(QString, name);
    QFETCH(QString, twin);
    SatellitesFixture world;
    QVERIFY(world.writeTemplate(name, "mine\n"));
    QVERIFY(world.writeTemplate(twin, "twin\n"));
    QVERIFY(world.selectTemplate(name));
    QCOMPARE(Archiver::handleArchiveTemplateRequest({world.list(), world.view(), nullptr, {}}),
             Archiver::Outcome::Archived);
    QCOMPARE(world.readFile(world.archivesFolder() + "/" + name + ".txt"), QByteArray("mine\n"));
    // Only the exact file is archived; the twin stays in the Templates Folder and in the list.
    QCOMPARE(entries(world.archivesFolder()), QStringList{name + ".txt"});
    QCOMPARE(world.readFile(world.templatesFolder() + "/" + twin + ".txt"), QByteArray("twin\n"));
    QCOMPARE(world.list()->names(), QStringList{twin});
}

void tst_Archive::commandWaitsForSavesAndEndsTheEditorFirst()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "A\n"));
    QVERIFY(world.selectTemplate(QStringLiteral("Notes")));
    const QString notes = world.templatesFolder() + QStringLiteral("/Notes.txt");
    // A slow writer: without the wait, the save would land after the move
    // and bring Notes.txt back into the Templates Folder.
    TemplateSaveQueue::instance().setWriter([](const QString &path, const QStringList &lines) {
        QThread::msleep(150);
        return TemplateSaveQueue::writeTemplate(path, lines);
    });
    int editorEnded = 0;
    bool fileThereWhenEditorEnded = false;
    // Stands in for ending the editor: counts the calls, records that the Template is still in
    // place, queues a save as Done would, and reports the editor as ended.
    auto endEditor = [&]() {
        ++editorEnded;
        fileThereWhenEditorEnded = exists(notes);
        // Done writes the edited text through the queue.
        TemplateSaveQueue::instance().enqueue(notes, {"A", " edited"});
        return true;
    };
    QCOMPARE(Archiver::handleArchiveTemplateRequest({world.list(), world.view(), nullptr, endEditor}),
             Archiver::Outcome::Archived);
    // The callback runs once, before the move, while the file is still there.
    QCOMPARE(editorEnded, 1);
    QVERIFY(fileThereWhenEditorEnded);
    TemplateSaveQueue::instance().waitUntilIdle();
    QVERIFY(!exists(notes));
    // The archived file holds the edited text, so the archive waited for the queued save before
    // moving; the Template folder stays empty after the queue goes idle.
    QCOMPARE(world.readFile(world.archivesFolder() + "/Notes.txt"), QByteArray("A\n edited\n"));
}

void tst_Archive::commandWithNothingSelected()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "A\n"));
    world.list()->loadTemplatesList();
    // A real widget, so the message's parent can be compared with it.
    QWidget owner;
    QCOMPARE(Archiver::handleArchiveTemplateRequest({world.list(), world.view(), &owner, {}}),
             Archiver::Outcome::NoTemplate);
    QCOMPARE(world.prompter().count(ScriptedPrompter::Kind::Information), 1);
    const ScriptedPrompter::Request message = world.prompter().last(ScriptedPrompter::Kind::Information);
    QCOMPARE(message.text, QStringLiteral("Select a Template first"));
    QCOMPARE(message.parent.data(), &owner);
    QVERIFY(exists(world.templatesFolder() + "/Notes.txt"));
    // Nothing was created: not even the archive folder exists.
    QVERIFY(!exists(world.archivesFolder()));
}

void tst_Archive::commandRefusesTheArchiveFolder_data()
{
    // The same folder spelled three ways: as is, through a symbolic link, and with a "./" step.
    QTest::addColumn<int>("spelling");
    QTest::newRow("same path") << 0;
    QTest::newRow("through a link") << 1;
    QTest::newRow("with a dot step") << 2;
}

void tst_Archive::commandRefusesTheArchiveFolder()
{
    QFETCH(int, spelling);
    SatellitesFixture world;
    const QString archives = world.archivesFolder();
    QVERIFY(QDir().mkpath(archives));
    QString folder = archives;
    if (spelling == 1) {
        folder = world.home().filePath("link");
        QVERIFY(QFile::link(archives, folder));
    } else if (spelling == 2) {
        folder = world.productPath("./Archives");
    }
    // The Templates Folder is pointed at the archive folder itself, so the selected Template
    // already lives there.
    Prefs::put(QStringLiteral("folder.templates"), folder);
    QVERIFY(writeBytes(archives + "/Notes.txt", "A\n"));
    QVERIFY(world.selectTemplate(QStringLiteral("Notes")));
    QCOMPARE(Archiver::handleArchiveTemplateRequest({world.list(), world.view(), nullptr, {}}),
             Archiver::Outcome::ArchiveFolder);
    QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Information).text,
             QStringLiteral("Can't archive to archive folder"));
    // Refused: the file is not moved and the Template stays loaded.
    QCOMPARE(entries(archives), QStringList{"Notes.txt"});
    QVERIFY(world.view()->currentTemplateExists());
}

void tst_Archive::commandReportsAFailedMove_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::newRow("Archives is a file") << "archives file";
    QTest::newRow("Templates Folder read-only") << "templates read-only";
    QTest::newRow("Template deleted by another program") << "deleted";
}

// The message names what failed (the folder that can't be written, else the
// Template) and says why on a line of its own.
void tst_Archive::commandReportsAFailedMove()
{
    QFETCH(QString, trouble);
    SatellitesFixture world;
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "A\n"));
    QVERIFY(world.selectTemplate(QStringLiteral("Notes")));
    const QString notes = world.templatesFolder() + "/Notes.txt";
    ImmutableFiles locked;
    QString first;
    QString why;
    // Each trouble sets the expected first line of the message and the system's reason text for
    // its second line.
    if (trouble == QLatin1String("archives file")) {
        QVERIFY(writeBytes(world.archivesFolder(), "in the way\n"));
        first = QStringLiteral("Can't write to ") + world.archivesFolder();
        why = QStringLiteral("Not a directory");
    } else if (trouble == QLatin1String("templates read-only")) {
        QVERIFY(QDir().mkpath(world.archivesFolder()));
        // When the flag cannot be set on this file system, the case is skipped.
        if (!locked.add(world.templatesFolder()))
            QSKIP("no immutable flag here");
        first = QStringLiteral("Can't write to ") + world.templatesFolder();
        why = QStringLiteral("Operation not permitted");
    } else {
        QVERIFY(QFile::remove(notes));
        first = QStringLiteral("Can't archive Template: ") + notes;
        why = QStringLiteral("No such file or directory");
    }
    QCOMPARE(Archiver::handleArchiveTemplateRequest({world.list(), world.view(), nullptr, {}}),
             Archiver::Outcome::Failed);
    const QStringList told = world.prompter().last(ScriptedPrompter::Kind::Information).text.split(u'\n');
    QCOMPARE(told.value(0), first);
    if (trouble == QLatin1String("templates read-only") && told.value(1) == QLatin1String("Permission denied"))
        why = told.value(1); // where the flag's refusal reads so
    QCOMPARE(told.value(1), why);
    // Exactly two lines: what failed and why.
    QCOMPARE(told.size(), 2);
    // The same failure is also written to the log.
    QVERIFY(!world.logTexts().filter(first).isEmpty());
    // The flag is cleared before the file checks, so the folder is writable again for the rest of
    // the test and the teardown.
    locked.clear();
    if (trouble != QLatin1String("deleted")) {
        // The Template stays where it was, loaded and selected.
        QCOMPARE(world.readFile(notes), QByteArray("A\n"));
        QCOMPARE(world.view()->getTemplateName(), std::optional<QString>("Notes"));
        QCOMPARE(world.list()->getSelectedName(), std::optional<QString>("Notes"));
    }
}

void tst_Archive::commandStopsWhenTheEditorStaysOpen()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate(QStringLiteral("Notes"), "A\n"));
    QVERIFY(world.selectTemplate(QStringLiteral("Notes")));
    // The callback reports that the editor stayed open, so nothing is archived and the outcome is
    // Cancelled.
    QCOMPARE(Archiver::handleArchiveTemplateRequest(
                 {world.list(), world.view(), nullptr, [] { return false; }}),
             Archiver::Outcome::Cancelled);
    QVERIFY(exists(world.templatesFolder() + "/Notes.txt"));
    QVERIFY(world.view()->currentTemplateExists());
}

QTEST_MAIN(tst_Archive)
#include "tst_Archive.moc"
