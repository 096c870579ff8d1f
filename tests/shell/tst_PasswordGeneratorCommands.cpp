// The password generator reached from the main window's button: the window
// kept between openings, Add into the Template shown (read back from its
// file), and its settings stored on closing and taken back next run.

#include "BrindlowFixture.h"

#include "Button_Tiny.h"
#include "Node_Markable.h"
#include "PasswordGenerator.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TestTrees.h"
#include "TextField_Limited.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

// Each test function, and each data row, gets a fresh fixture from init, and cleanup drops it, so
// the fixture state and clipboard contents of one test never reach the next.
class tst_PasswordGeneratorCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void generatorFromButton();
    void generatorAddReadsBack_data();
    void generatorAddReadsBack();
    void generatorAddUnderSelectedNode();
    void closingStoresGeneratorSettings();
    void escapeClosesTheGenerator_data();
    void escapeClosesTheGenerator();
    void generatorRestoresItsSettingsNextRun();

private:
    // Dereferences m_fixture without a check, so it may only be called between init and cleanup,
    // while the fixture exists.
    BrindlowFixture &f() { return *m_fixture; }
    PasswordGenerator *openGenerator(Brindlow &w);

    // Recreated in init for every test and data row, and reset in cleanup only after the queued
    // saves have finished.
    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_PasswordGeneratorCommands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    // Starting from an empty clipboard means the later clipboard comparisons can only pass if the
    // generator copied the password during this test.
    QGuiApplication::clipboard()->clear();
}

void tst_PasswordGeneratorCommands::cleanup()
{
    // Waits for saves still queued before the fixture is dropped, so none of them runs after the
    // fixture is gone.
    BrindlowFixture::finishSaves();
    m_fixture.reset();
}

// Returns null instead of failing itself, so the caller's QVERIFY reports the failure. Null covers
// three cases: a missing button, no generator after the click, or a window that never became
// exposed.
PasswordGenerator *tst_PasswordGeneratorCommands::openGenerator(Brindlow &w)
{
    // The button is found by its object name, so renaming it in the main window breaks every test
    // in this file.
    auto *button = w.findChild<QToolButton *>(QStringLiteral("button_Password"));
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    // Read back from the main window after the click. On a second opening it must return the same
    // object, which generatorFromButton checks.
    PasswordGenerator *generator = w.passwordGenerator();
    // qWaitForWindowExposed returns false on timeout. The later clicks and visibility checks need
    // the window to be actually shown.
    if (!generator || !QTest::qWaitForWindowExposed(generator))
        return nullptr;
    return generator;
}

void tst_PasswordGeneratorCommands::generatorFromButton()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // No generator exists before the button is pressed: the window is created on first use.
    QVERIFY(!w->passwordGenerator());
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    QCOMPARE(generator->windowTitle(), QStringLiteral("Password Generator"));
    QVERIFY(generator->isWindow());

    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    // With the default options the password has 10 characters, the same length the other test file
    // expects when no length is stored.
    QCOMPARE(password.size(), 10);
    // Generating also copies the password to the clipboard, which init emptied.
    QCOMPARE(QGuiApplication::clipboard()->text(), password);

    // Closed and opened again: the same window, as it was left.
    generator->close();
    QVERIFY(!generator->isVisible());
    // An identity comparison: the second click must reuse the closed window, not build a new one.
    // That is why the field still holds the old password in the next check.
    QVERIFY(openGenerator(*w) == generator);
    QCOMPARE(generator->textfieldGenerate()->text(), password);
    // The password is never stored in the settings.
    QVERIFY(!f().settingsLines().join(u'\n').contains(password));
}

void tst_PasswordGeneratorCommands::generatorAddReadsBack_data()
{
    QTest::addColumn<QString>("specials"); // the only class ticked
    // With only specials ticked, every character of the password comes from this text. "xyz" can
    // only give the plain "Password: " form, while a "[" in the password forces the bracketed
    // form.
    QTest::newRow("colon form") << "xyz";
    QTest::newRow("opening bracket") << "[x";
    // Mixes brackets, ": " and a blank, the characters that affect how the label is split from the
    // value when the file is read.
    QTest::newRow("brackets, colon and blank") << "[]: x";
}

