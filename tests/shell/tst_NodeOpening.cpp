/*
 * Tests what selecting a node in the template tree does, namely copying its content to the comment
 * pane and the clipboard. It also tests when that content is handed to the desktop opener,
 * depending on the single-click, double-click, Enter and iconify settings. Each test gets a fresh
 * BrindlowFixture from init, writes a template into the fixture home, starts the main window on it
 * with the chosen settings, and then clicks, double-clicks or presses keys on top-level nodes.
 * Results are read back from the fixture's recording opener, its scripted prompter and the Log.txt
 * file in the Data folder. Failure paths are driven by making the opener refuse addresses or
 * report that it cannot browse.
 */
#include "BrindlowFixture.h"

#include "Comment.h"
#include "LabelHandler.h"
#include "Node_Markable.h"
#include "Template.h"
#include "ThinScrollPane.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;

// Selecting a node (pane and clipboard), and opening its content on the
// desktop by click, double click or Enter, as the settings say.
class tst_NodeOpening : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function and every data row, so each row starts with its
    // own fixture.
    void init();
    void cleanup();

    void selectionFillsPaneAndClipboard();
    void selectionScrollsTreeLeft();
    void reselectionCopiesAgain();
    void openModes_data();
    void openModes();
    void webAddressExpandsNode();
    void doubleClickIconifies_data();
    void doubleClickIconifies();
    void desktopWithoutBrowsing();
    void enterOnlyOnTree();
    void onlinePages_data();
    void onlinePages();

private:
    BrindlowFixture &f() { return *m_fixture; }

    // Owned here and replaced per test, so settings, opener records and home files from one test
    // never reach the next.
    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_NodeOpening::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    // The clipboard is system-wide and outlives any fixture, so clearing it keeps an earlier
    // test's copy from satisfying a later comparison.
    QGuiApplication::clipboard()->clear();
}

void tst_NodeOpening::cleanup()
{
    // Destroyed before the next init creates its replacement, so two fixtures never exist at once.
    m_fixture.reset();
}

// The pane and the clipboard get the node's content, not its whole label. "Home: 555-1234" copies
// "555-1234", a plain label copies itself, and a bracketed block over two template lines becomes
// one node holding the text inside the brackets, with its lines joined by a newline.
void tst_NodeOpening::selectionFillsPaneAndClipboard()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("Home: 555-1234"),
                                            QStringLiteral("Plain label"),
                                            QStringLiteral("Block [line 1"),
                                            QStringLiteral("line 2]")});
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    QClipboard *clipboard = QGuiApplication::clipboard();

    const QStringList expected{QStringLiteral("555-1234"), QStringLiteral("Plain label"),
                               QStringLiteral("line 1\nline 2")};
    for (int i = 0; i < expected.size(); ++i) {
        // topNode counts nodes, not template lines, so the two-line block is node 2.
        Node_Markable *node = BrindlowFixture::topNode(*w, i);
        QVERIFY(node);
        BrindlowFixture::clickNode(*w, node);
        QCOMPARE(w->templateView()->getSelectedNode(), node);
        QCOMPARE(w->comment()->getText(), expected.at(i));
        QCOMPARE(clipboard->text(), expected.at(i));
        // Each selection leaves the tree scrolled fully left.
        QCOMPARE(w->templateView()->getScrollPane()->horizontalScrollBar()->value(), 0);
    }
    // A selection made by the program counts the same.
    w->templateView()->setSelectedNode(BrindlowFixture::topNode(*w, 0));
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    // The direct setter keeps carriage returns.
    Brindlow::setClipboardText(QStringLiteral("a\r\nb"));
    QCOMPARE(clipboard->text(), QStringLiteral("a\r\nb"));
}

void tst_NodeOpening::selectionScrollsTreeLeft()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("short"), QStringLiteral("other")});
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    // The tree as if scrolled to the right; nothing lays it out again before
    // the selection below.
    QScrollBar *bar = w->templateView()->getScrollPane()->horizontalScrollBar();
    // Without widening the range first, setValue(100) would be clamped to the bar's current
    // maximum.
    bar->setRange(0, 100);
    bar->setValue(100);
    QCOMPARE(bar->value(), 100);
    w->templateView()->setSelectedNode(BrindlowFixture::topNode(*w, 1));
    QCOMPARE(w->comment()->getText(), QStringLiteral("other"));
    // A selection made by the program also scrolls the tree back to the left edge.
    QCOMPARE(bar->value(), 0);
}

