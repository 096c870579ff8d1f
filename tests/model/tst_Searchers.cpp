#include "Searcher_Boolean.h"
#include "TreeMaker.h"
#include "TreeSearcher.h"
#include "TreeSearcher_Boolean.h"

#include <QTest>

#include <memory>

// The plain node search and the Boolean search.
class tst_Searchers : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<Node_Markable> build(const QStringList &lines)
    {
        return TreeMaker().makeTreeFromList(QStringLiteral("phone.txt"), lines);
    }

private slots:
    void plainSearch()
    {
        auto root = build({"Home: phone 555", " Work", "  office PHONE", "Other"});
        TreeSearcher searcher(root.get());
        QCOMPARE(searcher.searchAgain(), nullptr); // nothing started yet
        Node_Markable *first = searcher.searchNew("PHONE");
        QVERIFY(first);
        QCOMPARE(first->getText(), QStringLiteral("Home: phone 555"));
        QCOMPARE(searcher.searchAgain()->getText(), QStringLiteral("office PHONE"));
        QCOMPARE(searcher.searchAgain(), nullptr);
        QCOMPARE(searcher.searchAgain(), nullptr);
        // A new search starts at the top again.
        QCOMPARE(searcher.searchNew("phone"), first);
        // The root is never a hit.
        QCOMPARE(searcher.searchNew("template"), nullptr);
        // The empty text finds the first node.
        QCOMPARE(searcher.searchNew(QString()), first);
        QCOMPARE(searcher.searchAgain()->getText(), QStringLiteral("Work"));
        QCOMPARE(TreeSearcher(nullptr).searchNew("x"), nullptr);
    }

    void plainSearchNonAscii()
    {
        auto root = build({QString::fromUtf8("\xC3\x89t\xC3\xA9 [x]")});
        QVERIFY(TreeSearcher(root.get()).searchNew(QString::fromUtf8("\xC3\xA9T\xC3\x89")));
    }

    void split_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("spaces kept") << "red && blue" << QStringList{"red ", " blue"};
        QTest::newRow("trailing") << "a&&" << QStringList{"a"};
        QTest::newRow("leading") << "&&x" << QStringList{"", "x"};
        QTest::newRow("double") << "a&&&&b" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("three ampersands") << "a&&&b" << QStringList{"a", "&b"};
        QTest::newRow("single") << "x" << QStringList{"x"};
    }
    void split()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, terms);
        QCOMPARE(Searcher_Boolean::mySplit(query), terms);
    }

    void booleanLine_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("match");
        QTest::newRow("and not") << "bank&&!old" << false << "Bank account" << true;
        QTest::newRow("and not, excluded") << "bank&&!old" << false << "Old bank" << false;
        QTest::newRow("exact") << "bank" << true << "Bank account" << false;
        QTest::newRow("exact match") << "Bank" << true << "Bank account" << true;
        QTest::newRow("spaces count") << "a && b" << false << "ab" << false;
        QTest::newRow("spaces match") << "a && b" << false << "a b" << true;
        QTest::newRow("bang alone") << "!" << false << "anything" << false;
        QTest::newRow("bang alone, empty line") << "!" << false << "" << false;
        QTest::newRow("empty term") << "&&x" << false << "x" << true;
        QTest::newRow("no terms") << "" << false << "whatever" << true;
        QTest::newRow("no terms, empty line") << "" << false << "" << true;
        QTest::newRow("not, case") << "!OLD" << false << "old" << false;
        QTest::newRow("multi-line") << "a&&b" << false << "x [a\nb]" << true;
    }
    void booleanLine()
    {
        QFETCH(QString, query);
        QFETCH(bool, exact);
        QFETCH(QString, line);
        QFETCH(bool, match);
        QCOMPARE(Searcher_Boolean(query, exact).findTermsInLine(line), match);
    }

    void booleanTree()
    {
        auto root = build({"Bank account", " old bank", "Bank [new]", "other"});
        TreeSearcher_Boolean searcher(root.get(), "bank&&!old", false);
        QCOMPARE(searcher.findNext()->getText(), QStringLiteral("Bank account"));
        const std::vector<Node_Markable *> rest = searcher.findAll();
        QCOMPARE(rest.size(), size_t(1));
        QCOMPARE(rest.front()->getText(), QStringLiteral("Bank [new]"));
        QCOMPARE(searcher.findNext(), nullptr);

        TreeSearcher_Boolean all(root.get(), QString(), false);
        QCOMPARE(all.findAll().size(), size_t(4)); // never the root
        TreeSearcher_Boolean exact(root.get(), "bank", true);
        QCOMPARE(exact.findAll().size(), size_t(1));
        QCOMPARE(TreeSearcher_Boolean(nullptr, "x", false).findNext(), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_Searchers)
#include "tst_Searchers.moc"
