/*
 * Tests the password generator window: what generated passwords hold for each set of options, the
 * option check before generating, the split of text into code points, how options and window
 * bounds are restored from and saved to Prefs keys under "pw.", and how a password becomes a
 * Template node. Each test builds a SatellitesFixture before its generator, mostly with a seeded
 * QRandomGenerator so results repeat. Stored options take effect when the generator is
 * constructed, so Prefs is filled first. Adding a password hands node text to the callback given
 * to the constructor, and the tests expect no call without a selected Template or a shown
 * password.
 */
#include "PasswordGenerator.h"
#include "SatellitesFixture.h"

#include "LabelHandler.h"
#include "ListLoaderUTF8.h"
#include "Normalizer.h"
#include "Prefs.h"
#include "Button_Tiny.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TestTrees.h"
#include "TreeModel_Empty.h"
#include "TextField_Limited.h"
#include "TextField_Lower.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"
#include "TreeMaker.h"
#include "Trim.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QRandomGenerator>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// Options for one row: class ticks and own texts, the length, and the chosen digit and special
// list entries; the defaults match what a fresh generator is expected to show.
struct Recipe
{
    bool upper = true, lower = true, numbers = true, special = true;
    // properties() reads a blank upper, lower or numbers text as that class's default alphabet;
    // specials have no fallback, so their text starts filled.
    QString upperText, lowerText, numbersText, specialText = QStringLiteral("!@#$");
    int length = 10;
    QString digits;         // entry of the digits list ("" = none wanted)
    QString specials = "1"; // entry of the special-characters list
};

// The lists are set by the index findText returns, so an entry not in a list gives -1 and leaves
// no entry chosen.
void apply(PasswordGenerator &generator, const Recipe &recipe)
{
    generator.checkboxUpper()->setChecked(recipe.upper);
    generator.checkboxLower()->setChecked(recipe.lower);
    generator.checkboxNumbers()->setChecked(recipe.numbers);
    generator.checkboxSpecial()->setChecked(recipe.special);
    generator.textfieldUpper()->setText(recipe.upperText);
    generator.textfieldLower()->setText(recipe.lowerText);
    generator.textfieldNumbers()->setText(recipe.numbersText);
    generator.textfieldSpecial()->setText(recipe.specialText);
    generator.comboLength()->setCurrentText(QString::number(recipe.length));
    generator.comboNumbers()->setCurrentIndex(generator.comboNumbers()->findText(recipe.digits));
    generator.comboSpecial()->setCurrentIndex(generator.comboSpecial()->findText(recipe.specials));
}

// Surrogate pairs become one entry: "a\U0001F600" is 3 UTF-16 units but 2 entries.
QList<char32_t> codePointsOf(const QString &text)
{
    QList<char32_t> list;
    for (const char32_t c : text.toUcs4())
        list << c;
    return list;
}

QSet<char32_t> setOf(const QString &text)
{
    QSet<char32_t> set;
    for (const char32_t c : text.toUcs4())
        set.insert(c);
    return set;
}

// Goes by Unicode category, so a digit counts whichever class supplied it.
bool isDigit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

const QString UPPER = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString LOWER = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString DIGITS = QStringLiteral("0123456789");

} // namespace

// Lets QTest::addColumn<Recipe> and QFETCH carry a Recipe.
Q_DECLARE_METATYPE(Recipe)

class tst_PasswordGenerator : public QObject
{
    Q_OBJECT

private slots:
    void defaultsGenerateShowAndCopy();
    void properties_data();
    void properties();
    void longPasswordShownAndCopiedWhole();
    void codePoints_data();
    void codePoints();
    void validation_data();
    void validation();
    void optionRestore_data();
    void optionRestore();
    void boundsAndOptionsSavedOnClose();
    void boundsFallBack();
    void hugeStoredSizeFitsTheScreen();
    void addWithNothingSelected();
    void addDoesNothingWithoutTemplateOrPassword();
    void nodeTextReadsBack_data();
    void nodeTextReadsBack();
    void labelWithoutFormKeepsPasswordSecret();
    void systemGeneratorByDefault();
};

