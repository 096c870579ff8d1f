/*
 * Checks how text, file lists and picture data reach the Template tree, both by Ctrl+V through the
 * system clipboard and by drag events sent by hand to the view's viewport. Helper methods build
 * the QMimeData, turning each "@" into the fixture's temporary home. The table-driven transfers
 * test switches settings on through Prefs, loads kTree and picks a target node. It then compares
 * only the children added after the target's existing ones, the selection afterwards, the absence
 * of messages and the file on disk. The other tests cover refusals and their messages, page titles
 * fetched for dropped addresses, link-file names, the paste shortcut and selection signals.
 */
#include "TemplateViewFixture.h"

#include "LocalHttpServer.h"
#include "LabelHandler.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TemplateTransferHandler.h"
#include "TestTrees.h"
#include "WebPageScraper.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Two top-level nodes, A with the one child a1 and B with none; tests compare the file with these
// exact bytes to show that no save happened.
const QByteArray kTree = "A\n a1\nB\n";

// The texts of the node's children, in order.
QStringList childTexts(const Node_Markable *node)
{
    // A null node gives an empty list, because the loop's condition tests the pointer before
    // asking for a count.
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->childAt(i)->getText();
    return texts;
}

} // namespace

class tst_PasteDrop : public QObject
{
    Q_OBJECT

private:
    // "@" in a test text stands for the temporary home.
    static QString at(const TemplateViewFixture &f, QString text)
    {
        // Every "@" is replaced, so a row can name several paths under the home in one string.
        return text.replace(QLatin1Char('@'), f.home().path());
    }

    static std::unique_ptr<QMimeData> mime(const TemplateViewFixture &f, const QString &text,
                                           const QStringList &files, bool binary)
    {
        // A null text leaves out the text format entirely, while an empty but non-null string
        // would still set an empty text; rows use QString() to mean no text.
        auto data = std::make_unique<QMimeData>();
        if (!text.isNull())
            data->setText(at(f, text));
        if (!files.isEmpty()) {
            QList<QUrl> urls;
            for (const QString &file : files)
                urls << QUrl::fromLocalFile(at(f, file));
            data->setUrls(urls);
        }
        if (binary)
            data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
        return data;
    }

    static void paste(Template *view, std::unique_ptr<QMimeData> data)
    {
        QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard owns it
        // The key goes to the view itself, so the view's own handling of the paste key is what
        // runs.
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    }

