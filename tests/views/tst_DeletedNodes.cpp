#include "TemplateViewFixture.h"

#include "DateMaker.h"
#include "DeletedNodesFile.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

namespace {

const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 7));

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
        QTest::newRow("a deep node counts from itself")
            << QByteArray("A\n B\n  C\n   D\n") << "B" << QStringList{"B", " C", "  D"};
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
        Node_Markable *empty = f.view()->treeModel()->appendNode(x, std::make_unique<Node_Markable>());
        f.view()->treeModel()->appendNode(empty, std::make_unique<Node_Markable>("under"));
        QVERIFY(f.view()->handleDeleteNode(x));
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()), QStringList({"--", header(f, "t"), "X", " ", "  under"}));
    }

    void recordsFollowEachOtherAndKeepTheFile()
    {
        TemplateViewFixture f;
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
        QVERIFY(!QFileInfo::exists(Loc::getDeletedNodesFile()));
        QVERIFY(f.view()->handleDeleteNode(f.node("password: x")));
        const QFile::Permissions mode = QFileInfo(Loc::getDeletedNodesFile()).permissions();
        QVERIFY(mode & QFile::ReadOwner);
        QVERIFY(mode & QFile::WriteOwner);
        QVERIFY(!(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }

    // An older record that others could read is made private before the
    // next one goes in.
    void existingFileMadeOwnerOnly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("readable by all") << 0644;
        QTest::newRow("writable by the group") << 0660;
        QTest::newRow("owner only already") << 0600;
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
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()), QStringList({"earlier", "--", header(f, "t"), "password: x"}));
    }

    void translatedHeader()
    {
        TemplateViewFixture f;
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
        QVERIFY(QDir().mkpath(f.templateFile("t")));
        QVERIFY(f.view()->handleDeleteNode(f.node("A")));
        QCOMPARE(fileLines(Loc::getDeletedNodesFile()).last(), QStringLiteral("A"));
    }

    void deepSubtree()
    {
        auto root = std::make_unique<Node_Markable>("root");
        Node_Markable *n = root.get();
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
        QCOMPARE(DeletedNodesFile::recordLines(*tree->firstChild(), "H"), QStringList({"--", "H", "A", " B"}));
    }
};

QTEST_MAIN(tst_DeletedNodes)
#include "tst_DeletedNodes.moc"
