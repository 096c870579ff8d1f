/*
 * Checks the record written when a node is deleted. Each record is appended to the deleted-nodes
 * file as a "--" line, a header with the time and the template file, and then the subtree,
 * indented one space per level counted from the deleted node. init fixes the clock at kMoment, so
 * headers can be built exactly. The tests cover the owner-only mode of the file at creation and
 * for an older file, and the refusal, without opening it, of a named pipe or device. They also
 * cover a folder in the file's place and a failed template save. A full disk or file size limit
 * must leave the file byte for byte as it was, and in each case the deletion itself goes ahead.
 */
#include "TemplateViewFixture.h"

#include "CreationWatch.h"
#include "DateMaker.h"
#include "DeletedNodesFile.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "NamedPipeRun.h"
#include "OpenWatch.h"
#include "WriteLimit.h"
#include "TestFiles.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every header uses this moment; header() formats it with the same DateMaker, so the date format
// is not written into the tests.
const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 7));

// A missing file gives one "(missing)" line, so a comparison fails visibly. The final break is
// chopped, so "A\nB\n" gives {"A", "B"} and no empty third line.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(missing)")};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// A small file system of its own, so that a record can fill it; unmounted
// when it goes. Mounting needs root and a system that lets it.
class SmallDisk
{
public:
    // A tmpfs of 64 KiB, owner-only, is mounted on the temporary folder. mount returns 0 only on
    // success; otherwise m_mounted stays false and the test that needs it skips.
    SmallDisk()
    {
        if (m_dir.isValid())
            m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                                "size=64k,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH unmounts even while something still uses the mount. The destructor body runs
        // before m_dir's own destructor, so the folder is removed only after the unmount.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder twice.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

class tst_DeletedNodes : public QObject
{
    Q_OBJECT

private:
    QString header(const TemplateViewFixture &f, const QString &name) const
    {
        return "Deleted " + DateMaker().makeDateTime(kMoment) + " from " + f.templateFile(name);
    }

private slots:
    // cleanup hands DateMaker an empty function, so the fixed clock does not outlast the test.
    void init() { DateMaker::setClock([] { return kMoment; }); }
    void cleanup() { DateMaker::setClock({}); }

    void records_data()
    {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a leaf") << QByteArray("A\n B\nC\n") << "B" << QStringList{"B"};
        QTest::newRow("a subtree: one space per level")
            << QByteArray("P\n c1\n  g\n c2\nQ\n") << "P" << QStringList{"P", " c1", "  g", " c2"};
        // The deleted node's own line has no indent even when the node is deep: B, then " C", then
        // "  D".
        QTest::newRow("a deep node counts from itself")
            << QByteArray("A\n B\n  C\n   D\n") << "B" << QStringList{"B", " C", "  D"};
        // The continuation line of a text over several lines is written as the text has it,
        // without indent.
        QTest::newRow("a text over several lines")
            << QByteArray("N [one\ntwo]\n x\n") << "N [one\ntwo]" << QStringList{"N [one", "two]", " x"};
    }

    void records()
    {
        QFETCH(QByteArray, tree);
        QFETCH(QString, deleted);
        QFETCH(QStringList, lines);
        TemplateViewFixture f;
        QVERIFY(f.load("t", tree));
        // Selecting and then calling requestDeleteNode follows the path a user's deletion takes;
        // afterwards the node is gone from the tree.
        f.view()->setSelectedNode(f.node(deleted));
        f.view()->requestDeleteNode();
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()), QStringList({"--", header(f, "t")}) + lines);
        QVERIFY(!f.node(deleted));
    }

