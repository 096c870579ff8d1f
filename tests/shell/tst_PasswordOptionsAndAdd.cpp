// The password generator's options and window: the stored options taken
// back only as far as they pass the checks, its bounds and options saved on
// closing, and Add, with the node text that reads back as the password.

#include "PasswordGenerator.h"
#include "SatellitesFixture.h"

#include "Button_Tiny.h"
#include "LabelHandler.h"
#include "ListLoaderUTF8.h"
#include "Normalizer.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TestTrees.h"
#include "TextField_Limited.h"
#include "TextField_Lower.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"
#include "TreeMaker.h"
#include "TreeModel_Empty.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

#include <memory>

// Each test builds a PasswordGenerator directly, from a parent view, an add-child callback and a
// seeded QRandomGenerator. Each also makes its own SatellitesFixture, so no main window is
// involved and preferences start anew per test.
class tst_PasswordOptionsAndAdd : public QObject
{
    Q_OBJECT

private slots:
    void optionRestore_data();
    void optionRestore();
    void boundsAndOptionsSavedOnClose();
    void optionThatWouldNotReadBackIsRefused_data();
    void optionThatWouldNotReadBackIsRefused();
    void boundsFallBack();
    void hugeStoredSizeFitsTheScreen();
    void addWithNothingSelected();
    void addDoesNothingWithoutTemplateOrPassword();
    void nodeTextReadsBack_data();
    void nodeTextReadsBack();
    void labelWithoutFormKeepsPasswordSecret();
};

void tst_PasswordOptionsAndAdd::optionRestore_data()
{
    using Map = QMap<QString, QString>;
    // The map replaces all stored preferences before the generator is built, so only these keys
    // exist.
    QTest::addColumn<Map>("stored");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("digits");  // "-" for no entry chosen
    QTest::addColumn<QString>("specials");
    QTest::addColumn<QString>("checks");  // upper, lower, numbers, special as 1/0
    QTest::addColumn<QStringList>("fields"); // upper, lower, numbers, special

    // The baseline in which every key is valid; each row below changes one aspect, so its expected
    // values differ from the baseline only there. An empty "pw.c.numbers" selects the digits
    // combo's empty entry.
    const Map all{{"pw.upper", "true"}, {"pw.lower", "true"}, {"pw.numbers", "true"}, {"pw.special", "true"},
                  {"pw.c.length", "10"}, {"pw.c.numbers", ""}, {"pw.c.special", "1"}, {"pw.t.special", "!@#$"}};
    // Here pw.upper is the only check box key and it is "true". The absent lower, numbers and
    // special keys then read as unticked, giving "1000".
    QTest::newRow("stored values") << Map{{"pw.upper", "true"}, {"pw.c.length", "42"}, {"pw.c.numbers", "3"},
                                          {"pw.c.special", "2"}, {"pw.t.upper", "XYZ"}, {"pw.t.lower", "abc"},
                                          {"pw.t.numbers", "123"}, {"pw.t.special", "%&"}}
                                   << "42" << "3" << "2" << "1000" << QStringList{"XYZ", "abc", "123", "%&"};
    Map m = all;
    m["pw.c.length"] = "150";
    // 150 is not in the length list, so the combo takes its first entry, "1". That differs from
    // the 10 an absent key gives in the next row.
    QTest::newRow("length 150 is no entry: the first") << m << "1" << "" << "1" << "1111"
                                                       << QStringList{"", "", "", "!@#$"};
    m = all;
    m.remove("pw.c.length");
    QTest::newRow("length missing: 10") << m << "10" << "" << "1" << "1111" << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.c.length"] = "";
    // An empty length counts as present but not an entry, so it also lands on "1".
    QTest::newRow("length empty: the first") << m << "1" << "" << "1" << "1111" << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.c.numbers"] = "40";
    m["pw.c.special"] = "x";
    // "40" and "x" are not entries of their combos, so both show their first entry, which is the
    // empty text.
    QTest::newRow("lists keep the first entry") << m << "10" << "" << "" << "1111"
                                                << QStringList{"", "", "", "!@#$"};
    m = all;
    m.remove("pw.c.numbers");
    m.remove("pw.c.special");
    // With the keys absent both combos stay at index -1, and getComboIntegerValue reads that as 0.
    QTest::newRow("lists with no key: no entry") << m << "10" << "-" << "-" << "1111"
                                                 << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.upper"] = "TRUE";
    m["pw.lower"] = "yes";
    m["pw.numbers"] = "1";
    m["pw.special"] = "false";
    // None of the four keys is exactly "true": "TRUE", "yes" and "1" do not count. The ticks then
    // take the defaults as a set (upper, lower and numbers on, special off) instead of being read
    // one by one.
    QTest::newRow("no check box exactly true: defaults") << m << "10" << "" << "1" << "1110"
                                                         << QStringList{"", "", "", "!@#$"};
    m = all;
    m["pw.t.upper"] = "abc";
    m["pw.t.lower"] = "ABC";
    m["pw.t.numbers"] = "12a";
    m["pw.t.special"] = QString(40, QLatin1Char('%'));
    // Texts breaking their field's character rule are emptied. A special text that is only too
    // long is cut instead: 40 '%' become 33.
    QTest::newRow("texts that break their field's rule") << m << "10" << "" << "1" << "1111"
                                                         << QStringList{"", "", "", QString(33, QLatin1Char('%'))};
    m = all;
    m["pw.t.upper"] = QString(34, QLatin1Char('A'));
    // Unlike the special text cut to 33 above, an upper text of 34 characters is refused whole and
    // the field stays empty.
    QTest::newRow("a class text too long") << m << "10" << "" << "1" << "1111" << QStringList{"", "", "", "!@#$"};
}

