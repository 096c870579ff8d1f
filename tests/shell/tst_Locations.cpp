/*
 * Tests the locations window, which lists the program's folders and files as "Label: value" lines
 * in a read-only text area, and also tests the about and runtime message boxes. Each test first
 * builds a SatellitesFixture, which supplies a home folder, a recording opener and a scripted
 * prompter. Files written into that home decide which lines show a path and which show none.
 * Moving the caret onto a line makes the window hand that line's link to the opener, so tests move
 * the caret with moveCaretToLine and then count and inspect the recorded addresses. getLink and
 * isWebAddress are also checked directly with data rows.
 */
#include "AboutBrindlow.h"
#include "AboutLocations.h"
#include "SatellitesFixture.h"

#include "Prefs.h"
#include "Template.h"
#include "TextArea_Hilighted.h"
#include "TranslationsFile.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

namespace {

// Puts the caret just after the line's first character, as a click there would.
void moveCaretToLine(TextArea_Hilighted *area, int line)
{
    const QTextBlock block = area->document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    // block.length() counts the block's own separator, so an empty line has length 1 and gets
    // offset 0, which keeps the caret inside that line instead of the next one; any non-empty line
    // gets offset 1.
    cursor.setPosition(block.position() + qMin(1, block.length() - 1));
    // Setting the cursor is the caret move the window reacts to; every opening counted in these
    // tests starts here or from a key press.
    area->setTextCursor(cursor);
}

} // namespace

// QTest runs each private slot as a test function, and a slot ending in _data supplies the rows
// for the slot of the same name.
class tst_Locations : public QObject
{
    Q_OBJECT

private slots:
    void linesWithNothingThere();
    void linesWithEverythingThere();
    void translationsLineFollowsTheFile();
    void getLink_data();
    void getLink();
    void caretOpensTheLine_data();
    void caretOpensTheLine();
    void caretOnEmptyAndNoneLinesOpensNothing();
    void webAddressesInAnyCase_data();
    void webAddressesInAnyCase();
    void failedOpeningIsLoggedOnly();
    void windowIsModalWithTitle();
    void aboutBox();
    void runtimeBox();
};

// With a bare fixture, every location except the product folder reads none and the two web lines
// are fixed: 17 lines, with blanks at indexes 3, 8 and 14 separating the folders, the data files
// and the program files.
void tst_Locations::linesWithNothingThere()
{
    SatellitesFixture world;
    // An empty templates folder preference makes the Templates Folder line read none.
    Prefs::put(QStringLiteral("folder.templates"), QString());
    // With no view, the window has no selected template to report on the Template File line.
    AboutLocations locations(nullptr, nullptr);
    const QStringList lines = locations.getFileStringsArray();
    QCOMPARE(lines, QStringList({
                        "Brindlow Folder: " + world.productPath(),
                        "Templates Folder: none",
                        "Archives Folder: none",
                        "",
                        "Template File: none",
                        "Folders File: none",
                        "Settings File: none",
                        "Translations File: none",
                        "",
                        "Program File: none",
                        "Exe file: none",
                        "Pointer File: none",
                        "Log File: none",
                        "Deleted Nodes File: none",
                        "",
                        "Website: https://www.brindlow.example/",
                        "Help Videos: https://www.brindlow.example/help.html",
                    }));
    // The text area holds the same lines joined by newlines plus a final newline, so array index i
    // is text block i, and one extra empty block follows the last line.
    QCOMPARE(locations.textArea()->getText(), lines.join('\n') + '\n');
}