// Reselecting the same node, by click or by program, copies its content again over whatever was
// put on the clipboard in between.
void tst_NodeOpening::reselectionCopiesAgain()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("Home: 555-1234"), QStringLiteral("Other")});
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("t")},
                                             {QStringLiteral("singleclick"), QStringLiteral("true")},
                                             {QStringLiteral("doubleclick"), QStringLiteral("false")}});
    QVERIFY(w);
    QClipboard *clipboard = QGuiApplication::clipboard();
    Node_Markable *node = BrindlowFixture::topNode(*w, 0);

    BrindlowFixture::clickNode(*w, node);
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    clipboard->setText(QStringLiteral("something else"));
    BrindlowFixture::clickNode(*w, node);
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    clipboard->setText(QStringLiteral("something else"));
    w->templateView()->setSelectedNode(node);
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    // Single click: every selection opened it again (the content reads as no
    // address, so nothing reached the desktop).
    QCOMPARE(f().opener().urls().size(), 0);
}

void tst_NodeOpening::openModes_data()
{
    // Each row gives the click setting, whether Enter opens, the gesture, the kind of content, and
    // how many addresses must reach the opener. File, folder and web content opens once only when
    // the gesture fits the setting: click in single mode, double click in double mode, or Enter
    // when enabled. In none mode the mouse opens nothing.
    QTest::addColumn<QString>("mode");    // single, double, none
    QTest::addColumn<bool>("enterOn");
    QTest::addColumn<QString>("gesture"); // click, double, enter
    QTest::addColumn<QString>("content"); // file, folder, web, text, missing, relative, host
    QTest::addColumn<int>("opened");

    const QStringList contents{"file", "folder", "web"};
    for (const QString &c : contents) {
        QTest::addRow("single click %s", qPrintable(c)) << "single" << false << "click" << c << 1;
        QTest::addRow("double mode, click %s", qPrintable(c)) << "double" << false << "click" << c << 0;
        QTest::addRow("double click %s", qPrintable(c)) << "double" << false << "double" << c << 1;
        QTest::addRow("none, click %s", qPrintable(c)) << "none" << false << "click" << c << 0;
        QTest::addRow("none, double click %s", qPrintable(c)) << "none" << false << "double" << c << 0;
        QTest::addRow("enter %s", qPrintable(c)) << "none" << true << "enter" << c << 1;
        QTest::addRow("enter off %s", qPrintable(c)) << "double" << false << "enter" << c << 0;
    }
    // In single-click mode the second press of a double click selects again.
    QTest::newRow("single mode, double click") << "single" << false << "double" << "web" << 1;
    // Plain text, a missing file, a relative path and a bare host name never count as an address,
    // whatever the gesture.
    const QStringList nothing{"text", "missing", "relative", "host"};
    for (const QString &c : nothing) {
        QTest::addRow("single click %s", qPrintable(c)) << "single" << false << "click" << c << 0;
        QTest::addRow("double click %s", qPrintable(c)) << "double" << false << "double" << c << 0;
        QTest::addRow("enter %s", qPrintable(c)) << "none" << true << "enter" << c << 0;
    }
}

void tst_NodeOpening::openModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, enterOn);
    QFETCH(QString, gesture);
    QFETCH(QString, content);
    QFETCH(int, opened);

    // The file must exist, because a path to an absent file (the missing row) opens nothing.
    QVERIFY(f().home().writeFile(QStringLiteral("Files/report.pdf"), "%PDF"));
    const QString folder = f().home().filePath(QStringLiteral("Files"));
    const QMap<QString, QString> texts{
        {"file", QDir(folder).filePath(QStringLiteral("report.pdf"))},
        {"folder", folder},
        {"web", QStringLiteral("https://www.example.com/page?x=1")},
        {"text", QStringLiteral("just some words")},
        {"missing", f().home().filePath(QStringLiteral("nothing-here.txt"))},
        {"relative", QStringLiteral("Files")},
        {"host", QStringLiteral("www.example.com")},
    };
    // Only the three openable kinds have an expected address; the other rows expect 0 openings, so
    // the loop at the end never looks them up.
    const QMap<QString, QUrl> urls{
        {"file", QUrl::fromLocalFile(texts.value("file"))},
        {"folder", QUrl::fromLocalFile(folder)},
        {"web", QUrl(texts.value("web"))},
    };
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("First"), texts.value(content)});

    std::unique_ptr<Brindlow> w = f().startWith(
        {{QStringLiteral("template.name"), QStringLiteral("t")},
         {QStringLiteral("singleclick"), mode == QLatin1String("single") ? "true" : "false"},
         {QStringLiteral("doubleclick"), mode == QLatin1String("double") ? "true" : "false"},
         {QStringLiteral("wantsenter"), enterOn ? "true" : "false"}});
    QVERIFY(w);
    // Both click settings are already false for none; the no-click radio button is checked as
    // well.
    if (mode == QLatin1String("none"))
        w->radiobuttonWantsNoClick()->setChecked(true);
    Node_Markable *node = BrindlowFixture::topNode(*w, 1);
    QVERIFY(node);

    if (gesture == QLatin1String("click")) {
        BrindlowFixture::clickNode(*w, node);
    } else {
        // The first press of a double click, or the selection Enter works on.
        BrindlowFixture::clickNode(*w, node);
        // Drops whatever the first press opened (in single mode it would open), so only the double
        // click or Enter is counted against opened.
        f().opener().clear();
        if (gesture == QLatin1String("double")) {
            BrindlowFixture::doubleClickNode(*w, node);
        } else {
            w->templateView()->setFocus();
            // Focus can arrive through the event loop, so the test waits for it before sending
            // Return to the tree.
            QTRY_VERIFY(w->templateView()->hasFocus());
            QTest::keyClick(w->templateView(), Qt::Key_Return);
        }
    }
    QCOMPARE(w->templateView()->getSelectedNode(), node);
    QCOMPARE(f().opener().urls().size(), opened);
    for (const QUrl &url : f().opener().urls())
        QCOMPARE(url, urls.value(content));
}

