/*
 * Tests the substitution of token values with the clock and the default locale pinned. DateMaker
 * formats a fixed moment, and SubstitutionTokens lists the tokens and finds them in text. Getter
 * is a shared registry that maps a token to its value, with an optional provider for the file
 * name. Substituter replaces text, and CommentSubstituter writes token values into the comment
 * part of a node's text. initTestCase must run first, because the expected date and time are
 * computed from the same moment and locale, and cleanupTestCase undoes both settings.
 */
#include "CommentSubstituter.h"
#include "DateMaker.h"
#include "Getter.h"
#include "Provider_FileName.h"
#include "Substituter.h"
#include "SubstitutionTokens.h"

#include <QLocale>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The fixed moment returned by the injected clock, so every "now" in these tests is the same local
// date and time.
const QDateTime fixedMoment()
{
    return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
}

} // namespace

// Dates, the token registry and writing token values into a node.
class tst_Substitution : public QObject
{
    Q_OBJECT

private:
    // The expected long date, computed with the US English locale in initTestCase. In the data
    // rows it replaces the placeholder "%D".
    QString m_date;
    // The expected short time, which replaces the placeholder "%T" in the data rows.
    QString m_time;

private slots:
    void initTestCase()
    {
        // DateMaker follows the default locale, as the German date later in dates shows, so the
        // expected strings depend on this setting.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Replaces DateMaker's time source, so the date and time tokens always give the fixed
        // moment.
        DateMaker::setClock([] { return fixedMoment(); });
        const QLocale locale(QLocale::English, QLocale::UnitedStates);
        m_date = locale.toString(QDate(2025, 3, 7), QLocale::LongFormat);
        m_time = locale.toString(QTime(14, 5, 9), QLocale::ShortFormat);
    }
    void cleanupTestCase()
    {
        // Clears the injected clock so code run later is not pinned to the fixed moment.
        DateMaker::setClock(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    void dates()
    {
        const DateMaker maker;
        // The sortable date is yyyy_MM_dd with zero padding. The time of day does not change it:
        // 23:59 on 1999-12-31 still gives "1999_12_31".
        QCOMPARE(maker.makeSortableDate(QDateTime(QDate(2025, 3, 7), QTime(0, 0))),
                 QStringLiteral("2025_03_07"));
        QCOMPARE(maker.makeSortableDate(QDateTime(QDate(1999, 12, 31), QTime(23, 59))),
                 QStringLiteral("1999_12_31"));
        // Without an argument the sortable date comes from the injected clock.
        QCOMPARE(maker.makeSortableDate(), QStringLiteral("2025_03_07"));
        QCOMPARE(maker.makeDate(), m_date);
        QVERIFY(m_date.contains("March") && m_date.contains("2025"));
        QCOMPARE(maker.makeTime(), m_time);
        QVERIFY(m_time.contains("2:05"));
        const QString dateTime = maker.makeDateTime();
        // makeDateTime combines the short date and the short time of the locale.
        QVERIFY(dateTime.contains("3/7/25"));
        QVERIFY(dateTime.contains("2:05"));

        // Changing the default locale changes the long date, so the locale is read at each call,
        // not stored in the maker.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(maker.makeDate().contains(QString::fromUtf8("M\xC3\xA4rz")));
        QCOMPARE(maker.makeSortableDate(), QStringLiteral("2025_03_07"));
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        // The sortable date keeps its fixed form with ASCII digits whatever the default locale.
        QCOMPARE(maker.makeSortableDate(), QStringLiteral("2025_03_07"));
        // Puts the default locale back so later slots see the same strings as m_date and m_time.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void tokens()
    {
        // The token list has a fixed order and holds exactly six tokens.
        QCOMPARE(SubstitutionTokens::tokens(),
                 (QStringList{"<date>", "<time>", "<start_time>", "<start_date>", "<filename>",
                              "<sortable_date>"}));
        QVERIFY(SubstitutionTokens::isSubstitutionToken("<date>"));
        // isSubstitutionToken is exact: it does not ignore case or trim blanks, unlike Getter::get
        // below.
        QVERIFY(!SubstitutionTokens::isSubstitutionToken("<DATE>"));
        QVERIFY(!SubstitutionTokens::isSubstitutionToken(" <date>"));
        QCOMPARE(SubstitutionTokens::SORTABLE_DATE, QStringLiteral("<sortable_date>"));
    }

    void registry()
    {
        const Getter &getter = Getter::getInstance();
        // getInstance returns the same object on every call.
        QCOMPARE(&getter, &Getter::getInstance());
        QCOMPARE(getter.get("<date>"), std::optional<QString>(m_date));
        // A lookup trims blanks and tabs and ignores case, so " <DATE>\t" finds the date.
        QCOMPARE(getter.get(" <DATE>\t"), std::optional<QString>(m_date));
        QCOMPARE(getter.get("<time>"), std::optional<QString>(m_time));
        QCOMPARE(getter.get("<sortable_date>"), std::optional<QString>("2025_03_07"));
        // Start time and start date have no value in this setup, and the file name has none until
        // a provider is set.
        QCOMPARE(getter.get("<start_time>"), std::nullopt);
        QCOMPARE(getter.get("<start_date>"), std::nullopt);
        QCOMPARE(getter.get("<filename>"), std::nullopt);
        QCOMPARE(getter.get("<nope>"), std::nullopt);
        QCOMPARE(getter.get("   "), std::nullopt);
    }

    void registryFromThreads()
    {
        // An atomic counter, so the increments from sixteen threads don't race. All 800 lookups
        // must see the right value.
        std::atomic<int> good{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 16; ++i) {
            threads.emplace_back([&good] {
                for (int j = 0; j < 50; ++j) {
                    if (Getter::getInstance().get("<sortable_date>") == QStringLiteral("2025_03_07"))
                        ++good;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(good.load(), 16 * 50);
    }

    void provider()
    {
        // A local provider whose record string is "rec".
        struct Name final : Provider_FileName
        {
            QString getRecordString() const override { return QStringLiteral("rec"); }
        };
        Getter::getInstance().setFileNameProvider(std::make_shared<Name>());
        QCOMPARE(Getter::getInstance().get("<filename>"), std::optional<QString>("rec"));
        // Setting a null provider removes it, and the file-name token again has no value.
        Getter::getInstance().setFileNameProvider(nullptr);
        QCOMPARE(Getter::getInstance().get("<filename>"), std::nullopt);
    }

    void substituter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        // Every occurrence is replaced, not only the first.
        QTest::newRow("all") << "a<d>b<d>" << "<d>" << "X" << "aXbX";
        QTest::newRow("none") << "abc" << "<d>" << "X" << "abc";
        QTest::newRow("same") << "<d>" << "<d>" << "<d>" << "<d>";
        // A value holding its own token must not loop.
        QTest::newRow("value holds target") << "<d>-<d>" << "<d>" << "[<d>]" << "[<d>]-[<d>]";
        // An empty target leaves the text as it is rather than inserting at every position.
        QTest::newRow("empty target") << "abc" << "" << "X" << "abc";
        QTest::newRow("empty replacement") << "a<d>b" << "<d>" << "" << "ab";
        QTest::newRow("adjacent") << "<d><d>" << "<d>" << "1" << "11";
    }
    void substituter()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QCOMPARE(Substituter().substitute(text, target, replacement), result);
    }

    void tokenOccurs_data()
    {
        // occursIn is true only when a registered token, with exactly the same case, stands
        // between "<" and ">". The token need not have a value, as "<filename>" shows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("occurs");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no angle bracket") << "Today: date" << false;
        QTest::newRow("other chunk") << "a <b> c" << false;
        QTest::newRow("date") << "Today: <date>" << true;
        QTest::newRow("in the label") << "a <date>: b" << true;
        // A second "<" starts a new candidate, so the token after it is still found.
        QTest::newRow("restart") << "x <<sortable_date>" << true;
        QTest::newRow("unclosed") << "x <date" << false;
        QTest::newRow("upper case") << "x <DATE>" << false;
        QTest::newRow("no value") << "x <filename>" << true;
        QTest::newRow("at the end") << "x <time>" << true;
        // A thousand unmatched "<" in front must not hide the token that follows them.
        QTest::newRow("last of many") << QString(1000, u'<') + "<start_time>" << true;
    }
    void tokenOccurs()
    {
        QFETCH(QString, text);
        QFETCH(bool, occurs);
        QCOMPARE(SubstitutionTokens::occursIn(text), occurs);
    }

    void changeOneNode_data()
    {
        // Only tokens in the comment part take values: that is the text after ": " or inside
        // "[...]", and the label before it is left alone. Tokens with no value stay as written.
        // changed reports whether any value was written.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("changed");
        QTest::newRow("colon date") << "Today: <date>" << "Today: %D" << true;
        QTest::newRow("bracket sortable") << "Stamp [<sortable_date>]" << "Stamp [2025_03_07]" << true;
        // A comment that took a value is trimmed; nothing outside it changes.
        QTest::newRow("blanks in brackets trimmed") << "Log [ at <time> ]" << "Log [at %T]" << true;
        QTest::newRow("date alone in spaced brackets") << "T5 [ <date> ]" << "T5 [%D]" << true;
        QTest::newRow("trimmed, tail kept") << "S [ <time> ] tail" << "S [%T] tail" << true;
        // The trim reaches across the line break to the "]", and the tail and following lines are
        // kept.
        QTest::newRow("trimmed, lines after the bracket kept")
            << "a [ <date>\n] tail\nB\n C" << "a [%D] tail\nB\n C" << true;
        QTest::newRow("line breaks around trimmed") << "M [\n <sortable_date> \n]" << "M [2025_03_07]" << true;
        QTest::newRow("tab and blanks trimmed") << "L [\t<time>  ]" << "L [%T]" << true;
        // The no-break space is not trimmed, so it stays in front of the date.
        QTest::newRow("no-break space is no blank") << QString::fromUtf8("N [\u00A0<date>]") << QString::fromUtf8("N [\u00A0%D]") << true;
        // A colon comment is not trimmed, even after taking a value.
        QTest::newRow("blanks after the colon kept") << "Log:   <time>" << "Log:   %T" << true;
        QTest::newRow("no comment") << "<date>" << "<date>" << false;
        QTest::newRow("token in label") << "a <date>: b" << "a <date>: b" << false;
        QTest::newRow("no values") << "Note: <start_date> <filename>" << "Note: <start_date> <filename>"
                                   << false;
        QTest::newRow("mixed") << "Note: <date> <filename>" << "Note: %D <filename>" << true;
        QTest::newRow("upper case") << "Note: <DATE>" << "Note: <DATE>" << false;
        QTest::newRow("spaced") << "Note: < date >" << "Note: < date >" << false;
        QTest::newRow("unclosed") << "Note: <date" << "Note: <date" << false;
        // The extra "<" stays as text, and the token right after it is replaced.
        QTest::newRow("restart") << "Note: <<date>" << "Note: <%D" << true;
        QTest::newRow("twice") << "Note: <date> and <date>" << "Note: %D and %D" << true;
        // A bracket comment that took no value is left untrimmed.
        QTest::newRow("untrimmed kept") << "N [ x ]" << "N [ x ]" << false;
        QTest::newRow("tail kept") << "S [<time>] tail" << "S [%T] tail" << true;
        QTest::newRow("tail and lines kept") << "a [<date>] tail\nB\n C" << "a [%D] tail\nB\n C" << true;
        // The "<date>" in the label is kept, while the one in the bracket is replaced and trimmed.
        QTest::newRow("label kept") << "a  <date> [ <date>]" << "a  <date> [%D]" << true;
        // The colon comes first, so the whole rest of the line is the comment and the "[x]" in it
        // is kept.
        QTest::newRow("colon comment with brackets") << "N: <date> [x] y" << "N: %D [x] y" << true;
        QTest::newRow("multi-line") << "M [a\n<sortable_date>\nb]" << "M [a\n2025_03_07\nb]" << true;
    }
    void changeOneNode()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(bool, changed);
        // The placeholders are replaced with the strings computed for this locale, because the
        // real date and time text depends on it.
        result.replace("%D", m_date).replace("%T", m_time);
        Node_Markable node("x");
        node.setText(text);
        CommentSubstituter substituter;
        substituter.changeOneNode(&node);
        QCOMPARE(node.getText(), result);
        QCOMPARE(substituter.didChange(), changed);
        // A second showing changes nothing more.
        substituter.changeOneNode(&node);
        QCOMPARE(node.getText(), result);
        QVERIFY(!substituter.didChange());
        // A null node is expected to be accepted with no effect.
        substituter.changeOneNode(nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_Substitution)
#include "tst_Substitution.moc"