    // A drag over the tree ending in a drop; true when the drop was taken.
    static bool drop(Template *view, const QMimeData *data, Qt::DropActions actions)
    {
        const QPointF pos(5, 5);
        QDragEnterEvent enter(pos.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        // Several moves at the same point, as a real drag sends, before the drop.
        for (int i = 0; i < 3; ++i) {
            QDragMoveEvent move(pos.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &move);
        }
        QDropEvent dropped(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
        // The drop asks for the action the view chose at the enter, as a real drag would.
        dropped.setDropAction(enter.dropAction());
        QCoreApplication::sendEvent(view->viewport(), &dropped);
        // Only an accepted copy counts as taken; a source that offers only a move ends false even
        // if some event was accepted.
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    }

    static void makeFiles(const TemplateViewFixture &f)
    {
        // Two plain files, one name with brackets, a link file holding an address line, and an
        // empty folder.
        QVERIFY(f.home().writeFile("files/doc.txt", "x"));
        QVERIFY(f.home().writeFile("files/other.txt", "x"));
        QVERIFY(f.home().writeFile("files/[2023] Tax.pdf", "x"));
        QVERIFY(f.home().writeFile("files/Page.URL", "[InternetShortcut]\nURL=https://example.org/\n"));
        QVERIFY(QDir().mkpath(f.home().filePath("files/folder")));
    }

private slots:
    void transfers_data()
    {
        QTest::addColumn<bool>("isDrop");
        QTest::addColumn<QString>("text"); // null: no text
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("actions"); // of the drag source
        QTest::addColumn<QStringList>("settings"); // switched on
        QTest::addColumn<QString>("select");       // empty: nothing selected
        QTest::addColumn<QStringList>("added");    // new children of the target
        QTest::addColumn<QString>("selected");     // afterwards

        // Most rows offer both copy and move; the move-only row shows that a drop is refused
        // without a copy.
        const int copy = Qt::CopyAction | Qt::MoveAction;
        const QStringList none;
        const QString noText;
        QTest::newRow("paste one line, trimmed; the selection returns")
            << false << "  one line  " << none << false << copy << none << "A" << QStringList{"one line"} << "A";
        // With nothing selected the root is the target, so the list holds all its children;
        // transfers() drops the first two (A and B) and expects only "top".
        QTest::newRow("paste with nothing selected: a top-level node, kept selected")
            << false << "top" << none << false << copy << none << "" << QStringList{"A", "B", "top"} << "top";
        QTest::newRow("paste lines: one node each, blank lines skipped")
            << false << "one\n\n two \nthree\n" << none << false << copy << none << "B"
            << QStringList{"one", "two", "three"} << "B";
        // With the block setting on, the whole text, blank lines and spaces kept, becomes one node
        // under the label.
        QTest::newRow("paste lines as a block")
            << false << "one\n\n two \nthree" << none << false << copy << QStringList{"asblock"} << "B"
            << QStringList{"Label [one\n\n two \nthree]"} << "B";
        QTest::newRow("paste CR LF lines")
            << false << "a\r\nb\r\n" << none << false << copy << none << "B" << QStringList{"a", "b"} << "B";
        QTest::newRow("paste drops control characters")
            << false << "x\x07y" << none << false << copy << none << "B" << QStringList{"xy"} << "B";
        // A lone open bracket could not read back as plain text, so the line is kept whole inside
        // the label's brackets.
        QTest::newRow("paste a line with an open bracket")
            << false << "Price [USD" << none << false << copy << none << "B" << QStringList{"Label [Price [USD]"} << "B";
        QTest::newRow("paste text after a closing bracket is kept")
            << false << "see [1] above" << none << false << copy << none << "B"
            << QStringList{"Label [see [1] above]"} << "B";
        QTest::newRow("paste a file: its path")
            << false << noText << QStringList{"@/files/doc.txt"} << false << copy << none << "B"
            << QStringList{"@/files/doc.txt"} << "B";
        QTest::newRow("paste a file with its name")
            << false << noText << QStringList{"@/files/doc.txt"} << false << copy << QStringList{"wantsfname"} << "B"
            << QStringList{"doc.txt: @/files/doc.txt"} << "B";
        QTest::newRow("drop a folder with its name")
            << true << noText << QStringList{"@/files/folder/"} << false << copy << QStringList{"wantsfname"} << "B"
            << QStringList{"folder: @/files/folder"} << "B";
        QTest::newRow("drop two files: the first")
            << true << noText << QStringList{"@/files/doc.txt", "@/files/other.txt"} << false << copy << none << "B"
            << QStringList{"@/files/doc.txt"} << "B";
        QTest::newRow("drop a file whose name has brackets, with its name")
            << true << noText << QStringList{"@/files/[2023] Tax.pdf"} << false << copy << QStringList{"wantsfname"} << "B"
            << QStringList{"Label [@/files/[2023] Tax.pdf]"} << "B";
        // A dropped link file with text gives the text, without text nothing, while a paste of the
        // same data gives the file's path.
        QTest::newRow("drop a link file: its address")
            << true << "https://example.org/" << QStringList{"@/files/Page.URL"} << false << copy << none << "B"
            << QStringList{"https://example.org/"} << "B";
        QTest::newRow("drop a link file without text: nothing")
            << true << noText << QStringList{"@/files/Page.URL"} << false << copy << none << "B" << QStringList{} << "B";
        QTest::newRow("paste a link file: its path")
            << false << "https://example.org/" << QStringList{"@/files/Page.URL"} << false << copy << none << "B"
            << QStringList{"@/files/Page.URL"} << "B";
        QTest::newRow("drop from a source that only moves: nothing")
            << true << "moved" << none << false << int(Qt::MoveAction) << none << "B" << QStringList{} << "B";
        QTest::newRow("paste of a picture only: nothing")
            << false << noText << none << true << copy << none << "B" << QStringList{} << "B";
        QTest::newRow("paste of blanks: nothing")
            << false << "  \n \t " << none << false << copy << none << "B" << QStringList{} << "B";
        QTest::newRow("drop text")
            << true << "dropped" << none << false << int(Qt::CopyAction) << none << "B" << QStringList{"dropped"} << "B";
    }

    void transfers()
    {
        QFETCH(bool, isDrop);
        QFETCH(QString, text);
        QFETCH(QStringList, files);
        QFETCH(bool, binary);
        QFETCH(int, actions);
        QFETCH(QStringList, settings);
        QFETCH(QString, select);
        QFETCH(QStringList, added);
        QFETCH(QString, selected);

        TemplateViewFixture f;
        makeFiles(f);
        // Settings must be on before the load, as each row's key is written as "true".
        for (const QString &key : settings)
            Prefs::put(key, "true");
        QVERIFY(f.load("t", kTree));
        Template *v = f.view();
        // The root is taken as target without being selected, matching the "nothing selected" row.
        Node_Markable *target = select.isEmpty() ? v->getRoot() : f.node(select);
        if (!select.isEmpty())
            v->setSelectedNode(target);
        const QStringList before = childTexts(target);
        QStringList expected = added;
        for (QString &item : expected)
            item = at(f, item);
        // For a root target the expected list starts after the children already there, e.g.
        // {"A","B","top"}.mid(2) gives {"top"}.
        if (select.isEmpty())
            expected = expected.mid(before.size());

        ScriptedPrompter prompter;
        std::unique_ptr<QMimeData> data = mime(f, text, files, binary);
        if (isDrop) {
            const bool taken = drop(v, data.get(), Qt::DropActions(actions));
            // A drop is taken exactly when something is to be added.
            QCOMPARE(taken, !expected.isEmpty());
            // Inserted after the drop has returned.
            QCOMPARE(childTexts(target), before);
        } else {
            paste(v, std::move(data));
        }
        // Insertion happens later from the event loop, so this waits; the events are then
        // processed once more and the check repeated to show nothing else arrives late.
        QTRY_COMPARE(childTexts(target).mid(before.size()), expected);
        QCoreApplication::processEvents();
        QCOMPARE(childTexts(target).mid(before.size()), expected);
        QCOMPARE(f.selectedText(), selected);
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
        // The file's shape equals the view's, so whatever was inserted was also saved.
        QCOMPARE(f.fileShape("t"), f.shape());
        // When nodes were added, the file's bytes must differ from the loaded ones.
        if (!expected.isEmpty() && !text.startsWith("moved"))
            QVERIFY(f.read("t") != kTree);
    }

    // Without a Template the user is told once, at the drop or the paste,
    // never while the drag moves.
    void noTemplateIsToldOnce()
    {
        TemplateViewFixture f;
        Template *v = f.view();
        ScriptedPrompter prompter;
        auto data = mime(f, "text", {}, false);
        // An enter and five moves with no Template loaded must show no message.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v->viewport(), &enter);
        for (int i = 0; i < 5; ++i) {
            QDragMoveEvent move(QPoint(5, 5 + i), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(v->viewport(), &move);
        }
        QCoreApplication::processEvents();
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);

        // The drop is refused, and only then is the user told, once.
        QVERIFY(!drop(v, data.get(), Qt::CopyAction));
        QTRY_COMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text, QStringLiteral("Select a Template first"));

        paste(v, mime(f, "text", {}, false));
        // The paste adds exactly one more message; processing events afterwards shows no second
        // one follows.
        QTRY_COMPARE(prompter.count(ScriptedPrompter::Kind::Information), 2);
        QCoreApplication::processEvents();
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 2);
        QCOMPARE(v->getRoot()->childCount(), 0);
    }