// Fresh defaults, then one click: 10 characters from the default alphabets, at least one special,
// shown in a read-only field and copied to the clipboard.
void tst_PasswordGenerator::defaultsGenerateShowAndCopy()
{
    SatellitesFixture world;
    QRandomGenerator random(7);
    PasswordGenerator generator(nullptr, {}, random);
    QVERIFY(generator.checkboxUpper()->isChecked() && generator.checkboxLower()->isChecked()
            && generator.checkboxNumbers()->isChecked() && generator.checkboxSpecial()->isChecked());
    QCOMPARE(generator.comboLength()->currentText(), QStringLiteral("10"));
    QCOMPARE(generator.comboNumbers()->currentText(), QString());
    QCOMPARE(generator.comboSpecial()->currentText(), QStringLiteral("1"));
    QCOMPARE(generator.textfieldSpecial()->text(), QStringLiteral("!@#$"));

    QTest::mouseClick(generator.buttonGenerate(), Qt::LeftButton);
    const QString password = generator.textfieldGenerate()->text();
    // UTF-16 units equal code points here because every default character lies in the BMP.
    QCOMPARE(password.size(), 10);
    const QSet<char32_t> allowed = setOf(UPPER + LOWER + DIGITS + "!@#$");
    int specials = 0;
    for (const char32_t c : codePointsOf(password)) {
        QVERIFY(allowed.contains(c));
        specials += setOf("!@#$").contains(c);
    }
    QVERIFY(specials >= 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), password);
    QVERIFY(generator.textfieldGenerate()->isReadOnly());
}

// Every row restarts from Recipe() and changes only the fields it sets.
void tst_PasswordGenerator::properties_data()
{
    QTest::addColumn<Recipe>("recipe");
    Recipe r;
    QTest::newRow("defaults") << r;
    r = Recipe();
    r.length = 5;
    r.digits = "3";
    QTest::newRow("length 5 with 3 digits") << r;
    r = Recipe();
    // Length 10 with 32 digits wanted: every character must be a digit, and min(1, 10 − 10) = 0
    // specials are required.
    r.digits = "32";
    QTest::newRow("more digits wanted than the length") << r;
    r = Recipe();
    r.upper = true;
    r.lower = r.numbers = r.special = false;
    r.upperText = "XYZ";
    r.length = 20;
    QTest::newRow("capitals XYZ only") << r;
    r = Recipe();
    r.upperText = "QW";
    r.lowerText = "zx";
    r.numbersText = "7";
    r.specialText = "%^";
    r.length = 30;
    r.digits = "5";
    r.specials = "5";
    QTest::newRow("own set in every class") << r;
    r = Recipe();
    r.upper = r.lower = r.numbers = false;
    r.specialText = "x y";
    // At length 1 the one character is both ends, so it must be x or y, never the blank.
    for (int length : {1, 2, 3, 9}) {
        r.length = length;
        r.specials = "2";
        QTest::addRow("specials with a blank, length %d", length) << r;
    }
    r = Recipe();
    r.upper = r.numbers = false;
    r.specialText = QStringLiteral("\U0001F600 \U0001F389");
    r.length = 12;
    r.specials = "6";
    QTest::newRow("non-BMP specials") << r;
    r = Recipe();
    r.length = 99;
    r.digits = "32";
    r.specials = "32";
    QTest::newRow("longest") << r;
    r = Recipe();
    // numbers is unticked, so properties() wants no digits and the "4" entry must have no effect.
    r.numbers = false;
    r.digits = "4";
    QTest::newRow("digits wanted but not ticked") << r;
}