void tst_PasswordOptionsAndAdd::optionRestore()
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
    // Seed 1 fixes the random sequence. A null view and an empty callback suffice because only the
    // restored options are read.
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
    // QString::number of a bool gives "1" or "0", building the four-character code compared with
    // checks.
    const QString ticked = QString::number(generator.checkboxUpper()->isChecked())
                           + QString::number(generator.checkboxLower()->isChecked())
                           + QString::number(generator.checkboxNumbers()->isChecked())
                           + QString::number(generator.checkboxSpecial()->isChecked());
    QCOMPARE(ticked, checks);
    QCOMPARE(QStringList({generator.textfieldUpper()->text(), generator.textfieldLower()->text(),
                          generator.textfieldNumbers()->text(), generator.textfieldSpecial()->text()}),
             fields);
}

void tst_PasswordOptionsAndAdd::boundsAndOptionsSavedOnClose()
{
    SatellitesFixture world;
    QRandomGenerator random(5);
    QString password;
    QSize preferred;
    {
        PasswordGenerator generator(nullptr, {}, random);
        // With no stored bounds the window opens at 0,0 at its size hint.
        QCOMPARE(generator.pos(), QPoint(0, 0));
        preferred = generator.sizeHint();
        QCOMPARE(generator.size(), preferred);
        generator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&generator));
        generator.generatePassword();
        password = generator.textfieldGenerate()->text();
        generator.move(30, 40);
        // The size is set 50 and 20 beyond the hint, so the stored size cannot be mistaken for the
        // default.
        generator.resize(preferred.width() + 50, preferred.height() + 20);
        generator.checkboxSpecial()->setChecked(false);
        generator.comboLength()->setCurrentText("12");
        generator.textfieldLower()->setText("qrs");
        // Closing writes the settings file. The end of the block then destroys the generator
        // before the file is read.
        QVERIFY(generator.close());
        QVERIFY(!generator.isVisible());
    }
    const QString file = world.productPath("Data/Settings.txt");
    const QString saved = QString::fromUtf8(world.readFile(file));
    // The patterns have a newline on both sides, so each key must be a whole line: "\npw.x=30\n"
    // does not match a line "pw.x=300".
    QVERIFY(saved.contains("\npw.x=30\n") && saved.contains("\npw.y=40\n"));
    QVERIFY(saved.contains(QStringLiteral("\npw.width=%1\n").arg(preferred.width() + 50)));
    QVERIFY(saved.contains("\npw.special=false\n") && saved.contains("\npw.c.length=12\n"));
    QVERIFY(saved.contains("\npw.t.lower=qrs\n"));
    QVERIFY(!password.isEmpty());
    QVERIFY(!saved.contains(password));

    // The next run opens where it was left.
    QVERIFY(Prefs::loadPrefsFromFile(file));
    PasswordGenerator again(nullptr, {}, random);
    QCOMPARE(again.pos(), QPoint(30, 40));
    QCOMPARE(again.size(), QSize(preferred.width() + 50, preferred.height() + 20));
    QVERIFY(!again.checkboxSpecial()->isChecked());
    QCOMPARE(again.comboLength()->currentText(), QStringLiteral("12"));
    QCOMPARE(again.textfieldLower()->text(), QStringLiteral("qrs"));
    // The generated password is never restored, only the options and bounds.
    QVERIFY(again.textfieldGenerate()->text().isEmpty());
}