// Each file the window looks for is created, so every none becomes a path; the indexes below
// follow the 17-line layout from linesWithNothingThere.
void tst_Locations::linesWithEverythingThere()
{
    SatellitesFixture world;
    const QString data = world.productPath("Data");
    for (const char *name : {"Folders.txt", "Settings.txt", "Translations.txt", "Log.txt", "DeletedNodes.txt"})
        QVERIFY(world.home().writeFile(QStringLiteral("Brindlow/Data/") + QLatin1String(name), "x\n"));
    QVERIFY(QDir().mkpath(world.archivesFolder()));
    // The program file and the exe file are found at the top of the home folder, as the
    // comparisons at indexes 9 and 10 show.
    QVERIFY(world.home().writeFile("brindlow", "program"));
    QVERIFY(world.home().writeFile("Brindlow.exe", "program"));
    QVERIFY(world.home().writeFile("Pointer.txt", "\n"));
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));

    // Passing the fixture's view lets the window see the selected template, so Template File
    // reports Notes.txt inside the templates folder.
    const QStringList lines = AboutLocations(world.view(), nullptr).getFileStringsArray();
    QCOMPARE(lines.size(), 17);
    QCOMPARE(lines[1], "Templates Folder: " + world.templatesFolder());
    QCOMPARE(lines[2], "Archives Folder: " + world.archivesFolder());
    QCOMPARE(lines[4], "Template File: " + world.templatesFolder() + "/Notes.txt");
    QCOMPARE(lines[5], "Folders File: " + data + "/Folders.txt");
    QCOMPARE(lines[6], "Settings File: " + data + "/Settings.txt");
    QCOMPARE(lines[7], "Translations File: " + data + "/Translations.txt");
    QCOMPARE(lines[9], "Program File: " + world.home().filePath("brindlow"));
    QCOMPARE(lines[10], "Exe file: " + world.home().filePath("Brindlow.exe"));
    QCOMPARE(lines[11], "Pointer File: " + world.home().filePath("Pointer.txt"));
    QCOMPARE(lines[12], "Log File: " + data + "/Log.txt");
    QCOMPARE(lines[13], "Deleted Nodes File: " + data + "/DeletedNodes.txt");
}

// The translations line is computed when the window is built: a window built before
// createTranslationsFile shows none, and one built after it shows the Data path.
void tst_Locations::translationsLineFollowsTheFile()
{
    SatellitesFixture world;
    QCOMPARE(AboutLocations(nullptr, nullptr).getFileStringsArray()[7], QStringLiteral("Translations File: none"));
    QVERIFY(TranslationsFile::createTranslationsFile());
    QCOMPARE(AboutLocations(nullptr, nullptr).getFileStringsArray()[7],
             "Translations File: " + world.productPath("Data/Translations.txt"));
}

void tst_Locations::getLink_data()
{
    // The link is the value after the first ": ", including none. An empty line, or one without
    // that separator, has no link. The program and exe lines give their folder with a trailing
    // slash, even in capitals, while a path that merely ends in a longer name is kept whole.
    QTest::addColumn<QString>("line");
    QTest::addColumn<std::optional<QString>>("link");
    using L = std::optional<QString>;
    QTest::newRow("empty line") << "" << L();
    QTest::newRow("no separator") << "Templates Folder:none" << L();
    QTest::newRow("folder") << "Templates Folder: /h/Brindlow/Templates" << L("/h/Brindlow/Templates");
    QTest::newRow("none") << "Template File: none" << L("none");
    // Only the first separator splits the line, so a value that contains ": " survives intact.
    QTest::newRow("first separator only") << "Template File: /h/a: b.txt" << L("/h/a: b.txt");
    QTest::newRow("program file") << "Program File: /opt/b/brindlow" << L("/opt/b/");
    QTest::newRow("exe file") << "Exe file: /opt/b/Brindlow.exe" << L("/opt/b/");
    QTest::newRow("exe file any case") << "Exe file: /opt/b/BRINDLOW.EXE" << L("/opt/b/");
    QTest::newRow("name inside a longer name") << "Log File: /opt/b/notbrindlow" << L("/opt/b/notbrindlow");
    QTest::newRow("web") << "Website: https://www.brindlow.example/" << L("https://www.brindlow.example/");
    QTest::newRow("help") << "Help Videos: https://www.brindlow.example/help.html"
                          << L("https://www.brindlow.example/help.html");
}

