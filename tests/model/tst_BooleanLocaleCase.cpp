#include "Searcher_Boolean.h"
#include "TreeSearcher.h"
#include "TreeSearcher_Boolean.h"
#include "TestTrees.h"

#include <QLocale>
#include <QtTest>

// The Boolean search lower-cases the query and every node text with the
// user's locale before it compares (it does not fold case the way
// Qt::CaseInsensitive does), unless exact matching is on.
class tst_BooleanLocaleCase : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void lowerCasedWithTheLocale_data();
    void lowerCasedWithTheLocale();
    void treeSearchUsesTheSameRule();
    void plainSearchUsesTheSameRule_data();
    void plainSearchUsesTheSameRule();
};

void tst_BooleanLocaleCase::lowerCasedWithTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("match");

    // "İ" lower-cases to "i" and a combining dot: the query "i" is in it.
    QTest::newRow("İ holds i") << "en_US" << "i" << "İstanbul" << false << true;
    QTest::newRow("İ as query") << "en_US" << "İ" << "istanbul" << false << false;
    // The long s is a small letter already: it stays itself.
    QTest::newRow("ſ is not s") << "en_US" << "s" << "ſ" << false << false;
    QTest::newRow("S is s") << "en_US" << "s" << "S" << false << true;
    // A capital sigma at the end of a word becomes the final sigma.
    QTest::newRow("final ΟΣ is not σ") << "en_US" << "σ" << "ΟΣ" << false << false;
    QTest::newRow("final ΟΣ is ος") << "en_US" << "ος" << "ΟΣ" << false << true;
    QTest::newRow("inner Σ is σ") << "en_US" << "σ" << "ΟΣΟ" << false << true;
    // The Turkish rules: "I" is the dotless "ı", "İ" the dotted "i".
    QTest::newRow("Turkish İ is i") << "tr_TR" << "İ" << "istanbul" << false << true;
    QTest::newRow("Turkish I is not i") << "tr_TR" << "I" << "iki" << false << false;
    QTest::newRow("Turkish I is ı") << "tr_TR" << "I" << "ılık" << false << true;
    QTest::newRow("not term") << "en_US" << "!ſ" << "S" << false << true;
    QTest::newRow("exact keeps case") << "en_US" << "İ" << "İ" << true << true;
    QTest::newRow("exact refuses other case") << "en_US" << "i" << "İ" << true << false;
}

void tst_BooleanLocaleCase::lowerCasedWithTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, query);
    QFETCH(QString, line);
    QFETCH(bool, exact);
    QFETCH(bool, match);

    QLocale::setDefault(QLocale(locale));
    QCOMPARE(Searcher_Boolean(query, exact).findTermsInLine(line), match);
}

void tst_BooleanLocaleCase::treeSearchUsesTheSameRule()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const auto root = TestTrees::build({"ſun", "Sun", "ΚΟΣ: word", "İzmir"});
    QStringList hits;
    for (const Node_Markable *node : TreeSearcher_Boolean(root.get(), "s", false).findAll())
        hits << node->getText();
    QCOMPARE(hits, QStringList{"Sun"});
    hits.clear();
    for (const Node_Markable *node : TreeSearcher_Boolean(root.get(), "ος:&&i", false).findAll())
        hits << node->getText();
    QCOMPARE(hits, QStringList{});
    hits.clear();
    for (const Node_Markable *node : TreeSearcher_Boolean(root.get(), "ος:", false).findAll())
        hits << node->getText();
    QCOMPARE(hits, QStringList{"ΚΟΣ: word"});
}

// The plain search (the search box) ignores case by the same rule: a text
// finds a node exactly where the Boolean search finds it with that text.
void tst_BooleanLocaleCase::plainSearchUsesTheSameRule_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("match");

    QTest::newRow("i in İstanbul") << "en_US" << "i" << "İstanbul" << true;
    QTest::newRow("ſ is not s") << "en_US" << "ſ" << "Dose" << false;
    QTest::newRow("s is not ſ") << "en_US" << "s" << "ſun" << false;
    QTest::newRow("ASCII, any case") << "en_US" << "PHONE" << "Home: phone 555" << true;
    QTest::newRow("final ΟΣ is ος") << "en_US" << "ος" << "ΚΟΣ" << true;
    QTest::newRow("final ΟΣ is not σ") << "en_US" << "σ" << "ΚΟΣ" << false;
    QTest::newRow("Turkish ı in ILIK") << "tr_TR" << "ı" << "ILIK" << true;
    QTest::newRow("Turkish i not in ILIK") << "tr_TR" << "i" << "ILIK" << false;
    QTest::newRow("Turkish I in ılık") << "tr_TR" << "I" << "ılık" << true;
    QTest::newRow("Turkish ASCII elsewhere") << "tr_TR" << "DOSE" << "Dose" << true;
    QTest::newRow("ı not in ILIK") << "en_US" << "ı" << "ILIK" << false;
}

void tst_BooleanLocaleCase::plainSearchUsesTheSameRule()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, node);
    QFETCH(bool, match);

    QLocale::setDefault(QLocale(locale));
    const auto root = TestTrees::build({node});
    const Node_Markable *found = TreeSearcher(root.get()).searchNew(text);
    QCOMPARE(found != nullptr, match);
    QCOMPARE(Searcher_Boolean(text, false).findTermsInLine(node), match);
}

QTEST_MAIN(tst_BooleanLocaleCase)
#include "tst_BooleanLocaleCase.moc"