// 300 passwords per row, each checked for valid UTF-16, exact length in code points, no blank at
// either end, characters only from ticked classes, and enough digits and specials; over all runs
// each ticked class must appear.
void tst_PasswordGenerator::properties()
{
    QFETCH(Recipe, recipe);
    SatellitesFixture world;
    QRandomGenerator random(20240611);
    PasswordGenerator generator(nullptr, {}, random);
    apply(generator, recipe);
    QVERIFY(generator.verifyFields());

    // Blank or whitespace-only text means the default alphabet, else the trimmed text is the
    // class; specials take their trimmed text directly, since blank specials fail validation.
    auto own = [](const QString &text, const QString &fallback) {
        return Trim::trim(text).isEmpty() ? fallback : Trim::trim(text);
    };
    const QSet<char32_t> upper = recipe.upper ? setOf(own(recipe.upperText, UPPER)) : QSet<char32_t>();
    const QSet<char32_t> lower = recipe.lower ? setOf(own(recipe.lowerText, LOWER)) : QSet<char32_t>();
    const QSet<char32_t> digits = recipe.numbers ? setOf(own(recipe.numbersText, DIGITS)) : QSet<char32_t>();
    const QSet<char32_t> specials = recipe.special ? setOf(Trim::trim(recipe.specialText)) : QSet<char32_t>();
    // toInt of "" is 0, so the default digit entry wants none; an unticked class wants none
    // whatever its entry.
    const int wantedDigits = recipe.numbers ? recipe.digits.toInt() : 0;
    const int wantedSpecials = recipe.special ? recipe.specials.toInt() : 0;

    QSet<char32_t> seen;
    for (int run = 0; run < 300; ++run) {
        const QString password = generator.constructFinalPassword(recipe.length);
        QVERIFY(QStringView(password).isValidUtf16());
        const QList<char32_t> chars = codePointsOf(password);
        QCOMPARE(chars.size(), recipe.length);
        QVERIFY2(!RandomString::isBlank(chars.front()) && !RandomString::isBlank(chars.back()),
                 qPrintable(password));
        int digitCount = 0;
        int specialCount = 0;
        for (const char32_t c : chars) {
            QVERIFY2(upper.contains(c) || lower.contains(c) || digits.contains(c) || specials.contains(c),
                     qPrintable(password));
            digitCount += isDigit(c);
            specialCount += specials.contains(c);
            seen.insert(c);
        }
        QVERIFY2(digitCount >= qMin(wantedDigits, recipe.length), qPrintable(password));
        // Specials need only fit in what the digits leave: at length 5 with 3 digits wanted, a
        // password with 4 digits has room 1, so one special is still due; with no digits wanted
        // the whole length is room.
        const int room = wantedDigits > 0 ? recipe.length - digitCount : recipe.length;
        QVERIFY2(specialCount >= qMin(wantedSpecials, room), qPrintable(password));
    }
    // Every ticked class turns up over the runs (all digits leave no room).
    const bool allDigits = wantedDigits >= recipe.length;
    // Digits are checked apart below, as they show up even when they fill the password; an empty
    // set marks an unticked class.
    for (const QSet<char32_t> *set : {&upper, &lower, &specials})
        if (!set->isEmpty() && !allDigits)
            QVERIFY(set->intersects(seen));
    if (!digits.isEmpty())
        QVERIFY(digits.intersects(seen));
}

// 99 non-BMP characters make 198 UTF-16 units; the field and the clipboard must keep them all with
// no pair cut.
void tst_PasswordGenerator::longPasswordShownAndCopiedWhole()
{
    SatellitesFixture world;
    QRandomGenerator random(99);
    PasswordGenerator generator(nullptr, {}, random);
    Recipe recipe;
    recipe.upper = recipe.lower = recipe.numbers = false;
    recipe.specialText = QStringLiteral("\U0001F600\U0001F389");
    recipe.length = 99;
    apply(generator, recipe);
    generator.generatePassword();
    const QString shown = generator.textfieldGenerate()->text();
    QCOMPARE(shown.toUcs4().size(), 99);
    QVERIFY(QStringView(shown).isValidUtf16());
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
}

// Whole non-BMP characters and inner blanks survive the round trip; lone surrogates, CR, LF and
// NUL are dropped.
void tst_PasswordGenerator::codePoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain") << "ab" << "ab";
    QTest::newRow("non-BMP whole") << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F600b");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + "a" << "a";
    QTest::newRow("lone low surrogate") << "a" + QString(QChar(0xDE00)) << "a";
    QTest::newRow("line breaks") << "a\r\nb" << "ab";
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") << "ab";
    QTest::newRow("inner blank kept") << "a b" << "a b";
}

void tst_PasswordGenerator::codePoints()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(RandomString::fromCodePoints(RandomString::toCodePoints(text)), kept);
}

// An empty message means the options pass. With no length and nothing ticked the length message
// wins, so length is checked first. Rows without a reset keep ticks and text from the row above.
void tst_PasswordGenerator::validation_data()
{
    QTest::addColumn<Recipe>("recipe");
    QTest::addColumn<bool>("noLength");
    QTest::addColumn<QString>("message");
    Recipe r;
    QTest::newRow("no length") << r << true << "Need total length of password";
    r.upper = r.lower = r.numbers = r.special = false;
    QTest::newRow("no length before no class") << r << true << "Need total length of password";
    QTest::newRow("no class") << r << false << "Select at least one checkbox";
    r = Recipe();
    r.specialText = "";
    QTest::newRow("empty specials") << r << false << "Add special characters you want included";
    r.specialText = "   ";
    QTest::newRow("blank specials") << r << false << "Add special characters you want included";
    r.special = false;
    QTest::newRow("blank specials not ticked") << r << false << "";
}