void tst_Locations::getLink()
{
    QFETCH(QString, line);
    QFETCH(std::optional<QString>, link);
    // An empty optional means no link at all, which is kept apart from an empty string.
    QCOMPARE(AboutLocations::getLink(line), link);
}

// expected is a path relative to the fixture home or a web address. An empty path means the home
// itself, because the program and exe files sit at its top level and those lines open their
// folder.
void tst_Locations::caretOpensTheLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected"); // relative to the home, or a web address
    QTest::newRow("product folder") << 0 << "Brindlow";
    QTest::newRow("Templates Folder") << 1 << "Brindlow/Templates";
    QTest::newRow("Template file") << 4 << "Brindlow/Templates/Notes.txt";
    QTest::newRow("program file opens its folder") << 9 << "";
    QTest::newRow("exe file opens its folder") << 10 << "";
    QTest::newRow("web site") << 15 << "https://www.brindlow.example/";
    QTest::newRow("help page") << 16 << "https://www.brindlow.example/help.html";
}

void tst_Locations::caretOpensTheLine()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    SatellitesFixture world;
    QVERIFY(world.home().writeFile("brindlow", "program"));
    QVERIFY(world.home().writeFile("Brindlow.exe", "program"));
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    AboutLocations locations(world.view(), nullptr);
    // Checked before any caret move, so the counts below come only from the moves.
    QVERIFY(world.opener().urls().isEmpty()); // filling the window opens nothing
    moveCaretToLine(locations.textArea(), line);
    QCOMPARE(world.opener().urls().size(), 1);
    const QUrl url = world.opener().urls().constFirst();
    if (expected.startsWith("https://")) {
        QCOMPARE(url, QUrl(expected));
    } else {
        QVERIFY(url.isLocalFile());
        // cleanPath on both sides lets a folder link with a trailing slash compare equal to the
        // home path.
        QCOMPARE(QDir::cleanPath(url.toLocalFile()), QDir::cleanPath(world.home().filePath(expected)));
    }
    // Every caret move within the line opens it again.
    QTextCursor cursor = locations.textArea()->textCursor();
    // From offset 1 of a non-empty line, one step right stays on the same line, yet it still opens
    // that line a second time.
    cursor.movePosition(QTextCursor::Right);
    locations.textArea()->setTextCursor(cursor);
    QCOMPARE(world.opener().urls().size(), 2);
}