// The settings file trims what it reads: " !@# " would come back as "!@#".
// Such a text is not stored, the user is told once, and the stored one stays.
void tst_PasswordOptionsAndAdd::optionThatWouldNotReadBackIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // in the message; empty: stored, no message
    QTest::newRow("blanks at both ends") << " !@# " << "\\u0020!@#\\u0020";
    QTest::newRow("a blank at the end") << "%&* " << "%&*\\u0020";
    // A blank inside survives the trim, so the text is stored and no message appears.
    QTest::newRow("a blank inside") << "!@ #" << "";
    QTest::newRow("no blank") << "%&" << "";
}

void tst_PasswordOptionsAndAdd::optionThatWouldNotReadBackIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    SatellitesFixture world;
    // The earlier special text that must remain, in the file and in memory, when the typed one is
    // refused.
    Prefs::put("pw.t.special", "!@#$");
    QRandomGenerator random(5);
    const QString file = world.productPath("Data/Settings.txt");
    {
        PasswordGenerator generator(nullptr, {}, random);
        generator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&generator));
        generator.textfieldSpecial()->setText(typed);
        generator.textfieldLower()->setText("qrs");
        // The first close refuses the text and tells the user. The second close, with the same
        // text, must not add a message, so the count below stays 1.
        QVERIFY(generator.close());
        // Closed again with the same text: nothing new to tell.
        generator.show();
        QVERIFY(generator.close());
    }
    const QString saved = QString::fromUtf8(world.readFile(file));
    // The other options are saved as ever.
    QVERIFY(saved.contains("\npw.t.lower=qrs\n"));
    // Refused rows expect the earlier "!@#$"; accepted rows expect the typed text exactly.
    const QString stored = shown.isEmpty() ? typed : QStringLiteral("!@#$");
    QVERIFY2(saved.contains("\npw.t.special=" + stored + "\n"), qPrintable(saved));
    QCOMPARE(Prefs::get("pw.t.special"), std::optional<QString>(stored));
    QCOMPARE(world.prompter().count(ScriptedPrompter::Kind::Information), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty())
        QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Information).text,
                 "Can't save: pw.t.special=" + shown);
    // The next run reads what was stored.
    QVERIFY(Prefs::loadPrefsFromFile(file));
    PasswordGenerator again(nullptr, {}, random);
    // After reloading the file, the field shows whatever was stored, never the refused text.
    QCOMPARE(again.textfieldSpecial()->text(), stored);
}

