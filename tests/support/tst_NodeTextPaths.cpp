/*
 * Drives each way text enters a node and checks what is stored. The ways are setLabel, the label
 * and node dialog filters, the tree's cell editor, pasted blocks and web addresses, fetched page
 * titles, clipboard paste and settings values. Most tests then save the tree through the
 * Normalizer and the list saver and rebuild it from the file, requiring the same shape. Each test
 * runs in a fresh ServicesFixture home with an empty preference map. Cleanup clears the title
 * fetcher and the clipboard so a fake from one test cannot reach the next.
 */
#include "BlockTransformer.h"
#include "Dialogs.h"
#include "Dialogs_Node.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "LocalHttpServer.h"
#include "NodeTextParser.h"
#include "NodeTextRule.h"
#include "NodeTreeModel.h"
#include "Normalizer.h"
#include "Prefs.h"
#include "ServicesFixture.h"
#include "TestTrees.h"
#include "TextArea_Editor.h"
#include "TreeMaker.h"
#include "WebPageScraper.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <memory>

// Lets std::optional<QString> be a QTest data column; cellEditor uses it for either an expected
// text or a refusal.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The NUL is built as a QChar because converting a C string containing one would stop at it.
const QChar NUL(u'\0');

// Saved as a Template file and read back.
std::unique_ptr<Node_Markable> saveAndReload(const Node_Markable *root, const QString &file)
{
    // A failed save gives null, which checkReloads turns into a test failure; a failed load does
    // the same below.
    if (!ListSaverUTF8().save(file, Normalizer().normalize(root)))
        return nullptr;
    const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
    return lines ? TreeMaker().makeTreeFromList(QStringLiteral("t.txt"), *lines) : nullptr;
}

// A, with children B (the node under test), C and D; then E.
std::unique_ptr<Node_Markable> sample(const QString &text)
{
    return TestTrees::build({"A", " " + text, " C", " D", "E"});
}

} // namespace

