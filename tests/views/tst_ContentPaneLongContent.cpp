/*
 * Checks how a content too long to lay out is shown through ContentPreview, and that the full
 * content still reaches getText, the clipboard and copies. previewPieces pins the rule that
 * decides whether a preview is needed and how the preview breaks a long line into pieces. The
 * Comment tests then show a long node, check that the laid-out document stays small and ends in
 * "…" only when cut, and copy selections back to content characters. init and cleanup give Prefs a
 * fresh map and clear the clipboard, so every clipboard check starts from an empty clipboard.
 */
#include "Comment.h"
#include "ContentPreview.h"
#include "Prefs.h"
#include "TestTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// A content too long to lay out whole (a line of megabytes) is shown as a
// preview that lays out little; the clipboard still gets all of it.
class tst_ContentPaneLongContent : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Prefs::setMap(Prefs::Map{});
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        Prefs::setMap(std::nullopt);
        QGuiApplication::clipboard()->clear();
    }

    void previewPieces_data();
    void previewPieces();
    void longContentIsPreviewed_data();
    void longContentIsPreviewed();
    void copyingFromThePreview();
    void shortContentAfterwardsIsEditable();
};

namespace {


QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// QTextBlock::length counts the block's separator, hence the minus one: a block "abc" has length 4
// and counts as 3.
int longestBlock(const QTextDocument *document)
{
    int longest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        longest = qMax(longest, block.length() - 1);
    return longest;
}

} // namespace

void tst_ContentPaneLongContent::previewPieces_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("needed");
    QTest::addColumn<QStringList>("lines");

    const int piece = ContentPreview::PIECE_CHARS;
    // One character over MAX_LINE_CHARS is the shortest single line that needs a preview, since a
    // line of exactly MAX_LINE_CHARS is shown as it is.
    const int longLine = ContentPreview::MAX_LINE_CHARS + 1;
    QTest::newRow("short") << "a\nb" << false << QStringList{};
    QTest::newRow("longest line shown as it is")
        << QString(ContentPreview::MAX_LINE_CHARS, u'x') << false << QStringList{};
    // Half of MAX_SHOWN_CHARS line breaks make many characters but no long line, and they are not
    // previewed.
    QTest::newRow("most characters shown as they are")
        << QString(ContentPreview::MAX_SHOWN_CHARS / 2, u'\n') << false << QStringList{};
    // An unbroken line is cut every piece.
    QStringList pieces;
    // Pieces of PIECE_CHARS with a shorter last one: a line of 2 × piece + r characters gives
    // piece, piece and r.
    for (int at = 0; at < longLine; at += piece)
        pieces << QString(qMin(piece, longLine - at), u'x');
    QTest::newRow("unbroken line") << QString(longLine, u'x') << true << pieces;
    // Words stay whole: the piece ends after the last space in its second half.
    const QString word = QString(piece - 10, u'w');
    // The space sits at index piece − 10, in the second half of the first piece, so the first line
    // ends just after it with piece − 9 characters. Only the first break is pinned; the later
    // lines are taken from the preview itself.
    const QString spaced = word + QStringLiteral(" ") + QString(longLine - word.size() - 1, u'y');
    const QStringList spacedLines = ContentPreview(spaced).text().split(u'\n');
    QTest::newRow("break after a space") << spaced << true
                                         << (QStringList{word + QStringLiteral(" ")} + spacedLines.mid(1));
}

void tst_ContentPaneLongContent::previewPieces()
{
    QFETCH(QString, content);
    QFETCH(bool, needed);
    QFETCH(QStringList, lines);

    QCOMPARE(ContentPreview::isNeeded(content), needed);
    if (!needed)
        return;
    const ContentPreview preview(content);
    QCOMPARE(preview.text().split(u'\n'), lines);
    // contentBetween over the whole preview text must give back the content, and removing every
    // '\n' from both shows that the preview adds line breaks and nothing else.
    QCOMPARE(preview.contentBetween(0, preview.text().size()), content);
    QCOMPARE(QString(preview.text()).remove(u'\n'), QString(content).remove(u'\n'));
}