// The selected Template gives the generator a view to parent its message to. Field and clipboard
// are preset, so a failed check is seen to change neither and to raise exactly one escapable
// message window without title or button text.
void tst_PasswordGenerator::validation()
{
    QFETCH(Recipe, recipe);
    QFETCH(bool, noLength);
    QFETCH(QString, message);
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    QRandomGenerator random(3);
    PasswordGenerator generator(world.view(), {}, random);
    apply(generator, recipe);
    if (noLength)
        generator.comboLength()->setCurrentIndex(-1);
    generator.textfieldGenerate()->setText("previous");
    QGuiApplication::clipboard()->setText("before");

    generator.generatePassword();
    if (message.isEmpty()) {
        QCOMPARE(world.prompter().requests().size(), 0);
        QVERIFY(generator.textfieldGenerate()->text() != QStringLiteral("previous"));
        return;
    }
    QCOMPARE(world.prompter().requests().size(), 1);
    const ScriptedPrompter::Request request = world.prompter().last(ScriptedPrompter::Kind::MessageWindow);
    QCOMPARE(request.text, message);
    QVERIFY(request.escapable);
    QCOMPARE(request.title, QString());
    QCOMPARE(request.buttonText, QString());
    QCOMPARE(request.parent.data(), static_cast<QWidget *>(world.view()));
    QCOMPARE(generator.textfieldGenerate()->text(), QStringLiteral("previous"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// Each row stores settings, builds a generator and lists what its widgets should then show; all
// holds every check, list and special-text key at its default value, and most rows change single
// keys of it.
void tst_PasswordGenerator::optionRestore_data()
{
    using Map = QMap<QString, QString>;
    QTest::addColumn<Map>("stored");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("digits");  // "-" for no entry chosen
    QTest::addColumn<QString>("specials");
    QTest::addColumn<QString>("checks");  // upper, lower, numbers, special as 1/0
    QTest::addColumn<QStringList>("fields"); // upper, lower, numbers, special

    const Map all{{"pw.upper", "true"}, {"pw.lower", "true"}, {"pw.numbers", "true"}, {"pw.special", "true"},
                  {"pw.c.length", "10"}, {"pw.c.numbers", ""}, {"pw.c.special", "1"}, {"pw.t.special", "!@#$"}};
    // Of the check keys only pw.upper is stored, and the row expects the other three boxes
    // unticked; the class texts are taken as stored.
    QTest::newRow("stored values") << Map{{"pw.upper", "true"}, {"pw.c.length", "42"}, {"pw.c.numbers", "3"},
                                          {"pw.c.special", "2"}, {"pw.t.upper", "XYZ"}, {"pw.t.lower", "abc"},
                                          {"pw.t.numbers", "123"}, {"pw.t.special", "%&"}}
                                   << "42" << "3" << "2" << "1000" << QStringList{"XYZ", "abc", "123", "%&"};
    Map m = all;
    m["pw.c.length"] = "150";
    // 150 is not in the length list, so the list falls to its first entry, "1"; an empty value
    // below does the same, while a missing key gives 10.
    QTest::newRow("length 150 is no entry: the first") << m << "1" << "" << "1" << "1111"
                                                       << QStringList{"", "", "", "!@#$"};
    m = all;
    m.remove("pw.c.length");
    QTest::newRow("length missing: 10") << m << "10" << "" << "1" << "1111" << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.c.length"] = "";
    QTest::newRow("length empty: the first") << m << "1" << "" << "1" << "1111" << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.c.numbers"] = "40";
    m["pw.c.special"] = "x";
    // Values not in their list leave each list on its first entry, which the row expects to read
    // as empty text.
    QTest::newRow("lists keep the first entry") << m << "10" << "" << "" << "1111"
                                                << QStringList{"", "", "", "!@#$"};
    m = all;
    m.remove("pw.c.numbers");
    m.remove("pw.c.special");
    // With no key stored the lists have no entry at all, and the digit count then reads as 0.
    QTest::newRow("lists with no key: no entry") << m << "10" << "-" << "-" << "1111"
                                                 << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.upper"] = "TRUE";
    m["pw.lower"] = "yes";
    m["pw.numbers"] = "1";
    m["pw.special"] = "false";
    // Only exact values count: "TRUE", "yes" and "1" leave the default tick, while "false"
    // unticks.
    QTest::newRow("no check box exactly true: defaults") << m << "10" << "" << "1" << "1110"
                                                         << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.t.upper"] = "abc";
    m["pw.t.lower"] = "ABC";
    m["pw.t.numbers"] = "12a";
    m["pw.t.special"] = QString(40, QLatin1Char('%'));
    // Class texts that break their field's letters or digits are dropped whole; the 40 specials
    // are kept as their first 33.
    QTest::newRow("texts that break their field's rule") << m << "10" << "" << "1" << "1111"
                                                         << QStringList{"", "", "", QString(33, QLatin1Char('%'))};
    m = all;
    m["pw.t.upper"] = QString(34, QLatin1Char('A'));
    // 34 capitals are dropped whole, where the over-long specials above were cut.
    QTest::newRow("a class text too long") << m << "10" << "" << "1" << "1111" << QStringList{"", "", "", "!@#$"};
}

// "-" asks for no entry chosen, index -1; for the digit list getComboIntegerValue must then give
// 0.
void tst_PasswordGenerator::optionRestore()
{
    using Map = QMap<QString, QString>;
    QFETCH(Map, stored);
    QFETCH(QString, length);
    QFETCH(QString, digits);
    QFETCH(QString, specials);
    QFETCH(QString, checks);
    QFETCH(QStringList, fields);
    SatellitesFixture world;
    Prefs::setMap(stored);
    QRandomGenerator random(1);
    PasswordGenerator generator(nullptr, {}, random);
    QCOMPARE(generator.comboLength()->currentText(), length);
    if (digits == QLatin1String("-")) {
        QCOMPARE(generator.comboNumbers()->currentIndex(), -1);
        QCOMPARE(PasswordGenerator::getComboIntegerValue(generator.comboNumbers()), 0);
    } else {
        QCOMPARE(generator.comboNumbers()->currentText(), digits);
    }
    if (specials == QLatin1String("-"))
        QCOMPARE(generator.comboSpecial()->currentIndex(), -1);
    else
        QCOMPARE(generator.comboSpecial()->currentText(), specials);
    // QString::number of a bool gives "1" or "0", so the four ticks form a string such as "1110".
    const QString ticked = QString::number(generator.checkboxUpper()->isChecked())
                           + QString::number(generator.checkboxLower()->isChecked())
                           + QString::number(generator.checkboxNumbers()->isChecked())
                           + QString::number(generator.checkboxSpecial()->isChecked());
    QCOMPARE(ticked, checks);
    QCOMPARE(QStringList({generator.textfieldUpper()->text(), generator.textfieldLower()->text(),
                          generator.textfieldNumbers()->text(), generator.textfieldSpecial()->text()}),
             fields);
}

// Options and bounds changed while open must reach the settings file on close, and a generator
// built after reloading that file must reopen with them but with no password shown.
void tst_PasswordGenerator::boundsAndOptionsSavedOnClose()
{
    SatellitesFixture world;
    QRandomGenerator random(5);
    QString password;
    QSize preferred;
    {
        PasswordGenerator generator(nullptr, {}, random);
        // With no stored bounds it opens at (0, 0) at its size hint.
        QCOMPARE(generator.pos(), QPoint(0, 0));
        preferred = generator.sizeHint();
        QCOMPARE(generator.size(), preferred);
        generator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&generator));
        generator.generatePassword();
        password = generator.textfieldGenerate()->text();
        generator.move(30, 40);
        generator.resize(preferred.width() + 50, preferred.height() + 20);
        generator.checkboxSpecial()->setChecked(false);
        generator.comboLength()->setCurrentText("12");
        generator.textfieldLower()->setText("qrs");
        QVERIFY(generator.close());
        QVERIFY(!generator.isVisible());
    }
    const QString file = world.productPath("Data/Settings.txt");
    const QString saved = QString::fromUtf8(world.readFile(file));
    // The newlines around each key force a whole-line match, so a line "pw.x=300" would not pass
    // for "pw.x=30".
    QVERIFY(saved.contains("\npw.x=30\n") && saved.contains("\npw.y=40\n"));
    QVERIFY(saved.contains(QStringLiteral("\npw.width=%1\n").arg(preferred.width() + 50)));
    QVERIFY(saved.contains("\npw.special=false\n") && saved.contains("\npw.c.length=12\n"));
    QVERIFY(saved.contains("\npw.t.lower=qrs\n"));
    QVERIFY(!password.isEmpty());
    // The generated password must never be written to the settings file.
    QVERIFY(!saved.contains(password));

    // The next run opens where it was left.
    QVERIFY(Prefs::loadPrefsFromFile(file));
    PasswordGenerator again(nullptr, {}, random);
    QCOMPARE(again.pos(), QPoint(30, 40));
    QCOMPARE(again.size(), QSize(preferred.width() + 50, preferred.height() + 20));
    QVERIFY(!again.checkboxSpecial()->isChecked());
    QCOMPARE(again.comboLength()->currentText(), QStringLiteral("12"));
    QCOMPARE(again.textfieldLower()->text(), QStringLiteral("qrs"));
    QVERIFY(again.textfieldGenerate()->text().isEmpty());
}

// x "abc" does not parse and gives 0, y -20 is kept though negative, and a bad height with no
// width gives 400 by 200.
void tst_PasswordGenerator::boundsFallBack()
{
    SatellitesFixture world;
    Prefs::setMap(QMap<QString, QString>{{"pw.x", "abc"}, {"pw.y", "-20"}, {"pw.height", "x"}});
    QRandomGenerator random(5);
    PasswordGenerator generator(nullptr, {}, random);
    QCOMPARE(generator.pos(), QPoint(0, -20));
    QCOMPARE(generator.size(), QSize(400, 200));
}

// A width and height of INT_MAX must shrink to the primary screen's available area while the
// position stays; Prefs itself keeps the stored text.
void tst_PasswordGenerator::hugeStoredSizeFitsTheScreen()
{
    SatellitesFixture world;
    Prefs::setMap(QMap<QString, QString>{
        {"pw.x", "15"}, {"pw.y", "25"}, {"pw.width", "2147483647"}, {"pw.height", "2147483647"}});
    QRandomGenerator random(5);
    PasswordGenerator generator(nullptr, {}, random);
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    QCOMPARE(generator.pos(), QPoint(15, 25));
    QVERIFY(generator.width() <= area.width() && generator.height() <= area.height());
    // The stored values themselves stay.
    QCOMPARE(Prefs::get("pw.width"), std::optional<QString>("2147483647"));
}

// The file must show the password node after the existing nodes, the existing lines unchanged.
void tst_PasswordGenerator::addWithNothingSelected()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "First\n Child\n"));
    QVERIFY(world.selectTemplate("Notes"));
    QVERIFY(!world.view()->currentIndex().isValid());
    // handleAddChild with nothing selected: a last top-level node, saved.
    QStringList added;
    Template *view = world.view();
    auto addChild = [&added, view](const QString &text) {
        added << text;
        view->treeModel()->appendNode(view->getRoot(), std::make_unique<Node_Markable>(text));
        view->saveCurrentTree();
    };
    QRandomGenerator random(11);
    PasswordGenerator generator(view, addChild, random);
    generator.generatePassword();
    const QString password = generator.textfieldGenerate()->text();
    QTest::mouseClick(generator.buttonAdd(), Qt::LeftButton);
    // The default specials hold no '[', so the node text takes the colon form.
    QCOMPARE(added, QStringList{"Password: " + password});
    QCOMPARE(world.readFile(world.templatesFolder() + "/Notes.txt"),
             ("First\n Child\n\nPassword: " + password + "\n").toUtf8());
    // The same password may be added again.
    generator.addPassword();
    QCOMPARE(added.size(), 2);
}

