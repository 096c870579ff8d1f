// A Template written by someone else while the view shows it: the next save
// keeps that version as a copy and tells the user once; the program's own
// writes never pass for someone else's. A save that fails is told once per
// run of failing saves.

#include "EditorFixture.h"
#include "ScriptedPrompter.h"
#include "TemplateFileStamps.h"
#include "TemplateSaveQueue.h"
#include "TemplateViewFixture.h"
#include "TextArea_Editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Kind = ScriptedPrompter::Kind;

QString dataFolder(const TestHome &home)
{
    return home.filePath(QStringLiteral("Brindlow/Data"));
}

// The copies of outside versions in the data folder.
QStringList outsideCopies(const TestHome &home)
{
    return QDir(dataFolder(home)).entryList({QStringLiteral("*.changed-outside.*")}, QDir::Files, QDir::Name);
}

// The file the shown tree gives, as a save writes it.
QByteArray treeBytes(const Template *view)
{
    QByteArray bytes;
    for (const QString &line : view->currentLines())
        bytes += line.toUtf8() + '\n';
    return bytes;
}

int modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

QByteArray readPath(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Whatever the queue has to tell reaches the view's handler.
void deliverReports()
{
    TemplateSaveQueue::instance().waitUntilIdle();
    QCoreApplication::processEvents();
}

} // namespace

class tst_OutsideChanges : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        TemplateSaveQueue::instance().setWriter({});
        // A save that succeeds ends any run of failing saves a test left.
        TestHome home;
        QVERIFY(TemplateSaveQueue::instance().enqueue(home.filePath(QStringLiteral("ok.txt")), {QStringLiteral("x")}).result());
        TemplateSaveQueue::instance().takeReports();
        TemplateFileStamps::instance().clear();
    }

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
        const QStringList copies = outsideCopies(f.home());
        QCOMPARE(copies.size(), 1);
        QVERIFY2(copies.first().startsWith(QStringLiteral("t.txt.changed-outside.")), qPrintable(copies.first()));
        const QString copy = QDir(dataFolder(f.home())).filePath(copies.first());
        QCOMPARE(readPath(copy), outside);
        QCOMPARE(modeOf(copy), 0600);
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text,
                 QStringLiteral("Changed outside Brindlow: t.txt\nThat version is kept as: ") + copy
                     + QStringLiteral("\nThe tree shown here was saved to: ") + file);
        QVERIFY(f.logText().contains(copy));

        // Told once: the next save is of the program's own file.
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("c"))));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QCOMPARE(f.shape(), QStringList({"1:a"}));
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(outsideCopies(f.home()).size(), 1);
    }

    void aCopyNeverReplacesAFile()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\n"));
        // Every name the copy could take at first is already there.
        QVERIFY(QDir().mkpath(dataFolder(f.home())));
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
        for (const QString &name : outsideCopies(f.home())) {
            const QByteArray bytes = readPath(QDir(dataFolder(f.home())).filePath(name));
            if (bytes != "taken")
                kept << name;
            QVERIFY(bytes == "taken" || bytes == "a\nb\noutside\n");
        }
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().endsWith(QStringLiteral("-2.txt")), qPrintable(kept.first()));
    }

    void aVersionThatCannotBeKeptIsNotOverwritten()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\n"));
        // A file where the data folder should be: no copy can be made.
        QVERIFY(f.home().writeFile(QStringLiteral("Brindlow/Data"), "not a folder"));
        QVERIFY(f.write(QStringLiteral("t"), "a\nb\noutside\n"));
        f.view()->setSelectedNode(f.node(QStringLiteral("b")));
        QVERIFY(f.view()->handleAddSibling(QStringLiteral("c")));
        deliverReports();
        QCOMPARE(f.read(QStringLiteral("t")), QByteArray("a\nb\noutside\n"));
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(prompter.last(Kind::Information).text,
                 QStringLiteral("Can't save: ") + f.templateFile(QStringLiteral("t")));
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
        QCOMPARE(outsideCopies(f.home()), QStringList());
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
        QCOMPARE(outsideCopies(f.home()).size(), 1);
        QCOMPARE(prompter.count(Kind::Information), 1);
    }

    void aFailedSaveIsToldOncePerRun()
    {
        ScriptedPrompter prompter;
        TemplateViewFixture f;
        QVERIFY(f.load(QStringLiteral("t"), "a\nb\nc\nd\n"));
        const QString cantSave = QStringLiteral("Can't save: ") + f.templateFile(QStringLiteral("t"));
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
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
        QCOMPARE(prompter.count(Kind::Information), 1);
        QCOMPARE(f.read(QStringLiteral("t")), treeBytes(f.view()));
        QCOMPARE(f.shape(), QStringList({"1:a", "1:b", "1:e", "1:f"}));

        // The next failure is told again.
        queue.waitUntilIdle();
        fail = true;
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("f"))));
        QVERIFY(f.view()->handleDeleteNode(f.node(QStringLiteral("e"))));
        deliverReports();
        QCOMPARE(prompter.count(Kind::Information), 2);
        QCOMPARE(prompter.last(Kind::Information).text, cantSave);
        QVERIFY(queue.failingPaths().contains(f.templateFile(QStringLiteral("t"))));
        // Loaded again, the view holds no unsaved edit of the file.
        queue.waitUntilIdle();
        fail = false;
        f.view()->reloadTemplateUsingWorker();
        QVERIFY(!queue.failingPaths().contains(f.templateFile(QStringLiteral("t"))));
    }
};

QTEST_MAIN(tst_OutsideChanges)
#include "tst_OutsideChanges.moc"