void tst_PasswordOptionsAndAdd::boundsFallBack()
{
    SatellitesFixture world;
    // pw.x and pw.height do not parse as integers and pw.width is absent. pw.y parses, but -20
    // would put the top edge above the screen.
    Prefs::setMap(QMap<QString, QString>{{"pw.x", "abc"}, {"pw.y", "-20"}, {"pw.height", "x"}});
    QRandomGenerator random(5);
    PasswordGenerator generator(nullptr, {}, random);
    // Moved within the screen.
    QCOMPARE(generator.pos(), QPoint(0, 0));
    // With no readable width or height, the size comes out as 400 by 200.
    QCOMPARE(generator.size(), QSize(400, 200));
}

void tst_PasswordOptionsAndAdd::hugeStoredSizeFitsTheScreen()
{
    SatellitesFixture world;
    // 2147483647 is the largest value a 32-bit int holds. The window must still end no larger than
    // the screen area.
    Prefs::setMap(QMap<QString, QString>{
        {"pw.x", "15"}, {"pw.y", "25"}, {"pw.width", "2147483647"}, {"pw.height", "2147483647"}});
    QRandomGenerator random(5);
    PasswordGenerator generator(nullptr, {}, random);
    // availableGeometry leaves out screen areas reserved by the desktop, such as task bars.
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY(generator.width() <= area.width() && generator.height() <= area.height());
    // Moved as far as the screen needs, so the whole window shows.
    QVERIFY(QRect(QPoint(0, 0), area).contains(QRect(generator.pos(), generator.size())));
    // The stored values themselves stay.
    QCOMPARE(Prefs::get("pw.width"), std::optional<QString>("2147483647"));
}

void tst_PasswordOptionsAndAdd::addWithNothingSelected()
{
    SatellitesFixture world;
    // A leading blank puts "Child" one level under "First".
    QVERIFY(world.writeTemplate("Notes", "First\n Child\n"));
    QVERIFY(world.selectTemplate("Notes"));
    // No current index, so Add has no node to place the password under.
    QVERIFY(!world.view()->currentIndex().isValid());
    // handleAddChild with nothing selected: a last top-level node, saved.
    QStringList added;
    Template *view = world.view();
    // Records each text Add passes, then appends it as a last top node and saves. The test thus
    // sees both the callback argument and what reaches the file.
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
    QCOMPARE(added, QStringList{"Password: " + password});
    // The writer puts a blank line before the new top node, then "Password: " and the password.
    QCOMPARE(world.readFile(world.templatesFolder() + "/Notes.txt"),
             ("First\n Child\n\nPassword: " + password + "\n").toUtf8());
    // The same password may be added again.
    generator.addPassword();
    // Add does not clear the generated text, so the second call passes the same password again.
    QCOMPARE(added.size(), 2);
}

void tst_PasswordOptionsAndAdd::addDoesNothingWithoutTemplateOrPassword()
{
    SatellitesFixture world;
    int calls = 0;
    auto addChild = [&calls](const QString &) { ++calls; };
    QRandomGenerator random(11);
    // Without a view, Add does nothing even though a password was generated.
    PasswordGenerator noView(nullptr, addChild, random);
    noView.generatePassword();
    noView.addPassword();
    QCOMPARE(calls, 0);

    QVERIFY(world.writeTemplate("Notes", "n\n"));
    // A view with no template selected also keeps Add from calling back.
    PasswordGenerator generator(world.view(), addChild, random);
    generator.generatePassword();
    generator.addPassword(); // no Template loaded
    QCOMPARE(calls, 0);
    QVERIFY(world.selectTemplate("Notes"));
    // The generate field is empty, so there is nothing to add.
    PasswordGenerator empty(world.view(), addChild, random);
    empty.addPassword(); // nothing generated yet
    QCOMPARE(calls, 0);
}