void tst_PasswordGeneratorCommands::generatorAddReadsBack()
{
    QFETCH(QString, specials);
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    // Unticking three classes leaves the special text as the only alphabet the password is drawn
    // from.
    generator->checkboxUpper()->setChecked(false);
    generator->checkboxLower()->setChecked(false);
    generator->checkboxNumbers()->setChecked(false);
    generator->checkboxSpecial()->setChecked(true);
    generator->textfieldSpecial()->setText(specials);
    // The combo text is set directly; the size check after generating confirms that "20" was
    // accepted.
    generator->comboLength()->setCurrentText(QStringLiteral("20"));
    // Nothing selected: the password becomes the last top-level node.
    w->command("action_DeselectNodes")->trigger();

    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    QCOMPARE(password.size(), 20);
    QTest::mouseClick(generator->buttonAdd(), Qt::LeftButton);

    // Index 2 is the third top node: with nothing selected, Add appends after the two top nodes
    // the Notes template already has.
    Node_Markable *added = f().topNode(*w, 2);
    QVERIFY(added);
    QCOMPARE(added->getLabel(), QStringLiteral("Password"));
    // The label and the value are split back out of the stored node text, so the password must
    // come back unchanged even when it holds brackets or ": ".
    QCOMPARE(added->getLabelOrComment(), password);
    QCOMPARE(w->templateView()->getSelectedNode(), added);

    // Saved, and the file reads back as the tree shown, the password exact.
    TemplateSaveQueue::instance().waitUntilIdle();
    const QStringList shown = TestTrees::shape(w->templateView()->getRoot());
    // The saved file is parsed and compared with the tree on screen. This proves the written node
    // text survives being read back.
    QCOMPARE(f().shapeOfFile(f().templateFile("Notes")), shown);
    // Exactly one node more than the Notes file held before.
    QCOMPARE(shown.size(), f().notesLines().size() + 1);
    // Refreshing reloads the template from disk, so the checks that follow run on the tree read
    // from the file, not the one built in memory.
    w->command("action_RefreshTemplatesList")->trigger();
    QCOMPARE(TestTrees::shape(w->templateView()->getRoot()), shown);
    QCOMPARE(f().topNode(*w, 2)->getLabelOrComment(), password);
}

void tst_PasswordGeneratorCommands::generatorAddUnderSelectedNode()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // Selecting the top node Alpha makes Add place the password under it instead of at the top
    // level.
    f().clickNode(*w, f().topNode(*w, 1));
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    QTest::mouseClick(generator->buttonAdd(), Qt::LeftButton);

    Node_Markable *alpha = f().topNode(*w, 1);
    // Alpha already has "child one" and "child two", so the password becomes its third child, at
    // index 2.
    QCOMPARE(alpha->childCount(), 3);
    // getText shows the raw stored form. The default classes hold no "[", so the colon form is
    // expected.
    QCOMPARE(alpha->childAt(2)->getText(), QStringLiteral("Password: ") + password);
    // The new node is selected, its content shown and copied.
    QCOMPARE(w->templateView()->getSelectedNode(), alpha->childAt(2));
    QCOMPARE(QGuiApplication::clipboard()->text(), password);
    // Add may be used again: under the node selected now.
    QTest::mouseClick(generator->buttonAdd(), Qt::LeftButton);
    // Waits for the queued save, so the file read next reflects both Adds.
    TemplateSaveQueue::instance().waitUntilIdle();
    // The second Add lands at depth 3, under the first added node, because that node became the
    // selection. The password is the same both times because nothing was regenerated.
    QCOMPARE(f().shapeOfFile(f().templateFile("Notes")),
             QStringList({"1:Zulu: last", "1:Alpha", "2:child one", "2:child two",
                          "2:Password: " + password, "3:Password: " + password}));
}