void tst_PasswordGenerator::addDoesNothingWithoutTemplateOrPassword()
{
    SatellitesFixture world;
    int calls = 0;
    // Counts calls; the test expects none in any of the three cases.
    auto addChild = [&calls](const QString &) { ++calls; };
    QRandomGenerator random(11);
    // Without a view nothing is added, even after generating.
    PasswordGenerator noView(nullptr, addChild, random);
    noView.generatePassword();
    noView.addPassword();
    QCOMPARE(calls, 0);

    QVERIFY(world.writeTemplate("Notes", "n\n"));
    PasswordGenerator generator(world.view(), addChild, random);
    generator.generatePassword();
    generator.addPassword(); // no Template loaded
    QCOMPARE(calls, 0);
    QVERIFY(world.selectTemplate("Notes"));
    PasswordGenerator empty(world.view(), addChild, random);
    empty.addPassword(); // nothing generated yet
    QCOMPARE(calls, 0);
}

// Rows expect the colon form unless the password holds a '[' with no ']' after it, which gets
// brackets: "a[b" becomes "Password [a[b]" while "[ok]" stays "Password: [ok]".
void tst_PasswordGenerator::nodeTextReadsBack_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("nodeText");
    QTest::newRow("plain") << "Ab3$" << "Password: Ab3$";
    QTest::newRow("closing bracket only") << "a]b" << "Password: a]b";
    QTest::newRow("colon and blank") << "a: b" << "Password: a: b";
    QTest::newRow("opening bracket") << "a[b" << "Password [a[b]";
    QTest::newRow("bracket alone") << "[" << "Password [[]";
    QTest::newRow("ends with a bracket") << "ab[" << "Password [ab[]";
    QTest::newRow("both, reversed") << "x]y[z" << "Password [x]y[z]";
    QTest::newRow("colon before bracket") << "a: b[c" << "Password [a: b[c]";
    QTest::newRow("balanced") << "[ok]" << "Password: [ok]";
    QTest::newRow("non-BMP") << QStringLiteral("\U0001F600[") << QStringLiteral("Password [\U0001F600[]");
}