    void emptyTextsAreKept()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "X\n"));
        Node_Markable *x = f.node("X");
        // A node with empty text still gets a line: only its indent, " ", with its child "  under"
        // below it.
        Node_Markable *empty = f.view()->treeModel()->appendNode(x, std::make_unique<Node_Markable>());
        f.view()->treeModel()->appendNode(empty, std::make_unique<Node_Markable>("under"));
        QVERIFY(f.view()->handleDeleteNode(x));
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()), QStringList({"--", header(f, "t"), "X", " ", "  under"}));
    }

    void recordsFollowEachOtherAndKeepTheFile()
    {
        TemplateViewFixture f;
        // Earlier content stays first, each record follows the last, and the template file is
        // empty after both top nodes go.
        QVERIFY(f.home().writeFile("Brindlow/Data/DeletedNodes.txt", "earlier\n"));
        QVERIFY(f.load("t", "A\nB\n"));
        QVERIFY(f.view()->handleDeleteNode(f.node("A")));
        QVERIFY(f.view()->handleDeleteNode(f.node("B")));
        const QString h = header(f, "t");
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()), QStringList({"earlier", "--", h, "A", "--", h, "B"}));
        QCOMPARE(f.read("t"), QByteArray());
    }

    // It may hold passwords: only its owner reads it.
    void createdForItsOwnerOnly()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "password: x\n"));
        // The file is absent first, so the mode checked is the one it was created with.
        QVERIFY(!QFileInfo::exists(Loc::getDeletedNodesFile()));
        QVERIFY(f.view()->handleDeleteNode(f.node("password: x")));
        const QFile::Permissions mode = QFileInfo(Loc::getDeletedNodesFile()).permissions();
        QVERIFY(mode & QFile::ReadOwner);
        QVERIFY(mode & QFile::WriteOwner);
        QVERIFY(!(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }

    // Owner-only from the moment it appears, not narrowed afterwards.
    void createdOwnerOnlyFromItsFirstMoment()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "password: x\n"));
        // CreationWatch notes the mode the file had when it appeared, so a file created open and
        // narrowed later would fail with a mode other than 0600.
        const CreationWatch watch;
        QVERIFY(f.view()->handleDeleteNode(f.node("password: x")));
        QCOMPARE(watch.madeAt(Loc::getDeletedNodesFile()).mode, mode_t(0600));
    }

    // A DeletedNodes.txt that is a named pipe or leads to a device takes no
    // record and is never opened, the log says why, nothing waits for a
    // reader, and the deletion goes ahead.
    void notARegularFileIsRefusedUnopened_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe, a small record") << false << 10 << "a named pipe";
        // A record over 64 KiB, more than a pipe usually buffers, would block a writer with no
        // reader.
        QTest::newRow("named pipe, a record over 64 KiB") << false << 70 * 1024 << "a named pipe";
        QTest::newRow("link to a device") << true << 10 << "a device";
    }

    void notARegularFileIsRefusedUnopened()
    {
        QFETCH(bool, device);
        QFETCH(int, size);
        QFETCH(QString, kind);
        TemplateViewFixture f;
        QVERIFY(QDir().mkpath(Loc::getDataFolder()));
        const QString file = Loc::getDeletedNodesFile();
        // For a device, a "null" node is made in the data folder, and DeletedNodes.txt becomes a
        // link to it, so the check must follow the link.
        const QString special = device ? Loc::getDataFolder() + "/null" : file;
        if (!device)
            QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
        else if (!makeNullDevice(special))
            QSKIP("no device node can be made here");
        if (device)
            QVERIFY(QFile::link(special, file));
        const OpenWatch watch(special);
        QVERIFY(watch.isValid());
        const auto tree = TestTrees::build({"A", " " + QString(size, 'x')});
        bool saved = true;
        // endsWithoutReader runs the save and tells whether it ended while nobody read the pipe.
        const bool ended = endsWithoutReader(
            special, [&] { saved = DeletedNodesFile().saveDeletedNode(*tree->firstChild(), "H"); });
        QVERIFY2(ended, "the record waited on the named pipe");
        QVERIFY(!saved);
        QVERIFY2(!watch.opened(), "the record opened it before refusing it");
        const QString refused = "Can't save: " + file + ": " + kind + ", not a regular file";
        QVERIFY2(f.logText().contains(refused), qPrintable(f.logText()));

        // A deletion through the view with the same special file still removes A with its long
        // child and keeps B, and it adds the second refusal to the log.
        QVERIFY(f.load("t", "A\n" + QByteArray(" ") + QByteArray(size, 'x') + "\nB\n"));
        QVERIFY(f.view()->handleDeleteNode(f.node("A")));
        QCOMPARE(f.read("t"), QByteArray("B\n"));
        QCOMPARE(f.logText().count(refused), 2);
        QVERIFY(!watch.opened());
        // lstat shows that the pipe or device is still in place and has not been replaced by a
        // regular file.
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(special).constData(), &info), 0);
        QVERIFY(device ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));
    }

    // An older record that others could read is made private before the
    // next one goes in.
    void existingFileMadeOwnerOnly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("readable by all") << 0644;
        QTest::newRow("writable by the group") << 0660;
        QTest::newRow("owner only already") << 0600;
        // Only others may read: the group bits are already clear, yet the mode must still end at
        // 0600.
        QTest::newRow("readable by others only") << 0604;
    }

    void existingFileMadeOwnerOnly()
    {
        QFETCH(int, mode);
        TemplateViewFixture f;
        QVERIFY(f.home().writeFile("Brindlow/Data/DeletedNodes.txt", "earlier\n"));
        const QByteArray file = QFile::encodeName(Loc::getDeletedNodesFile());
        QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);
        QVERIFY(f.load("t", "password: x\n"));
        QVERIFY(f.view()->handleDeleteNode(f.node("password: x")));
        struct stat info {};
        QCOMPARE(::stat(file.constData(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()), QStringList({"earlier", "--", header(f, "t"), "password: x"}));
    }

    void translatedHeader()
    {
        TemplateViewFixture f;
        // The translations file changes the header's words, and reset makes LabelHandler read it
        // again before the deletion.
        QVERIFY(f.home().writeFile("Brindlow/Data/Translations.txt", "####\nci=Removed\nN=out of\n"));
        LabelHandler::reset();
        QVERIFY(f.load("t", "A\n"));
        QVERIFY(f.view()->handleDeleteNode(f.node("A")));
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()).at(1),
                 "Removed " + DateMaker().makeDateTime(kMoment) + " out of " + f.templateFile("t"));
    }

    // A folder where the file should be: nothing is written, the deletion
    // goes ahead.
    void folderInItsPlace()
    {
        TemplateViewFixture f;
        // mkpath makes a folder under the file's name, so no record can be written there.
        QVERIFY(QDir().mkpath(Loc::getDeletedNodesFile()));
        QVERIFY(f.load("t", "A\nB\n"));
        QVERIFY(f.view()->handleDeleteNode(f.node("A")));
        QVERIFY(QFileInfo(Loc::getDeletedNodesFile()).isDir());
        QCOMPARE(f.read("t"), QByteArray("B\n"));
    }

    // The record is written also when the Template's save fails.
    void recordedWhenTheSaveFails()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "A\nB\n"));
        QVERIFY(QFile::remove(f.templateFile("t")));
        // The template file is replaced by a folder, so the view's save fails after the record is
        // written.
        QVERIFY(QDir().mkpath(f.templateFile("t")));
        QVERIFY(f.view()->handleDeleteNode(f.node("A")));
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()).last(), QStringLiteral("A"));
    }

    // A record that does not fit leaves the file as it was, the log says
    // why, and the next record starts on its own line.
    void failedAppendLeavesNoHalfRecord_data()
    {
        QTest::addColumn<QString>("cause");      // how the write is made to fail
        QTest::addColumn<QByteArray>("earlier"); // the file before
        QTest::addColumn<QByteArray>("before");  // what the next record follows
        QTest::newRow("full disk") << "disk" << QByteArray("--\nH\nold\n") << QByteArray("--\nH\nold\n");
        QTest::newRow("full disk, an empty file") << "disk" << QByteArray() << QByteArray();
        QTest::newRow("full disk, a line left open before")
            << "disk" << QByteArray("--\nH\nol") << QByteArray("--\nH\nol\n");
        QTest::newRow("file size limit") << "limit" << QByteArray("--\nH\nold\n") << QByteArray("--\nH\nold\n");
    }

    void failedAppendLeavesNoHalfRecord()
    {
        QFETCH(QString, cause);
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, before);
        TemplateViewFixture f;
        SmallDisk disk;
        QTemporaryDir plain;
        if (cause == "disk" && !disk.isMounted())
            QSKIP("a small tmpfs can't be mounted here");
        // A full disk needs the small tmpfs; the size limit works on a plain temporary folder.
        const QString file = cause == "disk" ? disk.filePath("DeletedNodes.txt") : plain.filePath("DeletedNodes.txt");
        QVERIFY(writeBytes(file, earlier));
        // More than the small disk holds, and than the limit lets through.
        const auto big = TestTrees::build({"Big", " " + QString(100 * 1024, 'x'), " tail"});
        const auto small = TestTrees::build({"Next", " child"});
        DeletedNodesFile deleted(file);
        bool saved = true;
        {
            // The limit holds only inside this block, so it covers just the "limit" save and is
            // lifted before the later writes.
            WriteLimit limit(64 * 1024);
            if (cause == "limit") {
                QVERIFY(limit.isSet());
                saved = deleted.saveDeletedNode(*big->firstChild(), "H");
            }
        }
        if (cause == "disk")
            saved = deleted.saveDeletedNode(*big->firstChild(), "H");
        QVERIFY(!saved);
        // Content and size both unchanged: no part of the failed record stays in the file.
        QCOMPARE(readBytes(file), earlier);
        QCOMPARE(QFileInfo(file).size(), qint64(earlier.size()));
        // qt_error_string gives the system's text for ENOSPC or EFBIG, so the log must name the
        // real cause of the failure.
        const QString reason = qt_error_string(cause == "disk" ? ENOSPC : EFBIG);
        QVERIFY2(f.logText().contains("Can't save: " + file + ": " + reason), qPrintable(f.logText()));
        QVERIFY(!f.logText().contains("Unknown error"));

        QVERIFY(deleted.saveDeletedNode(*small->firstChild(), "H2"));
        // After "--\nH\nol" the next record first closes the open line, giving
        // "--\nH\nol\n--\nH2\nNext\n child\n".
        QCOMPARE(readBytes(file), before + "--\nH2\nNext\n child\n");
    }

    void deepSubtree()
    {
        auto root = std::make_unique<Node_Markable>("root");
        Node_Markable *n = root.get();
        // A chain 3000 deep; line i of the record for node "0" has i spaces, so the last is 2999
        // spaces and "2999".
        for (int i = 0; i < 3000; ++i)
            n = n->add(std::make_unique<Node_Markable>(QString::number(i)));
        const QStringList lines = DeletedNodesFile::subtreeLines(*root->firstChild());
        QCOMPARE(lines.size(), 3000);
        QCOMPARE(lines.last(), QString(2999, ' ') + "2999");
    }

    void recordIsOneAppend()
    {
        TemplateViewFixture f;
        const auto tree = TestTrees::build({"A", " B"});
        const QString file = f.home().filePath("record.txt");
        DeletedNodesFile deleted(file);
        QVERIFY(deleted.saveDeletedNode(*tree->firstChild(), "H"));
        QCOMPARE(fileLines(file), QStringList({"--", "H", "A", " B"}));
        // recordLines gives the same lines that saveDeletedNode wrote to the file.
        QCOMPARE(DeletedNodesFile::recordLines(*tree->firstChild(), "H"), QStringList({"--", "H", "A", " B"}));
    }
};

QTEST_MAIN(tst_DeletedNodes)
#include "tst_DeletedNodes.moc"