void tst_Locations::caretOnEmptyAndNoneLinesOpensNothing()
{
    SatellitesFixture world;
    AboutLocations locations(nullptr, nullptr);
    for (int line : {3, 4, 8, 14}) // empty, Template File: none, empty, empty
        moveCaretToLine(locations.textArea(), line);
    // Ctrl+End puts the caret in the empty block after the final newline, which has no link.
    QTest::keyClick(locations.textArea(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(world.opener().urls().isEmpty());
    // Arrow keys move the caret like a click: up from the end reaches the help page.
    QTest::keyClick(locations.textArea(), Qt::Key_Up);
    QCOMPARE(world.opener().urls().size(), 1);
    QCOMPARE(world.opener().urls().constFirst(), QUrl("https://www.brindlow.example/help.html"));
}

// A value counts as web only when it starts with an http or https scheme, in any letter case; the
// scheme appearing later inside a path does not count.
void tst_Locations::webAddressesInAnyCase_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("web");
    QTest::newRow("http") << "http://www.brindlow.example/" << true;
    QTest::newRow("https") << "https://www.brindlow.example/" << true;
    QTest::newRow("HTTP") << "HTTP://WWW.BRINDLOW.EXAMPLE/" << true;
    QTest::newRow("Https") << "Https://www.brindlow.example/help.html" << true;
    QTest::newRow("hTtPs") << "hTtPs://www.brindlow.example/" << true;
    QTest::newRow("a path is a file") << "/h/Brindlow/Templates" << false;
    QTest::newRow("http inside a path") << "/h/http://x" << false;
}

// A web line goes to the browser as the address itself, whatever its case;
// anything else as a file address.
void tst_Locations::webAddressesInAnyCase()
{
    QFETCH(QString, value);
    QFETCH(bool, web);
    QCOMPARE(AboutLocations::isWebAddress(value), web);
    SatellitesFixture world;
    AboutLocations locations(nullptr, nullptr);
    // createLine builds the same "Label: value" form that getLink reads back; the blank first
    // entry puts the tested line at index 1.
    locations.setArray({QString(), AboutLocations::createLine(QStringLiteral("Website"), value)});
    moveCaretToLine(locations.textArea(), 1);
    QCOMPARE(world.opener().urls().size(), 1);
    const QUrl url = world.opener().urls().constFirst();
    if (web) {
        QCOMPARE(url, QUrl(value));
        QVERIFY(!url.isLocalFile());
    } else {
        QVERIFY(url.isLocalFile());
        // A non-web value must reach the opener as a local-file address whose path equals the
        // value.
        QCOMPARE(QDir::cleanPath(url.toLocalFile()), QDir::cleanPath(value));
    }
}

void tst_Locations::failedOpeningIsLoggedOnly()
{
    SatellitesFixture world;
    // The fake opener still records the address but reports failure.
    world.opener().setOpenResult(false);
    AboutLocations locations(nullptr, nullptr);
    moveCaretToLine(locations.textArea(), 0);
    QCOMPARE(world.opener().urls().size(), 1);
    // The log gets the bare message without the address, and the prompter stays untouched.
    QCOMPARE(world.logTexts(), QStringList{"Can't display file"});
    QCOMPARE(world.prompter().requests().size(), 0);
}

void tst_Locations::windowIsModalWithTitle()
{
    SatellitesFixture world;
    QWidget owner;
    AboutLocations locations(nullptr, &owner);
    // The text area itself is handed to the prompter as the window's content, under the given
    // parent.
    locations.showAboutMessage();
    const ScriptedPrompter::Request request = world.prompter().last(ScriptedPrompter::Kind::Widget);
    QCOMPARE(request.title, QStringLiteral("File and Folder Locations (click to access)"));
    QCOMPARE(request.parent.data(), &owner);
    QCOMPARE(request.content.data(), locations.textArea());
    // Read-only, so clicks only move the caret and trigger openings, never edits.
    QVERIFY(locations.textArea()->isReadOnly());
}

void tst_Locations::aboutBox()
{
    SatellitesFixture world;
    QWidget owner;
    // getArray holds five lines; each showAboutMessage call shows them in a new message window
    // with no title, no custom button text and no escape.
    QCOMPARE(AboutBrindlow::getArray(), QStringList({"Brindlow", "Copyright 2025-2026 The Brindlow Authors",
                                                     "Version 1.0", "Last update: December 13, 2026",
                                                     "www.brindlow.example"}));
    AboutBrindlow::showAboutMessage(&owner);
    // Called twice to show that each call makes its own window rather than reusing the first.
    AboutBrindlow::showAboutMessage(&owner);
    QCOMPARE(world.prompter().count(ScriptedPrompter::Kind::MessageWindow), 2); // a window per click
    const ScriptedPrompter::Request request = world.prompter().last(ScriptedPrompter::Kind::MessageWindow);
    QCOMPARE(request.lines, AboutBrindlow::getArray());
    QCOMPARE(request.title, QString());
    QCOMPARE(request.buttonText, QString());
    QVERIFY(!request.escapable);
    QCOMPARE(request.parent.data(), &owner);
}

void tst_Locations::runtimeBox()
{
    SatellitesFixture world;
    // The runtime text reports the Qt version loaded at run time through qVersion().
    QCOMPARE(AboutBrindlow::getRuntimeText(), QStringLiteral("Qt Version: ") + QLatin1String(qVersion()));
    AboutBrindlow::showAboutRuntimeMessage(nullptr);
    QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Information).text, AboutBrindlow::getRuntimeText());
}

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_Locations)
#include "tst_Locations.moc"