// value_or(QString()) lets an empty result stand for no node text. The text is then written
// between other nodes through Normalizer and TemplateSaveQueue, loaded and rebuilt, and the tree
// shape and the password read back must both match.
void tst_PasswordGenerator::nodeTextReadsBack()
{
    QFETCH(QString, password);
    QFETCH(QString, nodeText);
    SatellitesFixture world;
    QCOMPARE(PasswordGenerator::getNodeText(password).value_or(QString()), nodeText);

    // Written by the Template writer between other nodes, read back as a file.
    std::unique_ptr<Node_Markable> tree = TestTrees::build({"Before", " Child"});
    tree->add(std::make_unique<Node_Markable>(nodeText));
    tree->add(std::make_unique<Node_Markable>(QStringLiteral("After")))
        ->add(std::make_unique<Node_Markable>(QStringLiteral("Under")));
    const QString file = world.templatesFolder() + "/Round.txt";
    // The writer is given the Normalizer's output, not the raw tree.
    QVERIFY(TemplateSaveQueue::writeTemplate(file, Normalizer().normalize(tree.get())));
    const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
    QVERIFY(lines);
    std::unique_ptr<Node_Markable> read = TreeMaker().makeTreeFromList(QStringLiteral("Round.txt"), *lines);
    QCOMPARE(TestTrees::shape(read.get()), TestTrees::shape(tree.get()));
    // The password node is read back at index 1, after the first built node.
    const Node_Markable *node = read->childAt(1);
    QCOMPARE(node->getLabelOrComment(), password);
}

