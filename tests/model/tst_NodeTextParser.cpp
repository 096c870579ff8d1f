/*
 * Table-driven checks of NodeTextParser: how node text splits into a label and a comment at a ": "
 * or at a bracket pair, plus paren removal, angle-bracket chunks and commands, and Trim. The
 * grammar slot checks six accessors for each row and derives the expected values of the last two
 * from the row's label and comment.
 */
#include "NodeTextParser.h"
#include "Trim.h"

#include <QTest>

#include <optional>

// Needed so std::optional<QString> can serve as a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

// The node-text grammar: label, colon comment, bracket comment.
class tst_NodeTextParser : public QObject
{
    Q_OBJECT

private slots:
    void grammar_data()
    {
        using Opt = std::optional<QString>;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Opt>("comment");
        QTest::addColumn<bool>("colon");
        QTest::addColumn<bool>("partial");

        // A colon splits only when a space follows it; "a:b" in the next row stays whole.
        QTest::newRow("colon") << "a: b" << "a" << Opt("b") << true << false;
        QTest::newRow("colon without space") << "a:b" << "a:b" << Opt() << false << false;
        QTest::newRow("empty label, colon") << ": b" << "" << Opt("b") << true << false;
        QTest::newRow("empty label, brackets") << "[b]" << "" << Opt("b") << false << false;
        // An unclosed bracket gives no comment but marks the text as partial.
        QTest::newRow("unclosed") << "a [b" << "a [b" << Opt() << false << true;
        QTest::newRow("closed") << "a [b]" << "a" << Opt("b") << false << false;
        // Text after the closing bracket keeps the comment and sets partial.
        QTest::newRow("tail after bracket") << "a [b] c" << "a" << Opt("b") << false << true;
        // A bracket comment keeps its spaces, while a colon comment is trimmed, as the next row
        // shows.
        QTest::newRow("bracket untrimmed") << "a [ b ]" << "a" << Opt(" b ") << false << false;
        QTest::newRow("colon trimmed") << "a:   b" << "a" << Opt("b") << true << false;
        // A colon before the bracket wins and the bracket becomes part of the comment; a colon
        // inside the bracket is plain comment text.
        QTest::newRow("colon before bracket") << "a: b [c]" << "a" << Opt("b [c]") << true << false;
        QTest::newRow("colon inside bracket") << "a [b: c]" << "a" << Opt("b: c") << false << false;
        // The comment runs from the first "[" to the last "]", so inner brackets stay in it.
        QTest::newRow("nested") << "a [b [c] d]" << "a" << Opt("b [c] d") << false << false;
        QTest::newRow("close alone") << "a ] b" << "a ] b" << Opt() << false << false;
        // A "]" before the first "[" stays in the label.
        QTest::newRow("close before open") << "x] a [b]" << "x] a" << Opt("b") << false << false;
        // "label: " gives an empty comment, but "label:" with no space after it has no split at
        // all.
        QTest::newRow("colon at end") << "label: " << "label" << Opt("") << true << false;
        QTest::newRow("colon nothing after") << "label:" << "label:" << Opt() << false << false;
        // With the bracket unclosed the colon still splits, and partial stays set.
        QTest::newRow("colon after unclosed open") << "a [b: c" << "a [b" << Opt("c") << true << true;
        QTest::newRow("multi-line") << "Note [first\nsecond]" << "Note" << Opt("first\nsecond")
                                    << false << false;
        // For "x] a [b] c ]" the comment spans "b] c " up to the final "]".
        QTest::newRow("last close wins") << "x] a [b] c ]" << "x] a" << Opt("b] c ") << false << false;
        // A colon after the bracket comment does not split; the tail only makes it partial.
        QTest::newRow("colon after the comment") << "a [b] c: d" << "a" << Opt("b") << false << true;
        QTest::newRow("colon right before bracket") << "a: [b]" << "a" << Opt("[b]") << true << false;
        // Only the first colon followed by a space splits; "a:b" stays in the label.
        QTest::newRow("colon without space, then one") << "a:b c: d" << "a:b c" << Opt("d") << true << false;
        QTest::newRow("empty") << "" << "" << Opt() << false << false;
        QTest::newRow("empty brackets") << "a []" << "a" << Opt("") << false << false;
        QTest::newRow("two colons") << "a: b: c" << "a" << Opt("b: c") << true << false;
        QTest::newRow("label trimmed") << "  a \t[b]" << "a" << Opt("b") << false << false;
        // Characters outside the basic plane, each a surrogate pair in QString, stay whole on both
        // sides of the bracket.
        QTest::newRow("surrogates") << QString::fromUtf8("\xF0\x9F\x98\x80 [\xF0\x9F\x98\x81]")
                                    << QString::fromUtf8("\xF0\x9F\x98\x80")
                                    << Opt(QString::fromUtf8("\xF0\x9F\x98\x81")) << false << false;
    }
    void grammar()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(std::optional<QString>, comment);
        QFETCH(bool, colon);
        QFETCH(bool, partial);