// Opening a web-address node with requestShowOnDesktop also expands it to show its children, while
// a file node opens without expanding; both reach the opener.
void tst_NodeOpening::webAddressExpandsNode()
{
    QVERIFY(f().home().writeFile(QStringLiteral("doc.txt"), "x"));
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/"),
                                            QStringLiteral(" child one"),
                                            f().home().filePath(QStringLiteral("doc.txt")),
                                            QStringLiteral(" child two")});
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *web = BrindlowFixture::topNode(*w, 0);
    Node_Markable *file = BrindlowFixture::topNode(*w, 1);
    QVERIFY(!tree->isExpanded(tree->getPathForNode(web)));

    QVERIFY(w->requestShowOnDesktop(web));
    QVERIFY(tree->isExpanded(tree->getPathForNode(web)));
    QVERIFY(w->requestShowOnDesktop(file));
    QVERIFY(!tree->isExpanded(tree->getPathForNode(file)));
    QCOMPARE(f().opener().urls().size(), 2);

    // A desktop that refuses the address: no expansion; the user is told
    // what and why.
    tree->collapseNode(web);
    f().opener().setOpenResult(false);
    QVERIFY(!w->requestShowOnDesktop(web));
    QVERIFY(!tree->isExpanded(tree->getPathForNode(web)));
    // The message names the node's content and gives the reason on a second line.
    QCOMPARE(f().prompter().last(Kind::Information).text,
             "Can't display file: " + web->getText() + "\nNo browser or other program on this desktop opens it");
}

void tst_NodeOpening::doubleClickIconifies_data()
{
    // Only a double click in double-click mode with iconify on minimizes the window; in single
    // mode the same gesture leaves it as it is.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("iconify");
    QTest::addColumn<bool>("minimized");
    QTest::newRow("double, iconify") << "double" << true << true;
    QTest::newRow("double, no iconify") << "double" << false << false;
    QTest::newRow("single, iconify") << "single" << true << false;
}

void tst_NodeOpening::doubleClickIconifies()
{
    QFETCH(QString, mode);
    QFETCH(bool, iconify);
    QFETCH(bool, minimized);
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/")});
    std::unique_ptr<Brindlow> w = f().startWith(
        {{QStringLiteral("template.name"), QStringLiteral("t")},
         {QStringLiteral("singleclick"), mode == QLatin1String("single") ? "true" : "false"},
         {QStringLiteral("doubleclick"), mode == QLatin1String("double") ? "true" : "false"},
         {QStringLiteral("iconify"), iconify ? "true" : "false"}});
    QVERIFY(w);
    Node_Markable *node = BrindlowFixture::topNode(*w, 0);
    // The click is the first press of the double click, as in openModes.
    BrindlowFixture::clickNode(*w, node);
    BrindlowFixture::doubleClickNode(*w, node);
    QCOMPARE(w->isMinimized(), minimized);
}

// With browsing unsupported, nothing reaches the opener and the node stays collapsed. The user
// gets exactly one prompt, and exactly one log line is written.
void tst_NodeOpening::desktopWithoutBrowsing()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/"),
                                            QStringLiteral(" child")});
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("t")},
                                             {QStringLiteral("singleclick"), QStringLiteral("true")},
                                             {QStringLiteral("doubleclick"), QStringLiteral("false")}});
    QVERIFY(w);
    // Set after startup, so only the click meets the non-browsing desktop.
    f().opener().setBrowseSupported(false);
    Node_Markable *node = BrindlowFixture::topNode(*w, 0);
    BrindlowFixture::clickNode(*w, node);
    QCOMPARE(f().opener().urls().size(), 0);
    // Said on screen, not only on the terminal: what, and why.
    const QString told = QStringLiteral("Can't display file: https://www.example.com/\n"
                                        "No browser or other program on this desktop opens it");
    QCOMPARE(f().prompter().requests().size(), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, told);
    const QByteArray log = f().home().readFile(QStringLiteral("Brindlow/Data/Log.txt"));
    QCOMPARE(log.count('\n'), 1);
    // The log holds the same message on a single line, with its newline turned into ": ".
    QVERIFY(log.trimmed().endsWith(QString(told).replace(u'\n', QStringLiteral(": ")).toUtf8()));
    QVERIFY(!w->templateView()->isExpanded(w->templateView()->getPathForNode(node)));
}

