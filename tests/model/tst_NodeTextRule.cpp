/*
 * Checks the node-text rule against the real list writer and reader. Each text is placed in a
 * small tree, encoded to bytes or saved to a temporary file, loaded back into a tree and compared
 * by shape. The rule's answers from readsBack, storable and refusalOf must match what that round
 * trip shows. An exhaustive loop over every short text from a small alphabet cross-checks the rule
 * beyond the table rows. TreeReadBack is tested the same way: planAndMake asks the plan which node
 * would swallow the following lines before applying a command, and a second round trip then
 * confirms the answer. The remaining slots cover control-character filtering, the typing filter
 * and building labelled texts.
 */
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "NodeTextParser.h"
#include "NodeTextRule.h"
#include "Normalizer.h"
#include "TestTrees.h"
#include "TreeMaker.h"
#include "TreeReadBack.h"
#include "Trim.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// Registers std::optional<QString> with the meta-type system so it can be a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A tree holding text three times: as the first node of the file, as a node
// with a parent, a child and a sibling after it, and before a top-level node.
std::unique_ptr<Node_Markable> treeAround(const QString &text)
{
    auto root = TreeMaker::makeRoot(QStringLiteral("t.txt"));
    // setText is used rather than the constructor because the constructor trims its text, and
    // untrimmed rows such as "  x" must reach the writer exactly as given.
    root->add(std::make_unique<Node_Markable>())->setText(text);
    Node_Markable *parent = root->add(std::make_unique<Node_Markable>(QStringLiteral("parent")));
    Node_Markable *node = parent->add(std::make_unique<Node_Markable>());
    node->setText(text);
    // The child, the "after" sibling and the "next" top-level node make any line the text takes in
    // show up as a change of shape.
    node->add(std::make_unique<Node_Markable>(QStringLiteral("child")));
    parent->add(std::make_unique<Node_Markable>(QStringLiteral("after")));
    root->add(std::make_unique<Node_Markable>(QStringLiteral("next")));
    return root;
}

// Written and read back by the Template writer and reader, through the bytes.
std::unique_ptr<Node_Markable> throughBytes(const Node_Markable *root)
{
    // Normalizes first, as throughFile does, then encodes and decodes in memory, so no file system
    // is involved.
    const QByteArray bytes = ListSaverUTF8::encode(Normalizer().normalize(root));
    // Rebuilt under the same root name, so the two shapes compare equal when nothing was lost or
    // merged.
    return TreeMaker().makeTreeFromList(QStringLiteral("t.txt"), ListLoaderUTF8::linesFromBytes(bytes));
}

// The same through a real file; null when the Template view would refuse
// the file (it does not open a file holding a NUL).
std::unique_ptr<Node_Markable> throughFile(const Node_Markable *root)
{
    // The temporary directory and the file in it are removed when dir goes out of scope; the
    // returned tree is built from lines already in memory.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("t.txt"));
    // A failed save yields null, which awkwardTexts counts as not reading back.
    if (!ListSaverUTF8().save(file, Normalizer().normalize(root)))
        return nullptr;
    const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
    // Joining with an empty separator lets a single contains() find a NUL in any of the lines.
    if (!lines || lines->join(QString()).contains(QChar(u'\0')))
        return nullptr;
    return TreeMaker().makeTreeFromList(QStringLiteral("t.txt"), *lines);
}

// Byte-only round trip in all three placements of treeAround; the exhaustive loop uses it because
// it never touches the disk.
bool roundTrips(const QString &text)
{
    const auto tree = treeAround(text);
    const auto back = throughBytes(tree.get());
    return TestTrees::shape(back.get()) == TestTrees::shape(tree.get());
}

// The comment or colon content the parser finds, used to check that a stored form keeps the
// content of the typed text.
QString contentOf(const QString &text)
{
    return NodeTextParser(text).getLabelOrComment();
}

// Text after the closing "]" of a bracket comment, which no stored form
// keeps as a part of the node.
bool hasTail(const QString &text)
{
    // Trimmed first so trailing blanks are not a tail: for "a [b] c" the comment ends at index 4,
    // below 7 - 1, so there is a tail; "a [b] " trims to "a [b]", where 4 < 4 fails. The colon
    // form is excluded because brackets after a colon are part of the content.
    const QString trimmed = Trim::trim(text);
    const NodeTextParser parser(trimmed);
    return !parser.usesColon() && parser.closedComment() && parser.commentEndIndex() < trimmed.size() - 1;
}