void tst_PasswordGeneratorCommands::closingStoresGeneratorSettings()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    generator->comboLength()->setCurrentText(QStringLiteral("12"));
    generator->checkboxSpecial()->setChecked(false);
    generator->textfieldUpper()->setText(QStringLiteral("XYZ"));
    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    // Position and size are read back after move and resize, since the window system may adjust
    // them. The expected settings lines use what the widget actually reports.
    generator->move(37, 41);
    generator->resize(420, 230);
    const QPoint at = generator->pos();
    const QSize size = generator->size();
    // A QPointer becomes null when its object is deleted. This shows the generator is destroyed
    // with the main window, not merely hidden.
    QPointer<PasswordGenerator> alive(generator);

    QVERIFY(w->close());
    // The generator went with the main window.
    QVERIFY(alive.isNull());
    QVERIFY(!w->passwordGenerator());
    const QStringList lines = f().settingsLines();
    // Each entry must appear as a whole line. pw.upper stays true and pw.t.special keeps "!@#$"
    // because neither was edited. QVERIFY2 names the missing line when one fails.
    for (const QString &line : {QStringLiteral("pw.x=%1").arg(at.x()),
                                QStringLiteral("pw.y=%1").arg(at.y()),
                                QStringLiteral("pw.width=%1").arg(size.width()),
                                QStringLiteral("pw.height=%1").arg(size.height()),
                                QStringLiteral("pw.c.length=12"), QStringLiteral("pw.special=false"),
                                QStringLiteral("pw.upper=true"), QStringLiteral("pw.t.upper=XYZ"),
                                QStringLiteral("pw.t.special=!@#$"), QStringLiteral("template.name=Notes")})
        QVERIFY2(lines.contains(line), qPrintable(line));
    // The generated password must not appear anywhere in the settings file.
    QVERIFY(!lines.join(u'\n').contains(password));
}

void tst_PasswordGeneratorCommands::generatorRestoresItsSettingsNextRun()
{
    // Each stored value fails its check: 150 is not an entry of the length list, "no" is not
    // "true", and "12a" breaks the digits-only field.
    std::unique_ptr<Brindlow> w = f().startWithNotes({{QStringLiteral("pw.c.length"), QStringLiteral("150")},
                                                  {QStringLiteral("pw.lower"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.upper"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.numbers"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.special"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.t.numbers"), QStringLiteral("12a")}});
    QVERIFY(w);
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    // Stored options are taken only as far as they pass the checks.
    QCOMPARE(generator->comboLength()->currentText(), QStringLiteral("1"));
    // Upper, lower and numbers end ticked although each was stored as "no", while special ends
    // unticked. This matches the defaults the other file expects when no check box key is exactly
    // "true".
    QVERIFY(generator->checkboxUpper()->isChecked());
    QVERIFY(generator->checkboxLower()->isChecked());
    QVERIFY(generator->checkboxNumbers()->isChecked());
    QVERIFY(!generator->checkboxSpecial()->isChecked());
    // "12a" is refused whole, leaving the field empty instead of keeping the digits "12".
    QCOMPARE(generator->textfieldNumbers()->text(), QString());
}

void tst_PasswordGeneratorCommands::escapeClosesTheGenerator_data()
{
    // Selects which widget has focus when Escape is sent.
    QTest::addColumn<QString>("focus");
    QTest::newRow("in a field") << "field";
    QTest::newRow("on a button") << "button";
}

// Escape closes the generator as it closes the program's dialogs, and the
// generator keeps its place as with its close control.
void tst_PasswordGeneratorCommands::escapeClosesTheGenerator()
{
    QFETCH(QString, focus);
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    QVERIFY(generator->isVisible());
    // A line edit and a push button each receive the key first, so both are tried to show that
    // Escape closes the window from either.
    QWidget *target = focus == QLatin1String("field")
                          ? static_cast<QWidget *>(generator->textfieldUpper())
                          : static_cast<QWidget *>(generator->buttonGenerate());
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!generator->isVisible());
    // The presence of pw.width shows that closing by Escape stored the bounds, as the close
    // control does.
    QVERIFY(Prefs::get(QStringLiteral("pw.width")).has_value());
}

// QTEST_MAIN provides main with an application object, which the widgets and the clipboard need.
// The moc include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_PasswordGeneratorCommands)
#include "tst_PasswordGeneratorCommands.moc"