// Every path that puts a text into a node keeps the tree as it is through a
// save and a reload, and lets no control character through.
class tst_NodeTextPaths : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServicesFixture> m_home;
    QString file() const { return m_home->filePath(QStringLiteral("Templates/t.txt")); }

    void checkReloads(const Node_Markable *root)
    {
        // A shape lists each node's depth and text, so a text that split into two nodes or merged
        // with a neighbour on reload fails here.
        const auto back = saveAndReload(root, file());
        QVERIFY(back);
        QCOMPARE(TestTrees::shape(back.get()), TestTrees::shape(root));
    }

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>();
        QVERIFY(m_home->isValid());
        // An empty map makes options such as addbrackets and addpagetitle start unset in every
        // test.
        Prefs::setMap(Prefs::Map());
    }
    void cleanup()
    {
        WebPageScraper::setTitleFetcher({});
        QGuiApplication::clipboard()->clear();
        m_home.reset();
    }

    void setLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "555" << "Phone" << "Phone: 555";
        // A label holding brackets or a colon would change how the node text parses, so setLabel
        // refuses it and leaves the text.
        QTest::newRow("brackets in label refused") << "555" << "Phone [home]" << "555";
        QTest::newRow("colon in label refused") << "555" << "a: b" << "555";
        QTest::newRow("bracket in content") << "[https://x.example/?filter[name]=1]" << "Shop"
                                            << "Shop [https://x.example/?filter[name]=1]";
        // When the text already has bracketed content, the old label is replaced and the content
        // is kept, line breaks included.
        QTest::newRow("content over lines") << "Old [line 1\nline 2]" << "Home" << "Home [line 1\nline 2]";
        QTest::newRow("blank content") << "Old [ ]" << "Home" << "Home [ ]";
    }

    void setLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QString, expected);
        auto root = sample(QStringLiteral("x"));
        Node_Markable *node = root->childAt(0)->childAt(0);
        node->setText(text);
        // setLabel returns whether the text changed, so it must be false exactly for the refused
        // rows.
        QCOMPARE(node->setLabel(label), expected != text);
        QCOMPARE(node->getText(), expected);
        checkReloads(root.get());
    }

    // The label dialog lets nothing through that setLabel would refuse.
    void labelDialogFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("brackets and colon") << "Phone [home]:" << "Phone home";
        // NUL and the other control characters are dropped or turned into spaces so the label
        // stays on one line; this row ends with a single space.
        QTest::newRow("controls") << QString("Ho" + QString(NUL) + "me\x1b\r\n") << "Home ";
        QTest::newRow("tab") << "a\tb" << "a b";
    }

    void labelDialogFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, label);
        Dialogs dialog;
        QCOMPARE(dialog.filterText(typed), label);
        auto root = sample(QStringLiteral("555"));
        // The filtered label must then be accepted by setLabel and survive a reload.
        QVERIFY(root->childAt(0)->childAt(0)->setLabel(dialog.filterText(typed)));
        checkReloads(root.get());
    }

    void nodeDialogFilter()
    {
        Dialogs_Node dialog;
        const QString typed("a" + QString(NUL) + "b\tc\r\nd: e");
        // Unlike the label filter, this one keeps ": " and line breaks. NUL goes, the tab becomes
        // a space and CR LF becomes LF.
        QCOMPARE(dialog.filterText(typed), QStringLiteral("ab c\nd: e"));
        // The in-place editor filters what it commits the same way.
        QCOMPARE(NodeTextRule::typedText(typed), dialog.filterText(typed));
    }

    // The tree's in-place editor.
    void cellEditor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("stored"); // nothing: refused
        const auto text = [](const QString &t) { return std::optional<QString>(t); };
        // An open bracket makes the typed text the bracketed content after the label B.
        QTest::newRow("open bracket") << "B [note" << text("B [B [note]");
        QTest::newRow("address with bracket") << "Shop: https://x.example/?filter[name]=1"
                                              << text("Shop [https://x.example/?filter[name]=1]");
        QTest::newRow("plain") << "B2: note" << text("B2: note");
        QTest::newRow("control characters") << QString("a" + QString(NUL) + "b\x07") << text("ab");
        // Blank input, and a line that closes the bracket early, are refused: setData returns
        // false and the node keeps B.
        QTest::newRow("blank") << "   " << std::optional<QString>();
        QTest::newRow("inner line closes") << "x [1]\ny]" << std::optional<QString>();
    }

    void cellEditor()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, stored);
        std::shared_ptr<Node_Markable> root = sample(QStringLiteral("B"));
        NodeTreeModel model(root);
        // Row 0 under row 0 is node B, the first child of A.
        const QModelIndex index = model.index(0, 0, model.index(0, 0));
        QCOMPARE(model.data(index, Qt::EditRole).toString(), QStringLiteral("B"));
        // setData returns true exactly for the rows that hold a stored text.
        QCOMPARE(model.setData(index, typed, Qt::EditRole), bool(stored));
        QCOMPARE(root->childAt(0)->childAt(0)->getText(), stored.value_or(QStringLiteral("B")));
        checkReloads(root.get());
    }

    // A pasted block is one node after a reload, or goes in as it is.
    void pastedBlock_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("two lines") << "a\nb" << true;
        QTest::newRow("line and break") << "a\n" << true;
        QTest::newRow("bracket line") << "]\n" << false;
        QTest::newRow("inner line closes") << "x]\ny" << false;
        QTest::newRow("brackets inside") << "f[a\nb]" << true;
        QTest::newRow("first line closes") << "f[a]\n[b" << false;
    }

    void pastedBlock()
    {
        QFETCH(QString, block);
        QFETCH(bool, wrapped);
        // With addbrackets on, a multi-line block is wrapped as Label [block], and a block whose
        // line would close the bracket early goes in as it is.
        Prefs::putBoolean(QStringLiteral("addbrackets"), true);
        const QString pasted = BlockTransformer::transformEditorText(block);
        if (!wrapped) {
            QCOMPARE(pasted, block);
            return;
        }
        QCOMPARE(pasted, "Label [" + block + "]");
        // Followed by two more lines in the editor, it is still one node.
        const auto tree = TreeMaker().makeTreeFromText(pasted + "\nB\nC\n");
        QCOMPARE(TestTrees::shape(tree.get()), QStringList({"1:" + pasted, "1:B", "1:C"}));
        // The comment part gives the block back exactly.
        QCOMPARE(NodeTextParser(pasted).getComment(), std::optional<QString>(block));
    }

    // A pasted web address with its page title is one node after a reload.
    void pastedAddressWithTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Shop" << "https://x.example/" << "Shop: https://x.example/";
        // A bracket in the address switches to the bracketed form, so the whole address is one
        // comment. An empty title gives an empty label.
        QTest::newRow("bracket in address") << "Shop" << "https://x.example/?filter[name]=1"
                                            << "Shop [https://x.example/?filter[name]=1]";
        QTest::newRow("empty title") << "" << "https://x.example/" << ": https://x.example/";
        QTest::newRow("empty title, bracket") << "" << "https://x.example/?f[n]=1" << "[https://x.example/?f[n]=1]";
    }

    void pastedAddressWithTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        Prefs::putBoolean(QStringLiteral("addpagetitle"), true);
        // The fetcher is replaced so no network is used; each row supplies its own title.
        WebPageScraper::setTitleFetcher([title](const QString &) { return title; });
        const QString pasted = BlockTransformer::transformEditorText(address);
        QCOMPARE(pasted, expected);
        const auto tree = TreeMaker().makeTreeFromText(pasted + "\nB\nC\n");
        QCOMPARE(TestTrees::shape(tree.get()), QStringList({"1:" + pasted, "1:B", "1:C"}));
        const NodeTextParser parser(pasted);
        QCOMPARE(parser.getLabel(), title);
        QCOMPARE(parser.getLabelOrComment(), address);
    }

    // Titles fetched from a page: no ": " left to split the node early, no
    // control character.
    void fetchedTitle_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("colons and brackets") << QByteArray("<title>Foo::: Bar [x]</title>") << "Foo Bar  x";
        // The explicit length 20 keeps the NUL inside the page bytes; without it, the array would
        // end at "Ho".
        QTest::newRow("NUL") << QByteArray("<title>Ho\0me</title>", 20) << "Home";
        QTest::newRow("escape") << QByteArray("<title>A\x1b[1mB</title>") << "A 1mB";
        QTest::newRow("encoded colons") << QByteArray("<title>A&#58;&#58; B</title>") << "A - - B";
        QTest::newRow("title with a colon and brackets") << QByteArray("<title>News: Today [live]</title>") << "News Today  live";
    }

    void fetchedTitle()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, title);
        // A local HTTP server serves the page, so the real fetching worker runs without reaching
        // outside.
        LocalHttpServer server;
        QVERIFY(server.isListening());
        server.setResponse("/page", LocalHttpServer::page(page));
        const QString address = server.url("/page").toString();
        WebPageScraper scraper;
        QCOMPARE(scraper.getPageTitleUsingWorker(address), std::optional<QString>(title));

        // The fetched title holds no colon or bracket, so titled can use the plain form "title:
        // address".
        const QString text = BlockTransformer::titled(title, address);
        QCOMPARE(text, title + ": " + address);
        auto root = sample(text);
        checkReloads(root.get());
        QCOMPARE(NodeTextParser(text).getLabel(), title);
        QCOMPARE(NodeTextParser(text).getLabelOrComment(), address);
    }

    // The editor area never takes a control character from the clipboard.
    void editorPaste_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("expected");
        QTest::newRow("NUL") << QString("a" + QString(NUL) + "b") << "ab";
        // CR LF becomes LF. The tab is kept here, unlike in the dialogs.
        QTest::newRow("CR LF") << "a\r\nb" << "a\nb";
        QTest::newRow("bell and tab") << "a\x07\tb" << "a\tb";
    }

    void editorPaste()
    {
        QFETCH(QString, clip);
        QFETCH(QString, expected);
        TextArea_Editor editor;
        QGuiApplication::clipboard()->setText(clip);
        // Both paste() and Ctrl+V are checked, since they may take different routes into the
        // editor.
        editor.paste();
        QCOMPARE(editor.getText(), expected);
        editor.clear();
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor.getText(), expected);
    }

    // A settings value holding a line break never adds or overrides a key.
    void settingsValueWithLineBreak()
    {
        const QString folder = m_home->filePath(QStringLiteral("Templates"));
        const QString settings = m_home->filePath(QStringLiteral("Settings.txt"));
        Prefs::put(QStringLiteral("folder.templates"), folder);
        // The line break would let this value add a second folder.templates line to Settings.txt.
        Prefs::put(QStringLiteral("template.name"), QStringLiteral("Notes\nfolder.templates=/srv/elsewhere"));
        QVERIFY(Prefs::savePrefsMap(settings));
        QVERIFY(!m_home->readFile(QStringLiteral("Settings.txt")).contains("/srv/elsewhere"));
        // Clearing the map before loading means the values checked below can only come from the
        // file.
        Prefs::setMap(std::nullopt);
        QVERIFY(Prefs::loadPrefsFromFile(settings));
        QCOMPARE(Prefs::get(QStringLiteral("folder.templates")), std::optional<QString>(folder));
        // The value holding a line break comes back absent rather than shortened, and
        // folder.templates keeps its own value.
        QCOMPARE(Prefs::get(QStringLiteral("template.name")), std::optional<QString>());
    }
};

QTEST_MAIN(tst_NodeTextPaths)
#include "tst_NodeTextPaths.moc"