QString labelOf(const QString &text)
{
    // A missing label becomes the empty string, so an absent label and an empty one compare equal.
    return NodeTextParser(text).getOnlyLabel().value_or(QString());
}

// The commands' changes of a tree, planned and made: "up", "down", "indent",
// "unindent", "child" (a new last child; "" for the top level), "sibling"
// (a new node right after), "parent" (a new node takes its place and holds
// it) and "delete". Gives the plan's verdict (the swallowing node's text, or
// the empty text), and changes the tree as the command would; "-" when the
// command does nothing here.
QString planAndMake(Node_Markable *root, const QString &op, const QString &name)
{
    // An empty name selects the root, so "child" with "" appends a new last top-level node.
    Node_Markable *node = name.isEmpty() ? root : TestTrees::find(root, name);
    // A name not found in the tree gives "-", the same as a command that does not apply.
    if (!node)
        return QStringLiteral("-");
    Node_Markable *parent = node->parent();
    const int index = node->indexInParent();
    // The plan is built on the unchanged tree; each branch feeds it the same steps, in the same
    // order, that make later performs.
    TreeReadBack plan(root);
    std::function<void()> make;
    // Made up front so the plan can refer to its address; branches that use it release it into
    // make, and in the other branches the unique_ptr frees it on return.
    auto added = std::make_unique<Node_Markable>(QStringLiteral("N"));
    // Each guard is the condition under which the command can run: "up" needs a previous sibling,
    // "down" a next one, "indent" a previous sibling to become its parent, "unindent" a
    // grandparent.
    if (op == "up" && parent && index > 0) {
        plan.move(parent, index, 1, parent, index - 1);
        make = [=] { parent->adopt(node, index - 1); };
    } else if (op == "down" && parent && index < parent->childCount() - 1) {
        plan.move(parent, index, 1, parent, index + 1);
        make = [=] { parent->adopt(node, index + 1); };
    } else if (op == "indent" && parent && index > 0) {
        Node_Markable *previous = parent->childAt(index - 1);
        // Indent makes the node the last child of its previous sibling.
        plan.move(parent, index, 1, previous, previous->childCount());
        make = [=] { previous->adopt(node); };
    } else if (op == "unindent" && parent && parent->parent()) {
        Node_Markable *grand = parent->parent();
        // The siblings after the node become its first children before it moves up. Example: a
        // parent with children [n0, n1, n2] and n0 unindented gives following = 2, so n1 and n2 go
        // under n0, and n0 then lands right after the parent.
        const int following = parent->childCount() - index - 1;
        if (following > 0)
            plan.move(parent, index + 1, following, node, 0);
        plan.move(parent, index, 1, grand, parent->indexInParent() + 1);
        make = [=] {
            // The siblings are taken out before adopt, and parent->indexInParent() is read inside
            // the lambda at run time, so both the index and the grandparent position match the
            // tree as it is when make runs.
            node->insertRange(parent->removeRange(index + 1, following), 0);
            grand->adopt(node, parent->indexInParent() + 1);
        };
    } else if (op == "child") {
        plan.insertLine(node, node->childCount());
        // The lambda takes ownership of the released raw pointer and hands it back to a unique_ptr
        // when it adds the node.
        make = [node, n = added.release()] { node->add(std::unique_ptr<Node_Markable>(n)); };
    } else if (op == "sibling" && parent) {
        plan.insert(parent, index + 1, {added.get()});
        make = [=, n = added.release()] { parent->insert(std::unique_ptr<Node_Markable>(n), index + 1); };
    } else if (op == "parent" && parent) {
        // Planned as two steps: the new node is inserted right after the target, and then the
        // target moves in as its first child.
        plan.insert(parent, index + 1, {added.get()});
        plan.move(parent, index, 1, added.get(), 0);
        make = [=, n = added.release()] {
            Node_Markable *inserted = parent->insert(std::unique_ptr<Node_Markable>(n), index + 1);
            inserted->adopt(node, 0);
        };
    } else if (op == "delete" && parent) {
        plan.remove(parent, index);
        make = [=] { parent->remove(index); };
    } else {
        return QStringLiteral("-");
    }
    // The node whose text would take in the lines after it, or null when the changed tree reads
    // back. Its text is copied before make runs, because make changes the tree.
    const Node_Markable *open = plan.swallowingNode();
    const QString verdict = open ? open->getText() : QString();
    make();
    return verdict;
}

} // namespace

