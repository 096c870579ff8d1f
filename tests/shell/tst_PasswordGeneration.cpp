// The password generator making passwords: its defaults, what each password
// holds for the options chosen, the check of the options before generating,
// and the split of text into whole code points.

#include "PasswordGenerator.h"
#include "SatellitesFixture.h"

#include "Button_Tiny.h"
#include "Template.h"
#include "TextField_Limited.h"
#include "TextField_Lower.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"
#include "Trim.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// Options for one test row: ticks and own characters of the four classes, the length, and the
// chosen digit and special list entries; the defaults equal what a fresh generator is expected to
// show.
struct Recipe
{
    bool upper = true, lower = true, numbers = true, special = true;
    // properties() reads a blank upper, lower or numbers text as that class's whole default
    // alphabet; specials get no such fallback, so their text starts filled.
    QString upperText, lowerText, numbersText, specialText = QStringLiteral("!@#$");
    int length = 10;
    QString digits;         // entry of the digits list ("" = none wanted)
    QString specials = "1"; // entry of the special-characters list
};

// The two lists are set by the index findText returns, so an entry missing from a list gives -1
// and leaves that list with no entry chosen.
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

// toUcs4 joins surrogate pairs, so "a\U0001F600" has QString size 3 but gives 2 entries.
QList<char32_t> codePointsOf(const QString &text)
{
    QList<char32_t> list;
    for (const char32_t c : text.toUcs4())
        list << c;
    return list;
}

// Duplicates collapse: "x y" gives three members, the blank among them.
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

class tst_PasswordGeneration : public QObject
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
    void systemGeneratorByDefault();
};

// A fresh generator must show the default options, and one click must put 10 characters from the
// default alphabets, with at least one special, in a read-only field and on the clipboard.
void tst_PasswordGeneration::defaultsGenerateShowAndCopy()
{
    SatellitesFixture world;
    // A fixed seed keeps the outcome the same on each run.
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

// Each row restarts from Recipe(), so it differs from the defaults only in the fields it sets.
void tst_PasswordGeneration::properties_data()
{
    QTest::addColumn<Recipe>("recipe");
    Recipe r;
    QTest::newRow("defaults") << r;
    r = Recipe();
    r.length = 5;
    r.digits = "3";
    QTest::newRow("length 5 with 3 digits") << r;
    r = Recipe();
    r.digits = "32";
    // Length 10 with 32 digits wanted: every character must be a digit, and min(1, 10 − 10) = 0
    // specials are required.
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
void tst_PasswordGeneration::properties()
{
    QFETCH(Recipe, recipe);
    SatellitesFixture world;
    QRandomGenerator random(20240611);
    PasswordGenerator generator(nullptr, {}, random);
    apply(generator, recipe);
    QVERIFY(generator.verifyFields());

    // Blank or whitespace-only text means the default alphabet, else the trimmed text is the
    // class; specials use their trimmed text as is, since blank specials fail validation.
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
        // Specials need only fit in what digits leave: at length 5 with 3 digits wanted, a
        // password with 4 digits has room 1, so one special is still required. Without wanted
        // digits the whole length is room.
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

// 99 non-BMP characters make 198 UTF-16 units; field and clipboard must hold them all with no pair
// cut.
void tst_PasswordGeneration::longPasswordShownAndCopiedWhole()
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
void tst_PasswordGeneration::codePoints_data()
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

void tst_PasswordGeneration::codePoints()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(RandomString::fromCodePoints(RandomString::toCodePoints(text)), kept);
}

// An empty message means the options pass. With no length and nothing ticked the length message
// wins, so length is checked first. Rows without a reset inherit ticks and text from the row
// above.
void tst_PasswordGeneration::validation_data()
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
    // The blank special text from above stays; unticked, it no longer fails.
    r.special = false;
    QTest::newRow("blank specials not ticked") << r << false << "";
}

// The selected Template gives the generator a view to parent its message to. Field and clipboard
// are filled first, so a failed check is seen to change neither and to raise exactly one escapable
// message window without title or button text.
void tst_PasswordGeneration::validation()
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

// No random source given: 20 passwords of 16 characters must all differ.
void tst_PasswordGeneration::systemGeneratorByDefault()
{
    SatellitesFixture world;
    PasswordGenerator generator(nullptr, {});
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(generator.constructFinalPassword(16));
    QCOMPARE(seen.size(), 20);
}

// The moc include is needed because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(tst_PasswordGeneration)
#include "tst_PasswordGeneration.moc"
