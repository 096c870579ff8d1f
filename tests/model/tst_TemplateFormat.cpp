/*
 * Tests the text format of the trees. TreeMaker reads indented lines into a tree,
 * CommentConsolidator joins a bracket comment spread over several lines into one text, and
 * Normalizer writes a tree back as lines. ListSaverUTF8 and ListLoaderUTF8 store those lines in a
 * file. A line's parent is the most recent earlier line with less indentation, and tabs count the
 * same as spaces. Round trips write, save, load and read again, then compare the shape and the
 * written lines. Large flat, long and deep inputs are checked as well, and so are the helpers for
 * trimming, indenting and joining with blanks.
 */
#include "CommentConsolidator.h"
#include "IndentHandler.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "Normalizer.h"
#include "StringBuffer_Spaced.h"
#include "TestTrees.h"
#include "TreeMaker.h"
#include "Trimmer.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using TestTrees::build;
using TestTrees::shape;

// Reading indented lines into a tree and writing the tree back.
class tst_TemplateFormat : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("nesting") << QStringList{"A", " B", "  C", "D"}
                                 << QStringList{"1:A", "2:B", "3:C", "1:D"};
        // No earlier line has less indentation, so the indented first line still hangs from the
        // root.
        QTest::newRow("first line indented") << QStringList{"  A", "B"}
                                             << QStringList{"1:A", "1:B"};
        // A tab counts as one blank, like a space, so "B" and "C" are siblings.
        QTest::newRow("tab equals space") << QStringList{"A", "\tB", " C"}
                                          << QStringList{"1:A", "2:B", "2:C"};
        // Only the order of indents matters. "C" has less indentation than "B" but more than "A",
        // so its parent is "A" and it sits at level 2.
        QTest::newRow("uneven steps") << QStringList{"A", "    B", "  C"}
                                      << QStringList{"1:A", "2:B", "2:C"};
        QTest::newRow("back up") << QStringList{"A", " B", "  C", " D", "E"}
                                 << QStringList{"1:A", "2:B", "3:C", "2:D", "1:E"};
        // Empty and blank-only lines outside a comment are dropped.
        QTest::newRow("blank lines ignored") << QStringList{"A", "", "   ", " B", "\t", "C"}
                                             << QStringList{"1:A", "2:B", "1:C"};
        QTest::newRow("bracket over lines") << QStringList{"Note [first", "second]"}
                                            << QStringList{"1:Note [first\nsecond]"};
        // Inside an open bracket a blank line is kept, and so are the next line's leading blanks.
        QTest::newRow("blank inside comment") << QStringList{"N [a", "", "  b]", "X"}
                                              << QStringList{"1:N [a\n\n  b]", "1:X"};
        // A "[" that never closes takes the rest of the input into one node.
        QTest::newRow("never closed") << QStringList{"A [x", " B", "C"}
                                      << QStringList{"1:A [x\n B\nC"};
        // Text after the "]" leaves the comment open, so the following lines join the node until a
        // line ends in "]".
        QTest::newRow("tail after bracket") << QStringList{"a [b] c", " B", "x]"}
                                            << QStringList{"1:a [b] c\n B\nx]"};
        // Blanks after the closing "]" are invisible; they must not pull the
        // rest of the file into the node.
        QTest::newRow("blank after bracket") << QStringList{"A [x] \t", " B", "C"}
                                             << QStringList{"1:A [x]", "2:B", "1:C"};
        QTest::newRow("blank after closing line") << QStringList{"N [a", "b] ", "X"}
                                                  << QStringList{"1:N [a\nb]", "1:X"};
        QTest::newRow("indented comment") << QStringList{"A", " N [1", "2]", " B"}
                                          << QStringList{"1:A", "2:N [1\n2]", "2:B"};
        // Trailing blanks and tabs are removed, and so is the leading control character. Only the
        // blank before it counts as indentation.
        QTest::newRow("trimmed texts") << QStringList{"A \t", " \x01x"}
                                       << QStringList{"1:A", "2:x"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
        // Input made only of blank lines gives a root with no children.
        QTest::newRow("only blanks") << QStringList{"", " "} << QStringList{};
    }
    void read()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, tree);
        QCOMPARE(shape(build(lines).get()), tree);
    }

    void rootNames()
    {
        QCOMPARE(TreeMaker().makeTreeFromList(QStringLiteral("Notes.txt"), QStringList{})->getText(),
                 QStringLiteral("<template = Notes.txt>"));
        // Without a file name the root text uses "empty".
        QCOMPARE(TreeMaker().makeTreeFromList(std::nullopt, QStringList{"a"})->getText(),
                 QStringLiteral("<template = empty>"));
        // A missing list gives a root with no children.
        QCOMPARE(TreeMaker().makeTreeFromList(QStringLiteral("x"), std::optional<QStringList>())
                     ->childCount(), 0);
        // makeEmptyTreeFromList names the root "NoName".
        QCOMPARE(TreeMaker().makeEmptyTreeFromList({"a"})->getText(),
                 QStringLiteral("<template = NoName>"));
        // The text is split at CRLF, and the empty line in it is dropped like any other blank
        // line.
        auto fromText = TreeMaker().makeTreeFromText("A\r\n B\r\n\r\nC");
        QCOMPARE(fromText->getText(), QStringLiteral("<template = NoName>"));
        QCOMPARE(shape(fromText.get()), (QStringList{"1:A", "2:B", "1:C"}));
    }

    void parentsMatchBackwardScan()
    {
        // The parent rule is "the most recent earlier line with less
        // indentation"; compare the builder with that rule done by hand.
        QRandomGenerator random(42);
        for (int round = 0; round < 50; ++round) {
            QStringList lines;
            std::vector<int> indents;
            const int count = 1 + random.bounded(60);
            for (int i = 0; i < count; ++i) {
                const int indent = random.bounded(6);
                indents.push_back(indent);
                // Tabs and spaces alternate from line to line to show they count the same, and the
                // text "n<i>" names line i.
                lines.append(QString(indent, QLatin1Char(i % 2 ? ' ' : '\t')) + "n" + QString::number(i));
            }
            auto root = build(lines);
            const std::vector<Node_Markable *> nodes = root->preorder();
            // No line is blank, so preorder holds the root and one node per line.
            QCOMPARE(int(nodes.size()), count + 1);
            for (int i = 0; i < count; ++i) {
                // -1 means no earlier line has less indentation, so the expected parent is the
                // root.
                int expected = -1;
                for (int j = i - 1; j >= 0; --j) {
                    if (indents[size_t(j)] < indents[size_t(i)]) {
                        expected = j;
                        break;
                    }
                }
                // Preorder follows line order, shifted by one because the root comes first.
                const Node_Markable *node = nodes[size_t(i + 1)];
                QCOMPARE(node->getText(), "n" + QString::number(i));
                const QString parent = expected < 0 ? root->getText() : "n" + QString::number(expected);
                QCOMPARE(node->parent()->getText(), parent);
            }
        }
    }

    void write()
    {
        auto root = TreeMaker::makeRoot(QStringLiteral("t"));
        Node_Markable *a = root->add(std::make_unique<Node_Markable>("A"));
        a->add(std::make_unique<Node_Markable>("B"));
        root->add(std::make_unique<Node_Markable>("C"))->add(std::make_unique<Node_Markable>("D [1\n2]"));
        // Each level adds one blank, an empty line separates top-level nodes, and multi-line text
        // is written as it is.
        QCOMPARE(Normalizer().normalize(root.get()), (QStringList{"A", " B", "", "C", " D [1\n2]"}));

        // An empty first node: its child comes first, with no empty line before.
        a->setText(QString());
        // A node with empty text writes no line, but its child is still written at its own
        // indentation.
        QCOMPARE(Normalizer().normalize(root.get()), (QStringList{" B", "", "C", " D [1\n2]"}));
        QCOMPARE(Normalizer().normalize(TreeMaker::makeRoot(std::nullopt).get()), QStringList{});
        // A root with no children and a null root both give no lines.
        QCOMPARE(Normalizer().normalize(nullptr), QStringList{});
    }

    void roundTrip()
    {
        // Random trees of whole (not partial) non-empty texts read back the same.
        const QStringList pool{"a", "b: c", "x [y]", "Note [l1\nl2\n  l3]", "[only]", "k:v",
                               QString::fromUtf8("\xC3\xA9t\xC3\xA9 [\xF0\x9F\x98\x80]"), "t\tab",
                               "p (q)", "<date>: <time>"};
        QRandomGenerator random(7);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (int round = 0; round < 30; ++round) {
            auto root = TreeMaker::makeRoot(QStringLiteral("r.txt"));
            std::vector<Node_Markable *> all{root.get()};
            const int count = random.bounded(80);
            for (int i = 0; i < count; ++i) {
                // Any node so far can be the parent, so the trees come out in random widths and
                // depths.
                Node_Markable *parent = all[random.bounded(int(all.size()))];
                all.push_back(parent->add(std::make_unique<Node_Markable>(
                    pool[random.bounded(int(pool.size()))])));
            }
            const QStringList lines = Normalizer().normalize(root.get());
            const QString file = dir.filePath("r.txt");
            QVERIFY(ListSaverUTF8().save(file, lines));
            // The loaded list is an optional that is empty if the file could not be read.
            const std::optional<QStringList> loaded = ListLoaderUTF8().load(file);
            QVERIFY(loaded);
            auto again = TreeMaker().makeTreeFromList(QStringLiteral("r.txt"), *loaded);
            QCOMPARE(shape(again.get()), shape(root.get()));
            // Writing the reloaded tree must give exactly the lines that were saved.
            QCOMPARE(Normalizer().normalize(again.get()), lines);
        }
    }

    void roundTripEmptyTextMovesChildrenUp()
    {
        auto root = TreeMaker::makeRoot(QStringLiteral("t"));
        Node_Markable *a = root->add(std::make_unique<Node_Markable>("A"));
        Node_Markable *gone = a->add(std::make_unique<Node_Markable>(""));
        gone->add(std::make_unique<Node_Markable>("C"));
        // The empty node writes no line. Its child "C", indented by two blanks, finds "A" as the
        // nearest line with less indentation and becomes A's child.
        auto again = build(Normalizer().normalize(root.get()));
        QCOMPARE(shape(again.get()), (QStringList{"1:A", "2:C"}));
    }

    void consolidator()
    {
        // Lines from one with an open "[" up to one ending in "]" are joined with "\n". Lines
        // outside a comment, including empty ones, pass through unchanged.
        QCOMPARE(CommentConsolidator::convertComments({"a", "", "b [", "c", "]"}),
                 (QStringList{"a", "", "b [\nc\n]"}));
        // An unclosed "[" on the last line is left as it is.
        QCOMPARE(CommentConsolidator::convertComments({"[x"}), QStringList{"[x"});
        // A "]" without an open comment changes nothing, and "[]" opens and closes on one line.
        QCOMPARE(CommentConsolidator::convertComments({"a ]", "[]"}), (QStringList{"a ]", "[]"}));
        // Blanks after the "]" end the text; a blank line inside does not.
        QCOMPARE(CommentConsolidator::convertComments({"a [b] ", "c"}), (QStringList{"a [b] ", "c"}));
        QCOMPARE(CommentConsolidator::convertComments({"a [b", "  ", "]", "d"}),
                 (QStringList{"a [b\n  \n]", "d"}));
        // An unclosed comment takes every following line, blank ones included.
        QCOMPARE(CommentConsolidator::convertComments({"[ ", " ", "x"}), QStringList{"[ \n \nx"});
        // isPartialComment is true only when text follows the "]" of a bracket comment.
        QVERIFY(CommentConsolidator::isPartialComment("a [b] c"));
        QVERIFY(!CommentConsolidator::isPartialComment("a [b]"));
        QVERIFY(!CommentConsolidator::isPartialComment("a ]"));
    }

    void longUnclosedComment()
    {
        // 100k lines swallowed by one "[": must stay linear (no rescans).
        QStringList lines{"start ["};
        for (int i = 0; i < 100000; ++i)
            lines.append(QStringLiteral("line of text number ") + QString::number(i));
        auto root = build(lines);
        QCOMPARE(root->childCount(), 1);
        // Each of the 100000 following lines adds one line break to the single node.
        QCOMPARE(root->childAt(0)->getText().count(QLatin1Char('\n')), 100000);
    }

    void flat100k()
    {
        QStringList lines;
        for (int i = 0; i < 100000; ++i) {
            // An empty line between top-level nodes is what Normalizer writes, so the output must
            // equal the input exactly.
            if (i > 0)
                lines.append(QString());
            lines.append(QStringLiteral("node ") + QString::number(i));
        }
        auto root = build(lines);
        QCOMPARE(root->childCount(), 100000);
        QCOMPARE(Normalizer().normalize(root.get()), lines);
        // Destroying 100000 nodes happens inside this slot.
        root.reset();
    }

    void deep()
    {
        // Each line one deeper than the one before. The file grows with the
        // square of the depth (one space per level), so 10k levels here; the
        // node tests cover 100k levels.
        const int depth = 10000;
        QStringList lines;
        lines.reserve(depth);
        for (int i = 0; i < depth; ++i)
            lines.append(QString(i, QLatin1Char(' ')) + QLatin1Char('n'));
        auto root = build(lines);
        // Each line has one blank more than the one before, so every line is a child of the
        // previous one and the tree is 10000 levels deep.
        QCOMPARE(root->depth(), depth);
        QCOMPARE(Normalizer().normalize(root.get()), lines);
        // Tearing down the 10000-level tree also happens inside this slot.
        root.reset();
    }

    void helpers()
    {
        // Blanks, tabs and control characters are trimmed from the front, and the trailing blank
        // is kept.
        QCOMPARE(Trimmer::trimFromBeginning("\x01 \ta "), QStringLiteral("a "));
        // CR, LF, blanks and tabs are trimmed from the end, but the control character "\x01"
        // stays.
        QCOMPARE(Trimmer::trimFromEnd(" a\x01 \t\r\n"), QStringLiteral(" a\x01"));
        // A string made only of blanks and tabs gives 0.
        QCOMPARE(Trimmer::getLegalCharFromEnd(" \t"), 0);
        // Blanks and tabs before the first other character are counted, so " \t x" gives 3.
        QCOMPARE(IndentHandler::getNumSpaces(" \t x"), 3);
        // A blank-only line counts 0, which matches blank lines being dropped.
        QCOMPARE(IndentHandler::getNumSpaces("   "), 0);
        QCOMPARE(IndentHandler::getNumSpaces(""), 0);
        // A control character stops the count, so it is not indentation.
        QCOMPARE(IndentHandler::getNumSpaces("\x01x"), 0);
        QCOMPARE(IndentHandler::getIndentString(3), QStringLiteral("   "));
        StringBuffer_Spaced sb;
        sb.append(QString());
        sb.append("a");
        sb.append("b");
        // Empty parts are skipped, and the others are joined with one blank: "", "a" and "b" give
        // "a b".
        QCOMPARE(sb.toString(), QStringLiteral("a b"));
    }
};

QTEST_GUILESS_MAIN(tst_TemplateFormat)
#include "tst_TemplateFormat.moc"

