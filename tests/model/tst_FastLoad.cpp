#include "LineSplitter.h"
#include "ListLoaderUTF8.h"
#include "ModelHooks.h"
#include "NodeTextParser.h"
#include "TestTrees.h"
#include "TextBlocks.h"
#include "TreeMaker.h"
#include "Trim.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

using TestTrees::shape;

namespace {

// The reader's rule the slow way: the whole file decoded at once (every
// byte-order mark kept as U+FEFF), then cut at CR, LF and CR LF.
QStringList wholeFileLines(const QByteArray &bytes)
{
    // A leading "a" keeps the decoder from dropping a byte-order mark at the
    // start; it is taken off again.
    const QString text = QString::fromUtf8(QByteArray("a") + bytes).mid(1);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The bytes handed to a splitter in blocks of the given sizes, in turn.
QStringList splitInBlocks(const QByteArray &bytes, const std::vector<qsizetype> &blockSizes)
{
    QStringList lines;
    LineSplitter splitter([&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    qsizetype at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
        const qsizetype size = qMin(blockSizes[i % blockSizes.size()], bytes.size() - at);
        splitter.addBytes(QByteArrayView(bytes.constData() + at, size));
        at += size;
    }
    splitter.finish();
    return lines;
}

// Whether the splitter noted invalid UTF-8, with the bytes handed over in
// blocks of the given sizes, in turn.
bool errorInBlocks(const QByteArray &bytes, const std::vector<qsizetype> &blockSizes)
{
    LineSplitter splitter([](QStringView) { return true; });
    qsizetype at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
        const qsizetype size = qMin(blockSizes[i % blockSizes.size()], bytes.size() - at);
        splitter.addBytes(QByteArrayView(bytes.constData() + at, size));
        at += size;
    }
    splitter.finish();
    return splitter.hasError();
}

// The tree rule the slow way, as the format states it: lines of an unfinished
// bracket comment joined with "\n", blank texts skipped, the text trimmed,
// the indentation counted in leading spaces and tabs, the parent the most
// recent earlier node with less indentation. Each node as "level:text".
QStringList referenceTree(const QStringList &lines)
{
    QStringList texts;
    QString current;
    for (const QString &line : lines) {
        current = current.isEmpty() ? line : current + QLatin1Char('\n') + line;
        if (!NodeTextParser(Trim::trim(current)).isPartialComment()) {
            texts.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        texts.append(current);
    QStringList tree;
    std::vector<int> indents;
    std::vector<int> levels;
    for (const QString &text : texts) {
        if (Trim::trim(text).isEmpty())
            continue;
        int indent = 0;
        while (indent < text.size() && (text[indent] == QLatin1Char(' ') || text[indent] == QLatin1Char('\t')))
            ++indent;
        int level = 1;
        for (int j = int(indents.size()) - 1; j >= 0; --j) {
            if (indents[size_t(j)] < indent) {
                level = levels[size_t(j)] + 1;
                break;
            }
        }
        indents.push_back(indent);
        levels.push_back(level);
        tree.append(QString::number(level) + QLatin1Char(':') + Trim::trim(text));
    }
    return tree;
}

// Random Template lines full of what the reader must get right: indentation
// of spaces and tabs, brackets, blanks, control characters, text beyond
// Latin-1 and lines longer than a read block.
QStringList randomLines(QRandomGenerator &random, int count)
{
    static const QStringList pieces{"a",    "[",    "]",     "b: c", " ",  "\t", "\x01", "x [y]",
                                    "é",    "😀",   "note ", "",     "[[", "]]", ":",    "\xc2\xa0"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line(int(random.bounded(4)), random.bounded(2) ? QLatin1Char(' ') : QLatin1Char('\t'));
        const int parts = int(random.bounded(5));
        for (int p = 0; p < parts; ++p)
            line += pieces[int(random.bounded(int(pieces.size())))];
        if (random.bounded(500) == 0)
            line += QString(70000 + int(random.bounded(1000)), QLatin1Char('w'));
        lines.append(line);
    }
    return lines;
}

QByteArray joinWithRandomEnds(QRandomGenerator &random, const QStringList &lines)
{
    static const char *const ends[] = {"\n", "\r\n", "\r"};
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lines[i].toUtf8();
        // A last line sometimes has no line end (an empty one would be lost).
        if (i + 1 < lines.size() || lines[i].isEmpty() || random.bounded(2)) {
            // A CR before an empty line would make a CR LF of its LF.
            const bool emptyNext = i + 1 < lines.size() && lines[i + 1].isEmpty();
            bytes += ends[random.bounded(emptyNext ? 2 : 3)];
        }
    }
    return bytes;
}

} // namespace

// Reading a file block by block and building its tree while it is read.
class tst_FastLoad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_log;

    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("t.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }

    // The tree as the Template view's load builds it: while the file is read.
    std::unique_ptr<Node_Markable> loadTree(const QString &path)
    {
        TreeMaker maker;
        maker.begin(QStringLiteral("t.txt"));
        const bool read = ListLoaderUTF8().load(path, [&maker](QStringView line) {
            maker.addLine(line);
            return true;
        });
        return read ? maker.takeTree() : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_log.clear();
        ModelHooks::setLogger([this](const QString &line) { m_log.append(line); });
    }
    void cleanup() { ModelHooks::reset(); }

    // Every way of cutting the bytes into blocks gives the lines of the
    // whole file.
    void blockEdges_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << QStringList{"ab", "cd"};
        QTest::newRow("CR then LF line") << QByteArray("ab\r\ncd\r\n\nx") << QStringList{"ab", "cd", "", "x"};
        QTest::newRow("lone CRs") << QByteArray("a\r\rb\r") << QStringList{"a", "", "b"};
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("no last line end") << QByteArray("a\nlast") << QStringList{"a", "last"};
        QTest::newRow("only line ends") << QByteArray("\r\n\r\n") << QStringList{"", ""};
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF" "a\nb") << QStringList{QStringLiteral("\uFEFFa"), "b"};
        QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << QStringList{QStringLiteral("\uFEFF")};
        // The text after the first mark is kept as it is: a second mark too.
        QTest::newRow("two BOMs") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFTwo\n")
                                  << QStringList{QStringLiteral("\uFEFF\uFEFFTwo")};
        QTest::newRow("BOM on a later line") << QByteArray("a\n\xEF\xBB\xBF" "b")
                                             << QStringList{"a", QStringLiteral("\uFEFFb")};
        QTest::newRow("multi-byte") << QByteArray("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80\r\n\xE2\x82\xAC")
                                    << QStringList{QStringLiteral("grüß 😀"), QStringLiteral("€")};
        QTest::newRow("cut sequence at line end") << QByteArray("a\xC3\nb\xE2\x82\r\n")
                                                  << QStringList{QStringLiteral("a\uFFFD"), QStringLiteral("b\uFFFD\uFFFD")};
        QTest::newRow("cut sequence at file end") << QByteArray("a\n\xF0\x9F\x98")
                                                  << QStringList{"a", QStringLiteral("\uFFFD\uFFFD\uFFFD")};
        QTest::newRow("invalid bytes") << QByteArray("\xFF\x80x\n\xED\xA0\x80")
                                       << wholeFileLines(QByteArray("\xFF\x80x\n\xED\xA0\x80"));
        QTest::newRow("NUL") << QByteArray("a\0b\n", 4) << QStringList{QString("a") + QChar(0) + "b"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void blockEdges()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(wholeFileLines(bytes), lines);
        QCOMPARE(LineSplitter::split(bytes), lines);
        QCOMPARE(splitInBlocks(bytes, {1}), lines);
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
            QCOMPARE(splitInBlocks(bytes, {cut, bytes.size()}), lines);
        for (qsizetype size = 2; size < 5; ++size)
            QCOMPARE(splitInBlocks(bytes, {size, 1}), lines);
    }

    // Invalid UTF-8 is noted wherever the blocks cut it, and stays noted
    // when valid blocks follow.
    void invalidUtf8NotedWhateverTheBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("valid multi-byte") << QByteArray("gr\xC3\xBC\n\xE2\x82\xAC\r\n\xF0\x9F\x98\x80") << false;
        QTest::newRow("two BOMs") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFTwo\n") << false;
        QTest::newRow("Latin-1 first, valid after") << QByteArray("Caf\xE9\nok\nfine\n") << true;
        QTest::newRow("cut by a line end") << QByteArray("a\xE2\x82\nb\n") << true;
        QTest::newRow("cut by the file end") << QByteArray("a\nb\xF0\x9F\x98") << true;
        QTest::newRow("continuation byte alone") << QByteArray("a\n\x80\n") << true;
        QTest::newRow("overlong") << QByteArray("x\xC0\xAFy") << true;
        QTest::newRow("surrogate") << QByteArray("x\xED\xA0\x80") << true;
        QTest::newRow("NUL is valid") << QByteArray("a\0b", 3) << false;
    }
    void invalidUtf8NotedWhateverTheBlocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, invalid);
        QCOMPARE(errorInBlocks(bytes, {bytes.size() + 1}), invalid);
        QCOMPARE(errorInBlocks(bytes, {1}), invalid);
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
            QCOMPARE(errorInBlocks(bytes, {cut, bytes.size()}), invalid);
        for (qsizetype size = 2; size < 5; ++size)
            QCOMPARE(errorInBlocks(bytes, {size, 1}), invalid);
    }

    // The file reader's flag, with the bad bytes over the edge of one of its
    // blocks, or only in its first or last block.
    void invalidUtf8OverTheReadersBlocks_data()
    {
        QTest::addColumn<int>("offset"); // of the bytes from the block edge
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("euro sign over the edge") << 1 << QByteArray("\xE2\x82\xAC") << true;
        QTest::newRow("cut sequence over the edge") << 1 << QByteArray("\xE2\x82x") << false;
        QTest::newRow("lead byte before the edge") << 1 << QByteArray("\xF0x") << false;
        QTest::newRow("continuation after the edge") << 0 << QByteArray("\xBF") << false;
        QTest::newRow("in the first block only") << 60000 << QByteArray("\xE9") << false;
    }
    void invalidUtf8OverTheReadersBlocks()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const qsizetype edge = 64 * 1024;
        QByteArray file(edge - offset, 'a');
        for (qsizetype i = 50; i < file.size(); i += 1000)
            file[i] = '\n';
        file += bytes + "tail\n" + QByteArray(3 * edge, 'z') + "\nend";
        ListLoaderUTF8 loader;
        QVERIFY(loader.load(writeFile(file)));
        QCOMPARE(loader.wasValidUtf8(), valid);
        // Bad bytes in the last line, after many good blocks, without a line end.
        QVERIFY(loader.load(writeFile(QByteArray(3 * edge, 'g') + "\nlast \xC3")));
        QVERIFY(!loader.wasValidUtf8());
        // The line by line reading notes them as well.
        QVERIFY(loader.load(writeFile(file), [](QStringView) { return true; }));
        QCOMPARE(loader.wasValidUtf8(), valid);
    }

    // The file reader's own blocks: a line end, a CR LF, a UTF-8 sequence
    // and a long line across the block edges.
    void fileLargerThanABlock_data()
    {
        QTest::addColumn<int>("offset"); // of the cut thing from the block edge
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("CR LF over the edge") << 1 << QByteArray("\r\n");
        QTest::newRow("LF at the edge") << 1 << QByteArray("\n");
        QTest::newRow("LF just after the edge") << 0 << QByteArray("\n");
        QTest::newRow("CR at the edge, no LF") << 1 << QByteArray("\rx");
        QTest::newRow("euro sign over the edge") << 1 << QByteArray("\xE2\x82\xAC");
        QTest::newRow("emoji over the edge") << 2 << QByteArray("\xF0\x9F\x98\x80");
    }
    void fileLargerThanABlock()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, cut);
        for (const qsizetype edge : {qsizetype(64 * 1024), qsizetype(3 * 64 * 1024)}) {
            QByteArray bytes(edge - offset, 'a');
            for (qsizetype i = 100; i < bytes.size(); i += 1000)
                bytes[i] = '\n';
            bytes += cut;
            bytes += "tail\r\n" + QByteArray(200000, 'z') + "\n\n";
            const std::optional<QStringList> lines = ListLoaderUTF8().load(writeFile(bytes));
            QVERIFY(lines);
            QCOMPARE(*lines, wholeFileLines(bytes));
        }
        QVERIFY(m_log.isEmpty());
    }

    void veryLongLines()
    {
        // A node of 3 MB, and a comment whose second line is 1 MB long.
        const QByteArray big(3 * 1024 * 1024, 'x');
        const QByteArray mid(1024 * 1024, 'y');
        const QByteArray bytes = "A\n " + big + "\r\nN [first\n" + mid + "]\nB";
        auto root = loadTree(writeFile(bytes));
        QVERIFY(root);
        QCOMPARE(shape(root.get()),
                 (QStringList{"1:A", "2:" + QString::fromLatin1(big), "1:N [first\n" + QString::fromLatin1(mid) + "]",
                              "1:B"}));
    }

    void consumerStopsTheReading()
    {
        QByteArray bytes;
        for (int i = 0; i < 100000; ++i)
            bytes += "line " + QByteArray::number(i) + '\n';
        int seen = 0;
        QVERIFY(ListLoaderUTF8().load(writeFile(bytes), [&seen](QStringView) { return ++seen < 3; }));
        QCOMPARE(seen, 3);
        QVERIFY(!ListLoaderUTF8().load(m_dir.filePath(QStringLiteral("missing.txt")),
                                       [](QStringView) { return true; }));
        QCOMPARE(m_log.size(), 1);
    }

    // Random files read block by block: the same lines as a whole-file
    // decode, and the same tree as the format's rule applied literally, and
    // as the tree built from the list of lines.
    void sameLinesAndTreesAsTheSlowWay()
    {
        QRandomGenerator random(1717);
        for (int round = 0; round < 40; ++round) {
            const QStringList lines = randomLines(random, 1 + int(random.bounded(round < 30 ? 60 : 3000)));
            const QByteArray bytes = joinWithRandomEnds(random, lines);
            const QString path = writeFile(bytes);
            const std::optional<QStringList> loaded = ListLoaderUTF8().load(path);
            QVERIFY(loaded);
            QCOMPARE(*loaded, wholeFileLines(bytes));
            QCOMPARE(*loaded, lines);
            auto root = loadTree(path);
            QVERIFY(root);
            QCOMPARE(root->getText(), QStringLiteral("<template = t.txt>"));
            const QStringList expected = referenceTree(lines);
            QCOMPARE(shape(root.get()), expected);
            QCOMPARE(shape(TreeMaker().makeTreeFromList(QStringLiteral("t.txt"), lines).get()), expected);
        }
    }

    void randomBytesSplitLikeAWholeFileDecode()
    {
        // Bytes from a small alphabet rich in line ends, multi-byte starts,
        // continuation bytes and invalid bytes.
        static const QByteArray alphabet("a \r\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xED\xA0\xEF\xBB\xBF", 20);
        QRandomGenerator random(99);
        for (int round = 0; round < 2000; ++round) {
            QByteArray bytes;
            const int size = int(random.bounded(40));
            for (int i = 0; i < size; ++i)
                bytes += alphabet[int(random.bounded(int(alphabet.size())))];
            const QStringList expected = wholeFileLines(bytes);
            QCOMPARE(LineSplitter::split(bytes), expected);
            QCOMPARE(splitInBlocks(bytes, {1 + qsizetype(random.bounded(5))}), expected);
        }
    }

    // Node texts are slices of shared blocks: each must still behave as a
    // string of its own.
    void textsFromBlocks()
    {
        std::vector<QString> texts;
        {
            TextBlocks blocks;
            for (int i = 0; i < 5000; ++i) // several blocks
                texts.push_back(blocks.make(QStringLiteral("text %1").arg(i)));
            texts.push_back(blocks.make(QString(20000, QLatin1Char('L'))));
            texts.push_back(blocks.make(QStringView()));
        } // the texts keep their blocks
        for (int i = 0; i < 5000; ++i) {
            QCOMPARE(texts[size_t(i)], QStringLiteral("text %1").arg(i));
            QCOMPARE(texts[size_t(i)].utf16()[texts[size_t(i)].size()], u'\0');
        }
        QCOMPARE(texts[5000], QString(20000, QLatin1Char('L')));
        QVERIFY(texts[5001].isEmpty());
        // A write copies the text; its neighbours in the block keep theirs.
        texts[1].append(QLatin1Char('!'));
        texts[2][0] = QLatin1Char('X');
        texts[3].prepend(QLatin1Char('<'));
        texts[4].squeeze();
        QCOMPARE(texts[0], QStringLiteral("text 0"));
        QCOMPARE(texts[1], QStringLiteral("text 1!"));
        QCOMPARE(texts[2], QStringLiteral("Xext 2"));
        QCOMPARE(texts[3], QStringLiteral("<text 3"));
        QCOMPARE(texts[4], QStringLiteral("text 4"));
        QCOMPARE(texts[5], QStringLiteral("text 5"));
        // Texts of one block let go on two threads at once.
        std::vector<QString> other(texts.begin() + 2500, texts.begin() + 5000);
        texts.erase(texts.begin() + 2500, texts.begin() + 5000);
        std::thread away([moved = std::move(other)]() mutable { moved.clear(); });
        texts.clear();
        away.join();
        // The one text left of a block may grow in place, over the space
        // of the texts gone.
        QString last;
        QString next;
        {
            TextBlocks blocks;
            last = blocks.make(u"a");
            next = blocks.make(u"b");
        }
        next.clear();
        last += QStringLiteral("cd");
        QCOMPARE(last, QStringLiteral("acd"));
        QCOMPARE(last.utf16()[3], u'\0');
    }

    void lineByLineMatchesTheList()
    {
        // Blank lines, an unfinished comment at the end, a shared line.
        const QStringList lines{"A", "", " B [x", "", "y]", "\tC", "D [never closed", " E"};
        TreeMaker maker;
        maker.begin(QStringLiteral("n.txt"));
        for (const QString &line : lines)
            maker.addLine(QStringView(line));
        auto root = maker.takeTree();
        QCOMPARE(shape(root.get()), (QStringList{"1:A", "2:B [x\n\ny]", "2:C", "1:D [never closed\n E"}));
        QCOMPARE(shape(root.get()), shape(TreeMaker().makeTreeFromList(QStringLiteral("n.txt"), lines).get()));
        QCOMPARE(shape(root.get()), referenceTree(lines));
    }
};

QTEST_GUILESS_MAIN(tst_FastLoad)
#include "tst_FastLoad.moc"