// Adding a password that holds '[' must fail without calling back, and the prompt and log must
// carry only the label text, never the password.
void tst_PasswordGenerator::labelWithoutFormKeepsPasswordSecret()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "First\n"));
    QVERIFY(world.selectTemplate("Notes"));
    // A translation whose label no node form keeps beside a "[" password.
    QVERIFY(world.home().writeFile(QStringLiteral("Brindlow/Data/Translations.txt"),
                                   "#### translations\nhg=Pass: word\n"));
    // Reset after the file is written and before the generator is built.
    LabelHandler::reset();
    QStringList added;
    PasswordGenerator generator(world.view(), [&added](const QString &text) { added << text; });
    // addPassword reads the shown field, so the text is set directly instead of generated.
    generator.textfieldGenerate()->setText(QStringLiteral("se[cret"));
    generator.addPassword();

    QVERIFY(added.isEmpty());
    QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Information).text,
             QStringLiteral("Can't save: Pass: word"));
    QCOMPARE(world.logTexts(), QStringList{QStringLiteral("Can't save: Pass: word")});
}

// No random source given: 20 passwords of 16 characters must all differ.
void tst_PasswordGenerator::systemGeneratorByDefault()
{
    SatellitesFixture world;
    PasswordGenerator generator(nullptr, {});
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(generator.constructFinalPassword(16));
    QCOMPARE(seen.size(), 20);
}

// The moc include is needed because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(tst_PasswordGenerator)
#include "tst_PasswordGenerator.moc"