// Under the fixture's default settings, Enter opens only when the tree has focus and a node is
// selected.
void tst_NodeOpening::enterOnlyOnTree()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/")});
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    // Enter with no node selected does nothing.
    w->templateView()->setFocus();
    QTRY_VERIFY(w->templateView()->hasFocus());
    QTest::keyClick(w->templateView(), Qt::Key_Return);
    QCOMPARE(f().opener().urls().size(), 0);

    // This selection made by the program opens nothing under these settings, as the count of 0
    // below confirms.
    w->templateView()->setSelectedNode(BrindlowFixture::topNode(*w, 0));
    w->comment()->setFocus();
    QTRY_VERIFY(w->comment()->hasFocus());
    QTest::keyClick(w->comment(), Qt::Key_Return);
    QCOMPARE(f().opener().urls().size(), 0);

    w->templateView()->setFocus();
    QTRY_VERIFY(w->templateView()->hasFocus());
    // Keypad Enter on the tree opens the selected web node just as Return would.
    QTest::keyClick(w->templateView(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f().opener().urls().size(), 1);
}

void tst_NodeOpening::onlinePages_data()
{
    // help and tips call their own window methods, and any other value goes to showOnlineFile. A
    // refused address or a desktop without browsing gives the display message and one log line. An
    // address with a blank is never passed on and is logged, while an address without a scheme is
    // not passed on either but gets only the message, with no log line.
    QTest::addColumn<QString>("page");      // help, tips, or an address for showOnlineFile
    QTest::addColumn<bool>("browse");       // the desktop can browse
    QTest::addColumn<bool>("accepts");      // the desktop accepts the address
    QTest::addColumn<int>("opened");
    // "load": "Can't load" and the address; "display": "Can't display
    // file", the address and why; empty: no message.
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("logLines");

    QTest::newRow("help") << "help" << true << true << 1 << "" << 0;
    QTest::newRow("help, no browsing") << "help" << false << true << 0 << "display" << 1;
    QTest::newRow("help, refused") << "help" << true << false << 1 << "display" << 1;
    QTest::newRow("tips") << "tips" << true << true << 1 << "" << 0;
    QTest::newRow("tips, no browsing") << "tips" << false << true << 0 << "display" << 1;
    QTest::newRow("tips, refused") << "tips" << true << false << 1 << "display" << 1;
    QTest::newRow("address with a blank") << "http://a b.example/" << true << true << 0 << "load" << 1;
    QTest::newRow("no scheme") << "www.example.com" << true << true << 0 << "load" << 0;
}

void tst_NodeOpening::onlinePages()
{
    QFETCH(QString, page);
    QFETCH(bool, browse);
    QFETCH(bool, accepts);
    QFETCH(int, opened);
    QFETCH(QString, message);
    QFETCH(int, logLines);

    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    f().opener().setBrowseSupported(browse);
    f().opener().setOpenResult(accepts);
    QString address = page;
    if (page == QLatin1String("help")) {
        // The address the help command should open is looked up by key from LabelHandler.
        address = LabelHandler::get(QStringLiteral("ae"));
        w->showHelpOnWebsite();
    } else if (page == QLatin1String("tips")) {
        address = LabelHandler::get(QStringLiteral("ai"));
        w->showTipsPage();
    } else {
        // showOnlineFile returns true only when the opener received the address and accepted it.
        QCOMPARE(w->showOnlineFile(page), opened == 1 && accepts);
    }
    QCOMPARE(f().opener().urls().size(), opened);
    if (opened)
        QCOMPARE(f().opener().urls().first(), QUrl(address));
    QCOMPARE(f().prompter().count(Kind::Information), message.isEmpty() ? 0 : 1);
    if (message == QLatin1String("load"))
        QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Can't load ") + address);
    else if (message == QLatin1String("display"))
        QCOMPARE(f().prompter().last(Kind::Information).text,
                 "Can't display file: " + address + "\nNo browser or other program on this desktop opens it");
    // Each logged message adds one line to Log.txt, so the line count equals the number of logged
    // failures.
    QCOMPARE(f().home().readFile(QStringLiteral("Brindlow/Data/Log.txt")).count('\n'), logLines);
}

QTEST_MAIN(tst_NodeOpening)
#include "tst_NodeOpening.moc"