void tst_PasswordOptionsAndAdd::nodeTextReadsBack_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("nodeText");
    // A "[" with no later "]" switches to the bracketed form. "a[b" and "x]y[z" are bracketed,
    // while "a]b" and "[ok]" keep the colon form.
    QTest::newRow("plain") << "Ab3$" << "Password: Ab3$";
    QTest::newRow("closing bracket only") << "a]b" << "Password: a]b";
    QTest::newRow("colon and blank") << "a: b" << "Password: a: b";
    QTest::newRow("opening bracket") << "a[b" << "Password [a[b]";
    QTest::newRow("bracket alone") << "[" << "Password [[]";
    QTest::newRow("ends with a bracket") << "ab[" << "Password [ab[]";
    QTest::newRow("both, reversed") << "x]y[z" << "Password [x]y[z]";
    QTest::newRow("colon before bracket") << "a: b[c" << "Password [a: b[c]";
    QTest::newRow("balanced") << "[ok]" << "Password: [ok]";
    // U+1F600 takes two UTF-16 units in a QString, so this row checks that the bracket logic does
    // not split the character.
    QTest::newRow("non-BMP") << QStringLiteral("\U0001F600[") << QStringLiteral("Password [\U0001F600[]");
}

void tst_PasswordOptionsAndAdd::nodeTextReadsBack()
{
    QFETCH(QString, password);
    QFETCH(QString, nodeText);
    SatellitesFixture world;
    // value_or turns a refused password into an empty string, which no row expects.
    QCOMPARE(PasswordGenerator::getNodeText(password).value_or(QString()), nodeText);

    // Written by the Template writer between other nodes, read back as a file.
    std::unique_ptr<Node_Markable> tree = TestTrees::build({"Before", " Child"});
    tree->add(std::make_unique<Node_Markable>(nodeText));
    tree->add(std::make_unique<Node_Markable>(QStringLiteral("After")))
        ->add(std::make_unique<Node_Markable>(QStringLiteral("Under")));
    const QString file = world.templatesFolder() + "/Round.txt";
    // Written through the same normalizer and writer as a real save, then loaded and rebuilt by
    // the same list loader and tree maker.
    QVERIFY(TemplateSaveQueue::writeTemplate(file, Normalizer().normalize(tree.get())));
    const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
    QVERIFY(lines);
    std::unique_ptr<Node_Markable> read = TreeMaker().makeTreeFromList(QStringLiteral("Round.txt"), *lines);
    QCOMPARE(TestTrees::shape(read.get()), TestTrees::shape(tree.get()));
    // Index 1 is the password node, between "Before" and "After".
    const Node_Markable *node = read->childAt(1);
    QCOMPARE(node->getLabelOrComment(), password);
}

void tst_PasswordOptionsAndAdd::labelWithoutFormKeepsPasswordSecret()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "First\n"));
    QVERIFY(world.selectTemplate("Notes"));
    // A translation whose label no node form keeps beside a "[" password.
    QVERIFY(world.home().writeFile(QStringLiteral("Brindlow/Data/Translations.txt"),
                                   "#### translations\nhg=Pass: word\n"));
    // Drops the labels read earlier, so the translation file just written takes effect.
    LabelHandler::reset();
    QStringList added;
    // The constructor is used without a random generator, since the password is typed in.
    PasswordGenerator generator(world.view(), [&added](const QString &text) { added << text; });
    // Set directly so the password holds "[", which forces the bracketed form that this label
    // cannot use.
    generator.textfieldGenerate()->setText(QStringLiteral("se[cret"));
    generator.addPassword();

    // Told why, in words, not as a failed save; the password is in neither text.
    const QString reason = LabelHandler::get(QStringLiteral("ik"));
    // Refused before the callback: nothing reaches the template.
    QVERIFY(added.isEmpty());
    QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Information).text,
             reason + QStringLiteral("\n\nPass: word"));
    // Logged once, as the reason and the label separated by a blank, with the password absent.
    QCOMPARE(world.logTexts(), QStringList{reason + QStringLiteral(" Pass: word")});
    QVERIFY(reason.startsWith(QStringLiteral("This label can't be stored")));
}

QTEST_MAIN(tst_PasswordOptionsAndAdd)
#include "tst_PasswordOptionsAndAdd.moc"