        const NodeTextParser parser(text);
        QCOMPARE(parser.getLabel(), label);
        QCOMPARE(parser.getComment(), comment);
        QCOMPARE(parser.usesColon(), colon);
        QCOMPARE(parser.isPartialComment(), partial);
        // getLabelOrComment gives the comment when there is one, else the label; getOnlyLabel
        // gives the label only when a comment exists.
        QCOMPARE(parser.getLabelOrComment(), comment ? *comment : label);
        QCOMPARE(parser.getOnlyLabel(), comment ? std::optional<QString>(label) : std::nullopt);
    }

    void commentWithColon()
    {
        // Takes what follows ": " up to the end of the text, so the closing "]" stays in it;
        // without a colon the result is nullopt.
        QCOMPARE(NodeTextParser("a [x: y]").getCommentWithColon(), std::optional<QString>("y]"));
        QCOMPARE(NodeTextParser("a [x]").getCommentWithColon(), std::nullopt);
    }

    void removeParens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // The last closed pair goes with one of its bordering spaces: "Call (home) now" becomes
        // "Call now".
        QTest::newRow("middle") << "Call (home) now" << "Call now";
        QTest::newRow("last pair") << "Bank (old) (new)" << "Bank (old)";
        QTest::newRow("only parens") << "(x)" << "";
        QTest::newRow("unclosed") << "a (b" << "a (b";
        // When the last "(" is unclosed, nothing is removed, even though an earlier pair is
        // closed.
        QTest::newRow("last open unclosed") << "a (b) c (d" << "a (b) c (d";
        QTest::newRow("close before open") << "a ) b (" << "a ) b (";
        QTest::newRow("none") << "plain" << "plain";
    }
    void removeParens()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(NodeTextParser::removeParens(text), result);
        // The same removal applies to the label of the text once a bracket comment is added.
        QCOMPARE(NodeTextParser(text + " [c]").getLabelExcludingParens(), result);
    }

    void chunks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("two") << "a: <date> and <x>" << QStringList{"<date>", "<x>"}
                             << QStringList{"<date>"};
        // A second "<" starts the chunk again, so "<<date>" yields "<date>".
        QTest::newRow("restart") << "a: <<date>" << QStringList{"<date>"} << QStringList{"<date>"};
        QTest::newRow("unclosed") << "a: <date" << QStringList{} << QStringList{};
        // A stray ">" is skipped.
        QTest::newRow("stray close") << "a: > <time>>" << QStringList{"<time>"}
                                     << QStringList{"<time>"};
        // Command names match exactly and by case, so these are chunks but not commands.
        QTest::newRow("case") << "a: <DATE> < date>" << QStringList{"<DATE>", "< date>"}
                              << QStringList{};
        QTest::newRow("all six") << "a [<date><time><start_time><start_date><filename><sortable_date>]"
                                 << QStringList{"<date>", "<time>", "<start_time>", "<start_date>",
                                                "<filename>", "<sortable_date>"}
                                 << QStringList{"<date>", "<time>", "<start_time>", "<start_date>",
                                                "<filename>", "<sortable_date>"};
        // Duplicates are kept in both lists.
        QTest::newRow("duplicates") << "a: <date><date>" << QStringList{"<date>", "<date>"}
                                    << QStringList{"<date>", "<date>"};
    }
    void chunks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, commands);
        const NodeTextParser parser(text);
        // The "none" fallback tells an absent comment (nullopt) apart from a comment without
        // chunks, as the "unclosed" row expects.
        QCOMPARE(parser.getBracketedChunks().value_or(QStringList{"none"}), chunks);
        QCOMPARE(parser.getCommands(), commands);
    }

    void chunks_noComment()
    {
        // Without a comment there are no chunks at all, not an empty list.
        QVERIFY(!NodeTextParser("<date>").getBracketedChunks().has_value());
        QVERIFY(NodeTextParser("<date>").getCommands().isEmpty());
    }

    void trim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Control characters at either end are trimmed as well as whitespace.
        QTest::newRow("controls") << QString("\x01\t a b\r\n\x1f") << "a b";
        // A non-breaking space is not trimmed.
        QTest::newRow("nbsp kept") << QString(QChar(0xA0)) + "a" + QChar(0xA0)
                                   << QString(QChar(0xA0)) + "a" + QChar(0xA0);
        QTest::newRow("all blank") << " \t " << "";
        QTest::newRow("empty") << "" << "";
    }
    void trim()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(Trim::trim(text), result);
        // isBlank is true exactly when trimming leaves nothing.
        QCOMPARE(Trim::isBlank(text), result.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_NodeTextParser)
#include "tst_NodeTextParser.moc"