void tst_ContentPaneLongContent::longContentIsPreviewed_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("cut");

    QTest::newRow("1 MB line") << TestTexts::letters(1000 * 1000) << true;
    QString lines;
    // Lines of 80 characters (79 letters and a break) up to three times MAX_SHOWN_CHARS, more than
    // a preview shows, so the preview is cut.
    while (lines.size() < 3 * ContentPreview::MAX_SHOWN_CHARS)
        lines += TestTexts::letters(79) + QLatin1Char('\n');
    QTest::newRow("many short lines") << lines << true;
    // One line of three times MAX_LINE_CHARS needs a preview, but the whole content fits in it, so
    // nothing is cut.
    QTest::newRow("one long line among short ones")
        << QStringLiteral("first\n") + TestTexts::letters(ContentPreview::MAX_LINE_CHARS * 3) + QStringLiteral("\nlast")
        << false;
}

void tst_ContentPaneLongContent::longContentIsPreviewed()
{
    QFETCH(QString, content);
    QFETCH(bool, cut);

    Comment comment;
    comment.addClipboardListener();
    comment.resize(400, 200);
    comment.show();
    // The pane is shown on an exposed window, so the layout and the grab below run as on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&comment));

    // The content sits in brackets, so it is the node's comment and what the pane shows and
    // copies.
    Node_Markable node(QStringLiteral("key [") + content + QStringLiteral("]"));
    comment.setNode(&node);
    comment.sendTextToClipboard();

    QCOMPARE(clipboardText(), content);
    QCOMPARE(comment.getText(), content);
    QVERIFY(comment.preview().has_value());
    QCOMPARE(comment.preview()->isCut(), cut);
    QVERIFY(comment.isReadOnly());
    // Laid out: at most the preview's characters, in short lines.
    const QTextDocument *document = comment.document();
    // The bound allows MAX_SHOWN_CHARS of content, up to half as many added breaks, and two more
    // characters.
    QVERIFY(document->characterCount()
            <= ContentPreview::MAX_SHOWN_CHARS + ContentPreview::MAX_SHOWN_CHARS / 2 + 2);
    QVERIFY(longestBlock(document) <= ContentPreview::PIECE_CHARS + 1); // "…" may end a piece
    QCOMPARE(document->toPlainText().endsWith(QChar(0x2026)), cut);
    QVERIFY(!comment.grab().isNull());

    // Select all and copy: the whole content.
    QGuiApplication::clipboard()->clear();
    comment.selectAll();
    comment.copy();
    QCOMPARE(clipboardText(), content);
}

void tst_ContentPaneLongContent::copyingFromThePreview()
{
    const QString content = TestTexts::letters(3 * ContentPreview::MAX_LINE_CHARS);
    Comment comment;
    // setText alone brings a preview, with no node and no clipboard listener.
    comment.setText(content);
    QVERIFY(comment.preview().has_value());
    // Across the break after the first piece: the content's characters only.
    QTextCursor cursor = comment.textCursor();
    const int piece = ContentPreview::PIECE_CHARS;
    // The selection covers document positions piece − 10 to piece + 11. That is 21 positions, one
    // of them the break added after the first piece, so the copy gives 20 content characters.
    cursor.setPosition(piece - 10);
    cursor.setPosition(piece + 11, QTextCursor::KeepAnchor);
    comment.setTextCursor(cursor);
    comment.copy();
    QCOMPARE(clipboardText(), content.mid(piece - 10, 20));
}

void tst_ContentPaneLongContent::shortContentAfterwardsIsEditable()
{
    Comment comment;
    comment.addClipboardListener();
    Node_Markable longNode(TestTexts::letters(ContentPreview::MAX_LINE_CHARS + 1));
    Node_Markable shortNode(QStringLiteral("name: text"));
    comment.setNode(&longNode);
    QVERIFY(comment.isReadOnly());
    // Switching to a short node drops the preview and makes the pane editable again, showing only
    // the comment "text".
    comment.setNode(&shortNode);
    QVERIFY(!comment.isReadOnly());
    QVERIFY(!comment.preview().has_value());
    QCOMPARE(comment.document()->toPlainText(), QStringLiteral("text"));
    // The cursor stands at the start, so typing "s" gives "stext", and the listener sends it to
    // the clipboard.
    QTest::keyClicks(&comment, "s");
    QCOMPARE(comment.getText(), QStringLiteral("stext"));
    QCOMPARE(clipboardText(), QStringLiteral("stext"));
    comment.clear();
    QCOMPARE(clipboardText(), QString());
}

QTEST_MAIN(tst_ContentPaneLongContent)
#include "tst_ContentPaneLongContent.moc"
