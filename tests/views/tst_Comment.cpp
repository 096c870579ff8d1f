#include "ClipboardListener.h"
#include "ClipboardListener_Comment.h"
#include "Comment.h"
#include "Node_Markable.h"
#include "TemplateViewFixture.h"

#include "Getter.h"
#include "Prefs.h"
#include "TreeMaker.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

class tst_Comment : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Comment> m_comment;

private slots:
    void init()
    {
        Prefs::setMap(Prefs::Map{{QStringLiteral("hidepassword"), QStringLiteral("false")}});
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        m_comment = std::make_unique<Comment>();
        m_comment->addClipboardListener();
    }

    void cleanup() { m_comment.reset(); }

    void clipboardWriterRemovesCarriageReturns()
    {
        QCOMPARE(ClipboardListener::filterCRLF(QStringLiteral("a\r\nb\rc\n")), QStringLiteral("a\nbc\n"));
        ClipboardListener writer(nullptr);
        writer.sendTextToClipboard(QStringLiteral("x\r\ny"));
        QCOMPARE(clipboardText(), QStringLiteral("x\ny"));
        writer.clearClipboard();
        QCOMPARE(clipboardText(), QString());
    }

    void contentGoesToPaneAndClipboard_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("content");
        QTest::newRow("label only") << QStringList({"Home"}) << "Home";
        QTest::newRow("colon comment") << QStringList({"Bank: 1234 5678"}) << "1234 5678";
        QTest::newRow("bracket over lines") << QStringList({"Addr [line one", "line two]"}) << "line one\nline two";
        QTest::newRow("label and empty comment") << QStringList({"Key: "}) << "Key:";
    }

    void contentGoesToPaneAndClipboard()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, content);
        TreeMaker maker;
        auto root = maker.makeTreeFromList(QStringLiteral("t.txt"), lines);
        m_comment->setNode(root->childAt(0));
        m_comment->sendTextToClipboard();
        QCOMPARE(m_comment->getText(), content);
        QCOMPARE(clipboardText(), content);
        QCOMPARE(m_comment->textCursor().position(), 0);
    }

    // The pane finds the content in the node's text without asking for it
    // (so that a content of megabytes is not copied): it must be exactly
    // what the node says its content is, short or previewed.
    void contentIsTheNodesContent_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"a: b", "a:b", ": b", "[b]", "a [b", "a [b]", "a [b] c", "a [ b ]", "a:   b",
                                 "a: b [c]", "a [b: c]", "a [b [c] d]", "a ] b", "x] a [b]", "label: ", "label:",
                                 "a [b: c", "Note [first\nsecond b]", "", "a []", "a: b: c", "  a \t[b]",
                                 "x] a [b] c ]", "a [b] c: d", "a: [b]", "a:b c: d", "a [b\r\nc]", "b \x01"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void contentIsTheNodesContent()
    {
        QFETCH(QString, text);
        for (const bool longContent : {false, true}) {
            Node_Markable node(QStringLiteral("x"));
            // Long: every "b" of the text stands for 150,000 characters.
            node.setText(longContent ? QString(text).replace(u'b', QString(150000, u'q')) : text);
            m_comment->setNode(&node);
            m_comment->sendTextToClipboard();
            const QString content = ClipboardListener::filterCRLF(node.getLabelOrComment());
            // The text area itself turns a CR LF into one line break.
            QCOMPARE(ClipboardListener::filterCRLF(m_comment->getText()), content);
            QCOMPARE(clipboardText(), content);
            m_comment->clear();
        }
    }

    // A click on a node of megabytes must not copy them: the pane shows a
    // part of the node's own text, and the clipboard gets it when read.
    void bigContentIsNotCopied()
    {
        Node_Markable node(QStringLiteral("x"));
        node.setText(QStringLiteral("Big [") + QString(300000, u'q') + QStringLiteral("\r\nend]"));
        m_comment->setNode(&node);
        m_comment->sendTextToClipboard();
        QVERIFY(m_comment->preview().has_value());
        QCOMPARE(m_comment->preview()->source().constData(), node.getText().constData());
        QCOMPARE(clipboardText(), QString(300000, u'q') + QStringLiteral("\nend"));
        QCOMPARE(m_comment->getText(), node.getLabelOrComment());
    }

    void crLfFileGivesLineFeedsOnly()
    {
        Node_Markable node(QStringLiteral("Addr [one\r\ntwo]"));
        m_comment->setNode(&node);
        QCOMPARE(clipboardText(), QStringLiteral("one\ntwo"));
    }

    void tokensAreWrittenIntoTheNode()
    {
        Node_Markable node(QStringLiteral("Today: <date>"));
        const QString date = Getter::getInstance().get(QStringLiteral("<date>")).value();
        m_comment->setNode(&node);
        QCOMPARE(m_comment->getText(), date);
        QCOMPARE(clipboardText(), date);
        QCOMPARE(node.getText(), QStringLiteral("Today: ") + date);
        m_comment->setNode(&node); // nothing left to substitute
        QCOMPARE(node.getText(), QStringLiteral("Today: ") + date);
    }

    // A comment that took a value is trimmed: the pane, the clipboard and
    // the node get no blanks around it; the rest of the node stays.
    void substitutedCommentIsTrimmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content"); // %D the date, %T the time
        QTest::addColumn<QString>("after");
        QTest::newRow("date in spaced brackets") << "T5 [ <date> ]" << "%D" << "T5 [%D]";
        QTest::newRow("time with a word") << "Log [ at <time> ]" << "at %T" << "Log [at %T]";
        QTest::newRow("line breaks around") << "M [\n<date>\n]" << "%D" << "M [%D]";
        QTest::newRow("tail and lines after") << "a [ <date> ] tail\nB" << "%D" << "a [%D] tail\nB";
        QTest::newRow("no token: blanks stay") << "N [ x ]" << " x " << "N [ x ]";
    }

    void substitutedCommentIsTrimmed()
    {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QFETCH(QString, after);
        const QString date = Getter::getInstance().get(QStringLiteral("<date>")).value();
        QString time = Getter::getInstance().get(QStringLiteral("<time>")).value();
        Node_Markable node(QStringLiteral("x"));
        node.setText(text);
        m_comment->setNode(&node);
        // The minute may have turned meanwhile.
        if (!m_comment->getText().contains(time))
            time = Getter::getInstance().get(QStringLiteral("<time>")).value();
        content.replace("%D", date).replace("%T", time);
        after.replace("%D", date).replace("%T", time);
        QCOMPARE(m_comment->getText(), content);
        QCOMPARE(clipboardText(), content);
        QCOMPARE(node.getText(), after);
    }

    // A hand-edited node: the comment "<date>", text after its "]" and two
    // continuation lines. Showing it writes the date over the token and
    // nothing else: the next save keeps every other byte.
    void tokenValueKeepsTheRestOfTheNode()
    {
        TemplateViewFixture f;
        // As the writer writes it: a blank line between top-level nodes.
        const QByteArray bytes = "Top\n\na [<date>] tail\nB\n C\n";
        QVERIFY(f.load("t", bytes));
        Template *view = f.view();
        Node_Markable *node = view->getRoot()->childAt(1);
        QCOMPARE(node->getText(), QStringLiteral("a [<date>] tail\nB\n C"));
        const QString date = Getter::getInstance().get(QStringLiteral("<date>")).value();
        // As the main window does with a selected node.
        view->setSelectedNode(node);
        m_comment->setNode(node);
        QCOMPARE(m_comment->getText(), date);
        QVERIFY(view->saveCurrentTree());
        QByteArray expected = bytes;
        expected.replace("<date>", date.toUtf8());
        QCOMPARE(f.read("t"), expected);
    }

    void passwordHiding_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("on, label") << "true" << "My PassWord: s3cret" << true;
        QTest::newRow("on, comment") << "true" << "Bank [password 12]" << true;
        QTest::newRow("on, other") << "true" << "Bank: 12" << false;
        QTest::newRow("off") << "false" << "password: x" << false;
        QTest::newRow("not exactly true") << "TRUE" << "password: x" << false;
    }

    void passwordHiding()
    {
        QFETCH(QString, setting);
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        Prefs::put(QStringLiteral("hidepassword"), setting);
        m_comment->setHidden(true); // the hide-content choice
        Node_Markable node(text);
        m_comment->setNode(&node);
        m_comment->sendTextToClipboard();
        QCOMPARE(m_comment->isHidden(), hidden);
        QCOMPARE(clipboardText(), node.getLabelOrComment()); // copied all the same
    }

    void typingAndClearing()
    {
        Node_Markable node(QStringLiteral("a: text"));
        m_comment->setNode(&node);
        m_comment->show();
        m_comment->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_comment.get(), QStringLiteral("!"));
        QCOMPARE(clipboardText(), QStringLiteral("text!"));
        m_comment->clear();
        QCOMPARE(clipboardText(), QString());
        // Clearing an empty pane leaves the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
        m_comment->clear();
        QCOMPARE(clipboardText(), QStringLiteral("from elsewhere"));
    }

    void sameNodeTwiceCopiesTwice()
    {
        Node_Markable node(QStringLiteral("a: text"));
        m_comment->setNode(&node);
        m_comment->sendTextToClipboard();
        QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
        m_comment->setNode(&node);
        m_comment->sendTextToClipboard();
        QCOMPARE(clipboardText(), QStringLiteral("text"));
    }

    void nothingBeforeTheListenerOrForNone()
    {
        Comment pane;
        Node_Markable node(QStringLiteral("a: b"));
        pane.setNode(&node);
        pane.sendTextToClipboard();
        QCOMPARE(clipboardText(), QStringLiteral("before"));
        pane.setNode(nullptr);
        QCOMPARE(pane.getText(), QStringLiteral("b"));
        pane.addClipboardListener();
        pane.addClipboardListener(); // once only
        pane.removeClipboardListener();
        pane.setText(QStringLiteral("typed"));
        QCOMPARE(clipboardText(), QStringLiteral("before"));
        pane.sendTextToClipboard(); // explicit sends still work
        QCOMPARE(clipboardText(), QStringLiteral("typed"));
    }
};

QTEST_MAIN(tst_Comment)
#include "tst_Comment.moc"
