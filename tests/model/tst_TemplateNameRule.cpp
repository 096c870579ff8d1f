/*
 * Data-driven Qt tests for TemplateNameRule and PrintableText. Each _data slot fills a table of
 * rows, and its matching slot runs once per row: it fetches the columns by name and compares the
 * real answer with the expected one. rule checks the yes/no verdict on candidate names. refusal
 * checks which reason a name is turned down for and that this agrees with that verdict. printable
 * checks how text is escaped for display.
 */
#include "PrintableText.h"
#include "TemplateNameRule.h"

#include <QtTest>

class tst_TemplateNameRule : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void refusal_data();
    void refusal();
    void printable_data();
    void printable();
};

void tst_TemplateNameRule::rule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");

    QTest::newRow("plain") << "Notes" << true;
    QTest::newRow("spaces inside") << "My notes" << true;
    QTest::newRow("dots inside") << "v1.2 notes" << true;
    QTest::newRow("leading dot") << ".hidden" << true;
    // Only a lone dot and a double dot are refused; a leading dot or three dots still pass.
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("non-ASCII") << "Café – ünïcode 日本" << true;
    QTest::newRow("colon") << "a:b" << true;
    QTest::newRow("non-BMP") << QStringLiteral("notes \U0001F600") << true;

    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " \t " << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("leading slash") << "/etc/passwd" << false;
    QTest::newRow("up") << "../x" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // A C string literal ends at its first NUL, so the NUL is appended as a QChar to keep it
    // inside the name.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(u'\0') << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "a\nb" << false;
    QTest::newRow("carriage return") << "a\rb" << false;
    QTest::newRow("delete") << QStringLiteral("a") + QChar(0x7f) << false;
    // Controls beyond ASCII count too: 0x7f and 0x85 are refused just like tab or line feed.
    QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x85) << false;
}

void tst_TemplateNameRule::rule()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(TemplateNameRule::isUsableName(name), usable);
}

using Refusal = TemplateNameRule::Refusal;

void tst_TemplateNameRule::refusal_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Refusal>("refusal");

    QTest::newRow("plain") << "Notes" << Refusal::None;
    QTest::newRow("blank") << " " << Refusal::Blank;
    QTest::newRow("dot dot") << ".." << Refusal::Dots;
    QTest::newRow("slash") << "a/b" << Refusal::Slash;
    // A backslash gets the same refusal as a forward slash.
    QTest::newRow("backslash") << "a\\b" << Refusal::Slash;
    // When a name breaks two rules, Slash is reported rather than Control.
    QTest::newRow("slash and tab") << "a\t/b" << Refusal::Slash;
    QTest::newRow("tab") << "a\tb" << Refusal::Control;
    // Accepted, and shown escaped wherever a message names it.
    QTest::newRow("right-to-left override") << QStringLiteral("a\u202Eb") << Refusal::None;
}

void tst_TemplateNameRule::refusal()
{
    QFETCH(QString, name);
    QFETCH(Refusal, refusal);
    QCOMPARE(TemplateNameRule::refusal(name), refusal);
    // Ties the two calls together: a name is usable exactly when its refusal is None.
    QCOMPARE(TemplateNameRule::isUsableName(name), refusal == Refusal::None);
}

// How a name or a path shows in a message, a title or a log line.
void tst_TemplateNameRule::printable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "/home/u/Notes.txt" << "/home/u/Notes.txt";
    QTest::newRow("blanks inside") << "my notes" << "my notes";
    QTest::newRow("blanks at the ends") << " a\t" << "\\u0020a\\u0009";
    QTest::newRow("line feed") << "a\nb" << "a\\u000ab";
    QTest::newRow("DEL and C1") << QStringLiteral("a\u007f\u0085") << "a\\u007f\\u0085";
    QTest::newRow("RLM and RLO") << QStringLiteral("RTL\u200F\u202Etxt.x") << "RTL\\u200f\\u202etxt.x";
    QTest::newRow("isolates") << QStringLiteral("\u2066a\u2069") << "\\u2066a\\u2069";
    QTest::newRow("zero width") << QStringLiteral("a\u200Bb\u2060c") << "a\\u200bb\\u2060c";
    QTest::newRow("Arabic letter mark") << QStringLiteral("a\u061C") << "a\\u061c";
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFa") << "\\ufeffa";
    QTest::newRow("soft hyphen") << QStringLiteral("a\u00ADb") << "a\\u00adb";
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u2028b";
    // Characters beyond the basic plane are written as \U with eight hex digits.
    QTest::newRow("tag character") << QStringLiteral("a\U000E0041") << "a\\U000e0041";
    // A lone surrogate cannot form a character, so it is escaped as its single code unit.
    QTest::newRow("stray surrogate") << QString(QChar(0xD800)) << "\\ud800";
    // Letters from any script, including right-to-left letters and emoji, pass unchanged; only
    // invisible, control or direction-changing characters are escaped.
    QTest::newRow("letters kept") << QStringLiteral("Café \u05D0\u0628 \U0001F600")
                                  << QStringLiteral("Café \u05D0\u0628 \U0001F600");
}

void tst_TemplateNameRule::printable()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(PrintableText::of(text), shown);
}

// Runs every slot without a GUI application; the moc include after it is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_TemplateNameRule)
#include "tst_TemplateNameRule.moc"