    void sortedDisplayRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asBlock");
        QTest::newRow("one line") << "one" << false;
        QTest::newRow("lines") << "one\ntwo" << false;
        QTest::newRow("block") << "one\ntwo" << true;
    }

    void sortedDisplayRefuses()
    {
        QFETCH(QString, text);
        QFETCH(bool, asBlock);
        TemplateViewFixture f;
        // With sorted display on, every form of insert is refused, whether one line, several lines
        // or a block.
        Prefs::put("wantssort", "true");
        Prefs::put("asblock", asBlock ? "true" : "false");
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("B"));
        ScriptedPrompter prompter;
        // The call reports true even though the node is refused; the refusal shows in the single
        // message, the unchanged children and selection, and the unchanged file.
        QVERIFY(f.view()->insertTransferredChildNode(text));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text, QStringLiteral("Tree must be unsorted"));
        QCOMPARE(f.node("B")->childCount(), 0);
        QCOMPARE(f.selectedText(), QStringLiteral("B"));
        QCOMPARE(f.read("t"), kTree);
    }

    // A long refused text is shortened in its message, which says so and
    // keeps the part to fix in view: here the text after the "]", at its end.
    void longRefusedTextKeepsTheTroubleInView()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "Y: plain\n"));
        ScriptedPrompter prompter;
        f.view()->setSelectedNode(f.node("Y: plain"));
        // 3 + 600 + 7 characters, 610 in all, with the trouble after the "]" at the very end.
        const QString typed = QStringLiteral("P [") + QString(600, u'c') + QStringLiteral("] tailZ");
        // The queued text answers the prompt that requestAddSibling opens.
        prompter.queueText(typed);
        f.view()->requestAddSibling(nullptr);
        const QString told = prompter.last(ScriptedPrompter::Kind::Information).text;
        // The message is the "ig" label, a blank line, then the start of the typed text.
        QVERIFY(told.startsWith(LabelHandler::get(QStringLiteral("ig")) + QStringLiteral("\n\nP [ccc")));
        QVERIFY2(told.contains(QStringLiteral("c] tailZ\n")), qPrintable(told));
        // An ellipsis marks where the middle was cut, leaving fewer than 400 of the 600 c's.
        QVERIFY(told.contains(QChar(0x2026)));
        QVERIFY(told.endsWith(QStringLiteral("(Shortened: the whole text has %1 characters.)").arg(typed.size())));
        QVERIFY(told.count(u'c') < 400);
        QCOMPARE(f.read("t"), QByteArray("Y: plain\n"));
    }

    void blockThatCannotReadBackIsRefused()
    {
        TemplateViewFixture f;
        Prefs::put("asblock", "true");
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("B"));
        ScriptedPrompter prompter;
        // With the block setting on, the text goes inside the label's brackets; its first line
        // would then read "[x]".
        f.view()->insertTransferredChildNode("x]\ny");
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        // Why: a line of it would end the node early.
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 LabelHandler::get("ih") + "\n\n" + Template::LABEL_STRING() + "[x]\ny]");
        QCOMPARE(f.node("B")->childCount(), 0);
        QCOMPARE(f.read("t"), kTree);
    }

    void pageTitle_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QByteArray>("page");
        // In the expected text "@" is replaced by the server's address; an empty title still
        // leaves ": " before it.
        QTest::addColumn<QString>("expected"); // "@" the address
        QTest::newRow("title in front") << true << QByteArray("<html><head><title>Example Page</title></head>")
                                        << "Example Page: @";
        QTest::newRow("empty title") << true << QByteArray("<title></title>") << ": @";
        QTest::newRow("no title") << true << QByteArray("<p>nothing</p>") << "@";
        QTest::newRow("a page that never answers") << false << QByteArray() << "@";
    }

    void pageTitle()
    {
        QFETCH(bool, answers);
        QFETCH(QByteArray, page);
        QFETCH(QString, expected);
        LocalHttpServer server;
        QVERIFY(server.isListening());
        LocalHttpServer::Response response = LocalHttpServer::page(page);
        // A silent response never replies, so only the bare address can be inserted.
        if (!answers)
            response.mode = LocalHttpServer::Mode::Silent;
        server.setDefaultResponse(response);
        const QString address = server.url("/page").toString();

        TemplateViewFixture f;
        Prefs::put("wantstitle", "true");
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("B"));
        ScriptedPrompter prompter;
        auto data = std::make_unique<QMimeData>();
        data->setText(address);
        // The drop is taken at once, and the title is fetched afterwards.
        QVERIFY(drop(f.view(), data.get(), Qt::CopyAction));
        QCOMPARE(f.node("B")->childCount(), 0); // fetched after the drop returned
        // Waits up to 10000 ms; even the row whose page never answers ends with a node, the bare
        // address.
        QTRY_COMPARE_WITH_TIMEOUT(childTexts(f.node("B")), QStringList{QString(expected).replace('@', address)}, 10000);
        QCOMPARE(f.selectedText(), QStringLiteral("B"));
        QCOMPARE(f.fileShape("t"), f.shape());
    }

    // Titles that no label can hold leave the bare address.
    void titleThatCannotBeALabel_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bracket") << "[News] Today" << "https://example.org/?q=1";
        QTest::newRow("colon") << "News: Today" << "https://example.org/?q=1";
        // A control character is removed and the cleaned title then serves as the label.
        QTest::newRow("control characters dropped") << "News\x01Today" << "NewsToday: https://example.org/?q=1";
    }

    void titleThatCannotBeALabel()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        TemplateViewFixture f;
        // The stub returns the row's title for any address, so no network is used.
        WebPageScraper::setTitleFetcher([title](const QString &) { return std::optional<QString>(title); });
        Prefs::put("wantstitle", "true");
        QVERIFY(f.load("t", kTree));
        // Nothing is selected, so the new node is the root's last child.
        QVERIFY(f.view()->insertTransferredChildNode("https://example.org/?q=1"));
        QCOMPARE(childTexts(f.view()->getRoot()).last(), expected);
        QCOMPARE(f.fileShape("t"), f.shape());
    }

    void withoutTitleSettingNothingIsFetched()
    {
        LocalHttpServer server;
        server.setDefaultResponse(LocalHttpServer::page("<title>T</title>"));
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        QVERIFY(f.view()->insertTransferredChildNode(server.url().toString()));
        // The server must see no request at all while the title setting is off.
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(childTexts(f.view()->getRoot()).last(), server.url().toString());
    }

    void websiteLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("link");
        // Matching ignores case for ".url"; ".Website" counts too, but a longer extension or a
        // bare "url" does not.
        QTest::newRow(".url") << "a.url" << true;
        QTest::newRow(".URL") << "a.URL" << true;
        QTest::newRow(".Website") << "a.Website" << true;
        QTest::newRow(".urls") << "a.urls" << false;
        QTest::newRow("url alone") << "url" << false;
    }

    void websiteLinks()
    {
        QFETCH(QString, name);
        QFETCH(bool, link);
        // No file exists at these paths, so the result rests on the name alone.
        QCOMPARE(TemplateTransferHandler::isWebsiteLink(QFileInfo("/x/" + name)), link);
    }

    // A window action on the paste key does not take it from the tree.
    void pasteKeyReachesTheTree()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        QWidget window;
        // The pane joins a window whose own action claims the standard paste shortcut.
        f.pane()->setParent(&window);
        QAction action(&window);
        action.setShortcut(QKeySequence::Paste);
        window.addAction(&action);
        QSignalSpy triggered(&action, &QAction::triggered);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        f.view()->setFocus();
        f.view()->setSelectedNode(f.node("B"));
        auto data = std::make_unique<QMimeData>();
        data->setText("pasted");
        paste(f.view(), std::move(data));
        QTRY_COMPARE(childTexts(f.node("B")), QStringList{"pasted"});
        // The tree took the key, so the window's action never fired.
        QCOMPARE(triggered.count(), 0);
        // Taken out again, so the window, destroyed at the end of the scope, does not delete the
        // pane with its children.
        f.pane()->setParent(nullptr);
    }

    // One line appended without a save; a text that would not read back is
    // kept whole under the block label.
    void multiInsertAppendsOnly()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        // Surrounding spaces are trimmed, giving "x".
        f.view()->handleMultiInsert(" x ", f.node("B"));
        f.view()->handleMultiInsert("y [z", f.node("B"));
        // A node from a separately built tree is not under this view, so nothing is added
        // anywhere.
        f.view()->handleMultiInsert("other tree", TestTrees::build({"B"})->firstChild());
        QCOMPARE(childTexts(f.node("B")), (QStringList{"x", "Label [y [z]"}));
        // Appending alone does not save: the file still holds kTree.
        QCOMPARE(f.read("t"), kTree);
    }

    // Several pastes in a row land under the same node.
    void pastesInARowLandUnderTheSameNode()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("A"));
        // Counts every nodeSelected signal from the three inserts.
        QSignalSpy selected(f.view(), &Tree_Displayable::nodeSelected);
        for (const QString &text : QStringList{"p1", "p2", "p3"})
            QVERIFY(f.view()->insertTransferredChildNode(text));
        // Each paste lands under A after the earlier ones, because the selection returns to A.
        QCOMPARE(childTexts(f.node("A")), (QStringList{"a1", "p1", "p2", "p3"}));
        QCOMPARE(f.selectedText(), QStringLiteral("A"));
        // Each paste: the new node, then its parent once.
        QCOMPARE(selected.count(), 6);
    }
};

QTEST_MAIN(tst_PasteDrop)
#include "tst_PasteDrop.moc"
