/*
 * Tests the two tree searchers. TreeSearcher steps through the nodes of a tree in preorder and
 * returns them one at a time when they contain the search text, ignoring case. Searcher_Boolean
 * splits a query at "&&" into terms. Each term must occur in a node's text, and a term whose first
 * non-blank character is "!" must not occur. TreeSearcher_Boolean applies that test to each node
 * of a tree through findNext and findAll. Each tree is built fresh from indented lines, and the
 * tests expect the root, whose text holds the template name, never to be a hit.
 */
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
    // Builds a tree from indented lines, giving the root the text "<template = phone.txt>". The
    // caller owns the result, and searchers keep only root.get(), so the tree must outlive every
    // searcher made from it.
    static std::unique_ptr<Node_Markable> build(const QStringList &lines)
    {
        return TreeMaker().makeTreeFromList(QStringLiteral("phone.txt"), lines);
    }

private slots:
    void plainSearch()
    {
        // A line's leading blanks set its level: "Work" is a child of the first node and "office
        // PHONE" a grandchild, so preorder is the same as line order.
        auto root = build({"Home: phone 555", " Work", "  office PHONE", "Other"});
        TreeSearcher searcher(root.get());
        // Calling searchAgain before any searchNew must give null rather than start a search.
        QCOMPARE(searcher.searchAgain(), nullptr); // nothing started yet
        // The query's letters are upper case and the node's are lower case, so a hit here shows
        // that matching ignores case.
        Node_Markable *first = searcher.searchNew("PHONE");
        QVERIFY(first);
        QCOMPARE(first->getText(), QStringLiteral("Home: phone 555"));
        // The search continues after the last hit in preorder, so it skips "Work", which does not
        // contain the text.
        QCOMPARE(searcher.searchAgain()->getText(), QStringLiteral("office PHONE"));
        QCOMPARE(searcher.searchAgain(), nullptr);
        // Once the hits are used up, further calls keep returning null and do not wrap around to
        // the top.
        QCOMPARE(searcher.searchAgain(), nullptr);
        // A new search starts at the top again.
        QCOMPARE(searcher.searchNew("phone"), first);
        // The root is never a hit.
        QCOMPARE(searcher.searchNew("template"), nullptr);
        // The empty text finds the first node.
        QCOMPARE(searcher.searchNew(QString()), first);
        // With empty text every node matches, so searchAgain simply gives the next node in
        // preorder.
        QCOMPARE(searcher.searchAgain()->getText(), QStringLiteral("Work"));
        // A searcher made on a null root answers null instead of failing.
        QCOMPARE(TreeSearcher(nullptr).searchNew("x"), nullptr);
    }

    void plainSearchNonAscii()
    {
        // Checks that searching works on non-ASCII text built from UTF-8 bytes, not only on ASCII.
        auto root = build({QString::fromUtf8("\xC3\x89t\xC3\xA9 [x]")});
        QVERIFY(TreeSearcher(root.get()).searchNew(QString::fromUtf8("\xC3\xA9T\xC3\x89")));
    }

    // mySplit cuts the query at each "&&" and keeps blanks inside terms. An empty piece in front
    // or in the middle is kept, but a trailing one is dropped, and an empty query gives no terms
    // at all.
    void split_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("spaces kept") << "red && blue" << QStringList{"red ", " blue"};
        QTest::newRow("trailing") << "a&&" << QStringList{"a"};
        QTest::newRow("leading") << "&&x" << QStringList{"", "x"};
        QTest::newRow("double") << "a&&&&b" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        // Ampersands pair up from the left, so "&&&" splits after the first two and the third "&"
        // starts the next term.
        QTest::newRow("three ampersands") << "a&&&b" << QStringList{"a", "&b"};
        QTest::newRow("single") << "x" << QStringList{"x"};
    }
    void split()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, terms);
        QCOMPARE(Searcher_Boolean::mySplit(query), terms);
    }

    // Without the exact flag, both plain terms and NOT terms ignore case. With it, terms compare
    // case-sensitively. An empty term, or a query with no terms, accepts every line, and the terms
    // of one query may sit on different lines of a multi-line text.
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
        // The terms are "a " and " b", with their blanks. "ab" contains neither, while "a b"
        // contains both.
        QTest::newRow("spaces count") << "a && b" << false << "ab" << false;
        QTest::newRow("spaces match") << "a && b" << false << "a b" << true;
        // A lone "!" excludes the empty text, which occurs in every line, so no line matches, not
        // even an empty one.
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
        // Each row makes its own searcher, so no state is carried from one row to the next.
        QCOMPARE(Searcher_Boolean(query, exact).findTermsInLine(line), match);
    }

    // A term whose first non-blank character is "!" is a NOT term; every
    // other blank stays part of its term.
    void notTerms_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("match");
        QTest::newRow("a && !b, without b") << "a && !b" << false << "a x" << true;
        QTest::newRow("a && !b, with b") << "a && !b" << false << "a b" << false;
        QTest::newRow("a && !b, other case") << "a && !b" << false << "A X" << true;
        QTest::newRow("a && !b, b in other case") << "a && !b" << false << "A B" << false;
        // The first term keeps its trailing blank as "a ", which the line "a" does not contain.
        QTest::newRow("a && !b, the first term keeps its space") << "a && !b" << false << "a" << false;
        QTest::newRow("a&&!b, without b") << "a&&!b" << false << "a" << true;
        QTest::newRow("a&&!b, with b") << "a&&!b" << false << "ab" << false;
        QTest::newRow("a && b, spaced") << "a && b" << false << "a b" << true;
        QTest::newRow("a && b, joined") << "a && b" << false << "ab" << false;
        QTest::newRow("!b alone, without b") << "!b" << false << "a" << true;
        QTest::newRow("!b alone, with b") << "!b" << false << "abc" << false;
        // Blanks in front of the "!" are dropped, so the excluded text is still "b".
        QTest::newRow("more blanks before the bang") << "a &&   !b" << false << "a x" << true;
        QTest::newRow("more blanks before the bang, with b") << "a &&   !b" << false << "a b" << false;
        // A tab before the bang counts as a blank just like a space.
        QTest::newRow("tab before the bang") << "a &&\t!b" << false << "a b" << false;
        // The terms are "a ", "!b " and " c", so the line fails only if it holds "b" followed by a
        // blank. In "xb," the "b" is followed by a comma.
        QTest::newRow("blank after the term kept") << "a && !b && c" << false << "a xb, c" << true;
        QTest::newRow("blank after the term kept, with b ") << "a && !b && c" << false << "a b c" << false;
        // The blank after the bang belongs to the excluded text " b". "a xb" has no blank right
        // before its "b", so it matches.
        QTest::newRow("blank after the bang kept") << "a && ! b" << false << "a xb" << true;
        QTest::newRow("blank after the bang kept, with  b") << "a && ! b" << false << "a b" << false;
        // A "!" that is not the first non-blank character is ordinary text inside a plain term.
        QTest::newRow("bang inside a term is text") << "a && x!b" << false << "a x!b" << true;
        QTest::newRow("blanks and a bang exclude every line") << "a &&  !" << false << "a x" << false;
        // In exact mode the excluded "B" does not rule out a lower-case "b".
        QTest::newRow("exact, without B") << "A && !B" << true << "A b" << true;
        QTest::newRow("exact, with B") << "A && !B" << true << "A B" << false;
    }
    void notTerms()
    {
        QFETCH(QString, query);
        QFETCH(bool, exact);
        QFETCH(QString, line);
        QFETCH(bool, match);
        QCOMPARE(Searcher_Boolean(query, exact).findTermsInLine(line), match);
        // The first node matches none of the queries.
        auto root = build({"bB", line});
        // The tree searcher must agree with the per-line test. It must find exactly the second
        // node when the line matches and nothing when it doesn't. findAll returns the hits in tree
        // order.
        const std::vector<Node_Markable *> hits = TreeSearcher_Boolean(root.get(), query, exact).findAll();
        QCOMPARE(hits.size() == 1 && hits.front()->getText() == line, match);
    }

    // isNotTerm is true when the first non-blank character is "!". excludedText is what follows
    // that "!", with its trailing blanks kept, and it is empty for a term that is not a NOT term.
    void notTermApi_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("isNot");
        QTest::addColumn<QString>("excluded");
        QTest::newRow("bang first") << "!b" << true << "b";
        QTest::newRow("blank before") << " !b" << true << "b";
        // A tab before the bang is skipped like a space, but the blank after "b" stays in the
        // excluded text.
        QTest::newRow("blanks before and after") << " \t !b " << true << "b ";
        QTest::newRow("bang alone") << "!" << true << "";
        QTest::newRow("bang later") << "x!b" << false << "";
        QTest::newRow("blank") << "  " << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void notTermApi()
    {
        QFETCH(QString, term);
        QFETCH(bool, isNot);
        QFETCH(QString, excluded);
        QCOMPARE(Searcher_Boolean::isNotTerm(term), isNot);
        // excludedText's result is turned into a QString so it can be compared with the expected
        // text.
        QCOMPARE(Searcher_Boolean::excludedText(term).toString(), excluded);
    }

    // The terms a searcher compares: a NOT term from its "!" on.
    void comparedTerms_data()
    {
        // Without the exact flag the stored terms are lower-cased. A NOT term loses the blanks in
        // front of its "!" and keeps those after it. For example, "  \t!B  " becomes "!b  ".
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("a && !b") << "a && !b" << QStringList{"a ", "!b"};
        QTest::newRow("a&&!b") << "a&&!b" << QStringList{"a", "!b"};
        QTest::newRow("a && b") << "a && b" << QStringList{"a ", " b"};
        QTest::newRow("more blanks") << "A &&  \t!B  && c" << QStringList{"a ", "!b  ", " c"};
        QTest::newRow("bang later") << "a && x!b" << QStringList{"a ", " x!b"};
    }
    void comparedTerms()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, terms);
        const Searcher_Boolean searcher(query, false);
        QCOMPARE(searcher.terms(), terms);
        // In the stored terms, being a NOT term must be the same as starting with "!", so no blank
        // may be left in front of a bang.
        for (const QString &term : searcher.terms())
            QCOMPARE(Searcher_Boolean::isNotTerm(term), term.startsWith(QLatin1Char('!')));
    }

    void booleanTree()
    {
        // "old bank" is a child of "Bank account". It contains "bank" but is excluded by "!old".
        auto root = build({"Bank account", " old bank", "Bank [new]", "other"});
        TreeSearcher_Boolean searcher(root.get(), "bank&&!old", false);
        QCOMPARE(searcher.findNext()->getText(), QStringLiteral("Bank account"));
        // findAll continues after the hit already returned by findNext, so only "Bank [new]" is
        // left.
        const std::vector<Node_Markable *> rest = searcher.findAll();
        QCOMPARE(rest.size(), size_t(1));
        QCOMPARE(rest.front()->getText(), QStringLiteral("Bank [new]"));
        // findAll has used up the remaining hits, so findNext finds nothing more.
        QCOMPARE(searcher.findNext(), nullptr);

        TreeSearcher_Boolean all(root.get(), QString(), false);
        // An empty query has no terms and matches all four lines, but not the root.
        QCOMPARE(all.findAll().size(), size_t(4)); // never the root
        TreeSearcher_Boolean exact(root.get(), "bank", true);
        // In exact mode "bank" matches only the lower-case "old bank".
        QCOMPARE(exact.findAll().size(), size_t(1));
        // A null root gives no hit.
        QCOMPARE(TreeSearcher_Boolean(nullptr, "x", false).findNext(), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_Searchers)
#include "tst_Searchers.moc"
