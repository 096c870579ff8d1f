#include "Prefs.h"
#include "SearchWorker.h"
#include "TestHome.h"

#include <QTest>

#include <memory>

// The search of a Template file with NOT terms: the file's first look (which
// skips a file that cannot hold a hit) reads the terms as the nodes do, so
// "a && !b" finds the nodes with "a " and without "b".
class tst_BooleanNotSearch : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->isValid());
        Prefs::setMap(Prefs::Map());
    }
    void cleanup() { m_home.reset(); }

    void notTermsInAFile_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("a && !b") << "a && !b" << QStringList{"a x", "A Y"};
        QTest::newRow("a&&!b") << "a&&!b" << QStringList{"a x", "A Y", "ax"};
        QTest::newRow("a && b") << "a && b" << QStringList{"a b"};
        QTest::newRow("!b") << "!b" << QStringList{"a x", "A Y", "ax", "c"};
        QTest::newRow("more blanks before the bang") << "a &&   !b" << QStringList{"a x", "A Y"};
    }

    void notTermsInAFile()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, hits);
        QVERIFY(m_home->writeFile(QStringLiteral("t.txt"), "a x\nA Y\na b\nax\nab\nc\n"));
        const SearchWorker::MatchingNodes found =
            SearchWorker::getMatchingNodesForFile(m_home->filePath(QStringLiteral("t.txt")), query, false);
        QStringList texts;
        for (const Node_Markable *node : found.nodes)
            texts << node->getText();
        QCOMPARE(texts, hits);
    }

private:
    std::unique_ptr<TestHome> m_home;
};

QTEST_MAIN(tst_BooleanNotSearch)
#include "tst_BooleanNotSearch.moc"