// The rule that tells whether a node text reads back as the same single node,
// checked against the real Template writer and reader.
class tst_NodeTextRule : public QObject
{
    Q_OBJECT

private slots:
    void awkwardTexts_data()
    {
        // Three columns: the text, whether readsBack accepts it and whether the file round trip
        // agrees, and the form storable gives.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readsBack");
        // What storable() gives; nothing when the text must be refused.
        QTest::addColumn<std::optional<QString>>("stored");
        // Builds an expected stored form from a UTF-8 literal; none stands for a refused text.
        const auto same = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
        const std::optional<QString> none;

        QTest::newRow("plain") << "Phone" << true << same("Phone");
        QTest::newRow("colon") << "Phone: 555" << true << same("Phone: 555");
        QTest::newRow("bracket") << "Phone [555]" << true << same("Phone [555]");
        QTest::newRow("multi-line bracket") << "N [a\n\n  b]" << true << same("N [a\n\n  b]");
        QTest::newRow("label holding brackets") << "Phone [home]: 555" << false << none;
        // Content after a colon that holds brackets is stored in bracket form, keeping the label.
        QTest::newRow("address with bracket")
            << "Shop: https://x.example/?filter[name]=1" << false
            << same("Shop [https://x.example/?filter[name]=1]");
        // An unclosed bracket is stored by wrapping the whole typed text as the comment: "B [note"
        // becomes "B [B [note]". When no label comes before the bracket, the stored form still
        // shows one, as "[y" becoming "y [[y]" shows.
        QTest::newRow("open bracket") << "B [note" << false << same("B [B [note]");
        QTest::newRow("open bracket first") << "[y" << false << same("y [[y]");
        QTest::newRow("open bracket over lines") << "Price [USD\nEUR" << false << same("Price [Price [USD\nEUR]");
        QTest::newRow("colon before a line break") << "a:\nb" << false << same("a [a:\nb]");
        QTest::newRow("lone open bracket") << "[" << false << none;
        QTest::newRow("lone close bracket") << "]" << true << same("]");
        QTest::newRow("inner line ends with bracket") << "Label []\n]" << false << none;
        QTest::newRow("two plain lines") << "a\nb" << false << same("a [a\nb]");
        // An empty label typed before a colon gives a bracket form with an empty label, and the
        // content is kept.
        QTest::newRow("empty label typed, over lines") << ": b\nc" << false << same("[b\nc]");
        QTest::newRow("colon over lines") << "a: b\nc" << false << same("a [b\nc]");
        QTest::newRow("label over lines") << "a\nb [c]" << false << none;
        QTest::newRow("closed too early") << "x [1]\ny]" << false << none;
        QTest::newRow("tail after bracket") << "a [b] c" << false << none;
        QTest::newRow("tail without label") << "[b] c" << false << none;
        QTest::newRow("line after bracket") << "a [b]\nc" << false << none;
        QTest::newRow("colon form keeps brackets and tail") << "a: b [c] d" << false << same("a [b [c] d]");
        // readsBack rejects the trailing blank, but storable trims it away, so the stored form
        // differs from the typed text.
        QTest::newRow("blank after bracket") << "a [b] " << false << same("a [b]");
        QTest::newRow("empty colon comment") << "label: " << false << same("label []");
        QTest::newRow("leading blanks") << "  x" << false << same("x");
        QTest::newRow("untrimmed comment") << "a [ b ]" << true << same("a [ b ]");
        // Empty and blank texts are refused, as are texts holding a carriage return, a NUL or a
        // lone surrogate.
        QTest::newRow("empty") << "" << false << none;
        QTest::newRow("blank") << " \t\n" << false << none;
        QTest::newRow("carriage return") << "a\rb" << false << none;
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")) << false
                             << none;
        QTest::newRow("lone surrogate") << QString(QStringLiteral("a") + QChar(0xD800)) << false << none;
        QTest::newRow("surrogate pair") << QString::fromUtf8("a \xF0\x9F\x98\x80") << true
                                        << same("a \xF0\x9F\x98\x80");
        // A leading byte-order mark, single or doubled, is kept as text and survives the round
        // trip.
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF) + QStringLiteral("One")) << true
                                         << std::optional<QString>(QChar(0xFEFF) + QStringLiteral("One"));
        QTest::newRow("two marks") << QString(QString(2, QChar(0xFEFF)) + QStringLiteral("Two")) << true
                                   << std::optional<QString>(QString(2, QChar(0xFEFF)) + QStringLiteral("Two"));
        QTest::newRow("tab inside") << "a\tb" << true << same("a\tb");
        QTest::newRow("nested brackets") << "a [b [c] d]" << true << same("a [b [c] d]");
        QTest::newRow("colon inside brackets over lines") << "a [b: c\nd]" << true << same("a [b: c\nd]");
    }

    void awkwardTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, readsBack);
        QFETCH(std::optional<QString>, stored);

        // The rule's claim is checked first, then compared with what the file round trip really
        // does.
        QCOMPARE(NodeTextRule::readsBack(text), readsBack);
        const auto tree = treeAround(text);
        const auto back = throughFile(tree.get());
        // A null tree, meaning the file was refused, counts as not reading back.
        QCOMPARE(back && TestTrees::shape(back.get()) == TestTrees::shape(tree.get()), readsBack);

        const std::optional<QString> result = NodeTextRule::storable(text);
        QCOMPARE(result, stored);
        if (!result)
            return;
        // The stored form must survive the file round trip in all three placements, not only match
        // the expected string.
        const auto storedTree = treeAround(*result);
        const auto storedBack = throughFile(storedTree.get());
        QVERIFY(storedBack);
        QCOMPARE(TestTrees::shape(storedBack.get()), TestTrees::shape(storedTree.get()));
    }

    // Every short text over the characters that matter agrees with the real
    // writer and reader, and every stored form keeps the content.
    void agreesWithReaderOnEveryShortText()
    {
        // The letter stands for ordinary text; the others are the characters the parser treats
        // specially. With 7 characters and lengths 1 to 6, the loop visits 7 + 49 + 343 + 2401 +
        // 16807 + 117649 = 137256 texts.
        const QString alphabet = QStringLiteral("a[]: \n\t");
        const int base = static_cast<int>(alphabet.size());
        int checked = 0;
        for (int length = 1; length <= 6; ++length) {
            int count = 1;
            for (int i = 0; i < length; ++i)
                count *= base;
            for (int n = 0; n < count; ++n) {
                QString text;
                // Writes n in base 7, least significant digit first: for length 2 and n = 8, 8 % 7
                // = 1 and then 1 % 7 = 1, giving "[[".
                for (int i = 0, rest = n; i < length; ++i, rest /= base)
                    text.append(alphabet.at(rest % base));
                // readsBack must agree with the byte round trip on every text, including the ones
                // it rejects.
                if (NodeTextRule::readsBack(text) != roundTrips(text))
                    QFAIL(qPrintable(QStringLiteral("readsBack disagrees on «%1»").arg(text)));
                const std::optional<QString> stored = NodeTextRule::storable(text);
                if (!stored)
                    continue;
                // The stored form must itself read back and keep the content that was typed.
                if (!roundTrips(*stored) || contentOf(*stored) != contentOf(text))
                    QFAIL(qPrintable(QStringLiteral("storable breaks «%1» into «%2»").arg(text, *stored)));
                // A text without a comment keeps no label of its own: a form
                // that needs a comment gets a visible one.
                const bool hasComment = NodeTextParser(text).getComment().has_value();
                // With a comment, the label must stay exactly the same. Without one, the stored
                // form must either be the trimmed text unchanged or have a non-blank label.
                const bool labelKept = hasComment ? labelOf(*stored) == labelOf(text)
                                                  : *stored == Trim::trim(text)
                                                        || !Trim::trim(labelOf(*stored)).isEmpty();
                if (!labelKept)
                    QFAIL(qPrintable(QStringLiteral("storable hides the label of «%1» in «%2»").arg(text, *stored)));
                // storable must refuse every text with a tail, because no stored form keeps that
                // tail.
                if (hasTail(text))
                    QFAIL(qPrintable(QStringLiteral("storable drops the tail of «%1»").arg(text)));
                ++checked;
            }
        }
        // Only storable texts are counted, so this checks that storable accepts a large share and
        // not just a few.
        QVERIFY(checked > 1000);
    }

    // Why a typed text is refused: what would become of the lines after it.
    void refusalOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("why");
        using R = NodeTextRule::Refusal;
        // None covers texts stored as typed, texts stored in another form and blank texts.
        QTest::newRow("stored as typed") << "a [b]" << int(R::None);
        QTest::newRow("stored in another form") << "B [note" << int(R::None);
        QTest::newRow("blank") << " \t " << int(R::None);
        QTest::newRow("text after the bracket") << "Stamp [<date>] tail text" << int(R::TextAfterBracket);
        QTest::newRow("a word after the bracket") << "P [x] tail" << int(R::TextAfterBracket);
        QTest::newRow("colon after the bracket") << "Phone [home]: 555" << int(R::TextAfterBracket);
        QTest::newRow("line after the bracket") << "a [b]\nc" << int(R::TextAfterBracket);
        QTest::newRow("inner line ending in a bracket") << "x]\ny" << int(R::LineEndsNode);
        QTest::newRow("label over lines") << "x\ny [z]" << int(R::LineEndsNode);
        QTest::newRow("a bracket alone") << "[" << int(R::OpenBracket);
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "a" << int(R::Unwritable);
    }

    void refusalOf()
    {
        QFETCH(QString, text);
        QFETCH(int, why);
        QCOMPARE(int(NodeTextRule::refusalOf(text)), why);
        // None holds exactly when nodeText gives a value or the text is blank; a blank text is not
        // refused, but it yields no node text either.
        QCOMPARE(why == int(NodeTextRule::Refusal::None), NodeTextRule::nodeText(text).has_value() || Trim::isBlank(text));
    }

    // The lines a text takes in after it, by the reader's own rule.
    void standsBeforeLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stands");
        // True when the lines after the text stay separate nodes.
        QTest::newRow("plain") << "Y: plain" << true;
        QTest::newRow("closed") << "a [b]" << true;
        QTest::newRow("text after the bracket") << "Z [Monday] tailZ" << false;
        QTest::newRow("open bracket") << "a [b" << false;
        QTest::newRow("colon form with an open bracket") << "a: b [c" << false;
        // Several lines stand when the last one closes the bracket, even if an earlier line has a
        // tail.
        QTest::newRow("lines, closed at the end") << "a [x] t\nB]" << true;
        QTest::newRow("lines, open at the end") << "a [x\ny" << false;
        QTest::newRow("blanks after the bracket") << "a [b]  " << true;
        // An empty text stands.
        QTest::newRow("empty") << "" << true;
    }

    void standsBeforeLines()
    {
        QFETCH(QString, text);
        QFETCH(bool, stands);
        QCOMPARE(TreeReadBack::standsBeforeLines(text), stands);
    }

    // The plan's verdict on a change, before it is made.
    void treeReadBack_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("node");
        // The plan's swallowing text, or empty when the changed tree reads back.
        QTest::addColumn<QString>("swallowing"); // empty: the tree reads back

        // "Y: plain" stands before lines and "Z [Monday] tailZ" does not, so any line placed after
        // Z is taken into it. The rows move things before or after Z and expect Z's text exactly
        // when something ends up after it.
        const QStringList tok2{"Y: plain", "Z [Monday] tailZ"};
        QTest::newRow("move up of the last node") << tok2 << "up" << "Z [Monday] tailZ" << "Z [Monday] tailZ";
        QTest::newRow("move down of the node before it") << tok2 << "down" << "Y: plain" << "Z [Monday] tailZ";
        QTest::newRow("a child of it") << tok2 << "child" << "Z [Monday] tailZ" << "Z [Monday] tailZ";
        QTest::newRow("a sibling after it") << tok2 << "sibling" << "Z [Monday] tailZ" << "Z [Monday] tailZ";
        QTest::newRow("a last top-level node") << tok2 << "child" << "" << "Z [Monday] tailZ";
        // The new sibling goes after Y and before Z, so Z is still the last line.
        QTest::newRow("a sibling before it") << tok2 << "sibling" << "Y: plain" << "";
        QTest::newRow("a parent of it") << tok2 << "parent" << "Z [Monday] tailZ" << "";
        // Indenting Z under Y keeps it as the last line of the file.
        QTest::newRow("indent keeps the order") << tok2 << "indent" << "Z [Monday] tailZ" << "";
        QTest::newRow("delete of the node before it") << tok2 << "delete" << "Y: plain" << "";
        QTest::newRow("delete of it") << tok2 << "delete" << "Z [Monday] tailZ" << "";
        // "Z [x" is last, as a child of B; a new sibling of B is written after Z's line, so Z
        // takes it in.
        QTest::newRow("nothing after an open node at the end") << QStringList{"A", " B", "  Z [x"} << "sibling"
                                                             << "B" << "Z [x";
        QTest::newRow("unindent before following siblings")
            << QStringList{"P", " Z [x] t"} << "unindent" << "Z [x] t" << "";
        QTest::newRow("unindent before it keeps the order")
            << QStringList{"P", " A", " Z [x] t"} << "unindent" << "A" << "";
        QTest::newRow("closed texts only") << QStringList{"A", " B [c]", "D"} << "up" << "D" << "";
    }

    void treeReadBack()
    {
        QFETCH(QStringList, file);
        QFETCH(QString, op);
        QFETCH(QString, node);
        QFETCH(QString, swallowing);
        auto root = TestTrees::build(file);
        // Precondition: the starting tree reads back, so any verdict is about the change alone.
        QCOMPARE(TestTrees::shape(throughBytes(root.get()).get()), TestTrees::shape(root.get()));
        QCOMPARE(planAndMake(root.get(), op, node), swallowing);
        // The verdict is the writer's and the reader's.
        const bool readsBack = TestTrees::shape(throughBytes(root.get()).get()) == TestTrees::shape(root.get());
        // An empty verdict must mean the changed tree reads back, and a non-empty one must mean it
        // does not.
        QCOMPARE(readsBack, swallowing.isEmpty());
    }

    // Every command on every node of small trees holding one open text: the
    // plan says what the writer and the reader then do.
    void planAgreesWithReaderOnSmallTrees()
    {
        const QStringList ops{"up", "down", "indent", "unindent", "child", "sibling", "parent", "delete"};
        // Shapes of four nodes: each line one deeper than the one before at most.
        const QList<QList<int>> levels{{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 1}, {0, 1, 0, 1}, {0, 0, 1, 2}};
        int checked = 0;
        for (const QList<int> &shape : levels) {
            // The open text takes each position in turn: 5 shapes × 4 positions × 8 commands × 4
            // targets gives 640 trials.
            for (int open = 0; open < shape.size(); ++open) {
                QStringList lines;
                for (int i = 0; i < shape.size(); ++i)
                    lines << QString(shape[i], u' ') + (i == open ? QStringLiteral("o [x] t") : QStringLiteral("n%1").arg(i));
                for (const QString &op : ops) {
                    for (int target = 0; target < shape.size(); ++target) {
                        auto root = TestTrees::build(lines);
                        // Trees that already fail to read back are skipped, since the plan only
                        // speaks about a change to a tree that reads back.
                        const bool before = TestTrees::shape(throughBytes(root.get()).get()) == TestTrees::shape(root.get());
                        // The name is the line without its indentation, which is what the node's
                        // text is.
                        const QString name = Trim::trim(lines[target]);
                        const QString verdict = planAndMake(root.get(), op, name);
                        if (verdict == QLatin1String("-") || !before)
                            continue;
                        const bool after = TestTrees::shape(throughBytes(root.get()).get()) == TestTrees::shape(root.get());
                        if (after != verdict.isEmpty())
                            QFAIL(qPrintable(QStringLiteral("%1 of %2 in %3: plan says «%4»")
                                                 .arg(op, name, lines.join(QLatin1Char('|')), verdict)));
                        ++checked;
                    }
                }
            }
        }
        // Counts trials where the command applied to a tree that read back, so the check cannot
        // pass with nothing done.
        QVERIFY(checked > 100);
    }

    void withoutControls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Control characters are dropped: NUL, escape and bell vanish, CR LF becomes LF, and the
        // "[1m" after the escape stays.
        QTest::newRow("NUL") << QString(QStringLiteral("Ho") + QChar(u'\0') + QStringLiteral("me"))
                             << QStringLiteral("Home");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("tab and LF kept") << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc");
        QTest::newRow("escape and bell") << QStringLiteral("\x1b[1mx\x07") << QStringLiteral("[1mx");
        QTest::newRow("space and above kept") << QString::fromUtf8(" \xC2\xA0\x7F") << QString::fromUtf8(" \xC2\xA0\x7F");
        // Typed or pasted text keeps them; only fetched titles lose them.
        QTest::newRow("C1 and bidirectional controls kept")
            << QString::fromUtf8("a\xC2\x9B" "b\xE2\x80\xAE" "c\xE2\x81\xA6" "d")
            << QString::fromUtf8("a\xC2\x9B" "b\xE2\x80\xAE" "c\xE2\x81\xA6" "d");
    }

    void withoutControls()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NodeTextRule::withoutControls(text), expected);
        // hasControls must be true exactly when filtering would change the text.
        QCOMPARE(NodeTextRule::hasControls(text), text != expected);
    }

    // A typed whole node text: the typing fields' filter, then the one rule
    // both the node dialogs and the in-place editor store by.
    void typedNodeText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filtered");
        QTest::addColumn<std::optional<QString>>("stored");
        const auto text = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
        // The typing filter keeps "x: "; nodeText then trims it to "x:".
        QTest::newRow("colon and space at the end") << "x: " << "x: " << text("x:");
        QTest::newRow("colon and space alone") << ": " << ": " << text(":");
        // The filter drops the bell and turns the tab into a space, giving " ab "; nodeText then
        // trims that to "ab".
        QTest::newRow("blanks and controls") << " a\x07" "b\t" << " ab " << text("ab");
        QTest::newRow("tab inside") << "a\tb" << "a b" << text("a b");
        // Line breaks pass the filter, and nodeText then moves a multi-line colon text into
        // bracket form.
        QTest::newRow("line kept") << "a:\nb" << "a:\nb" << text("a [a:\nb]");
        QTest::newRow("unclosed bracket") << "B [note " << "B [note " << text("B [B [note]");
        QTest::newRow("text after the bracket") << "a [b] c" << "a [b] c" << std::optional<QString>();
        QTest::newRow("blank") << " \t " << "   " << std::optional<QString>();
    }

    void typedNodeText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filtered);
        QFETCH(std::optional<QString>, stored);
        QCOMPARE(NodeTextRule::typedText(typed), filtered);
        QCOMPARE(NodeTextRule::nodeText(filtered), stored);
        // Every stored node text must also pass readsBack.
        if (stored)
            QVERIFY(NodeTextRule::readsBack(*stored));
    }

    void labelled_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("content");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto text = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
        // Single-line content uses the colon form. Content over several lines, content holding
        // brackets, empty content and untrimmed content take the bracket form instead.
        QTest::newRow("colon form") << "Home" << "555" << text("Home: 555");
        QTest::newRow("lines use brackets") << "Home" << "a\nb" << text("Home [a\nb]");
        QTest::newRow("bracket in content") << "Shop" << "https://x.example/?f[n]=1"
                                            << text("Shop [https://x.example/?f[n]=1]");
        QTest::newRow("label trimmed") << "  Home " << "555" << text("Home: 555");
        QTest::newRow("empty content") << "Home" << "" << text("Home []");
        QTest::newRow("untrimmed content") << "Home" << " 5 " << text("Home [ 5 ]");
        // A label holding brackets or a colon, a blank label and content that cannot be stored all
        // give no text.
        QTest::newRow("label with brackets") << "Phone [home]" << "555" << std::optional<QString>();
        QTest::newRow("label with colon") << "a: b" << "c" << std::optional<QString>();
        QTest::newRow("blank label") << "  " << "c" << std::optional<QString>();
        QTest::newRow("content not storable") << "L" << "x]\ny" << std::optional<QString>();
    }

    void labelled()
    {
        QFETCH(QString, label);
        QFETCH(QString, content);
        QFETCH(std::optional<QString>, expected);
        const std::optional<QString> result = NodeTextRule::labelled(label, content);
        QCOMPARE(result, expected);
        if (result) {
            QVERIFY(roundTrips(*result));
            // The parser must find the trimmed label and exactly the content passed in.
            QCOMPARE(NodeTextParser(*result).getLabel(), label.trimmed());
            QCOMPARE(contentOf(*result), content);
        }
    }
};

QTEST_GUILESS_MAIN(tst_NodeTextRule)
#include "tst_NodeTextRule.moc"
