// The search workers: the Boolean query over Template files, the order and
// counts of the rows, cancelling, and files that are not what they seem.
#include "SearchResultsModel.h"
#include "SearchWorker.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "Worker_MultiFile.h"
#include "Worker_SingleFile.h"

#include "MyLogger.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "TemplateFileReader.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

// What a worker handed to the GUI thread.
struct Collected
{
    QVector<SearchHit> rows;
    QList<int> filesAtBatch; // filesSearched of each batch
    QList<qsizetype> batchRows;
    bool finished = false;
    int finishedCount = 0;
};

// Connects with the worker itself as context, so both lambdas are dropped when the worker is
// destroyed, and signals from other threads reach them only as the event loop runs. `into` is held
// by reference, so it must outlive the worker's last emission.
void collect(SearchWorker &worker, Collected &into)
{
    // The rows are appended in arrival order. `rowCount` is kept per batch so that batch sizes can
    // be checked apart from the rows themselves.
    QObject::connect(&worker, &SearchWorker::published, &worker, [&into](const SearchBatch &batch) {
        into.rows += batch.rows();
        into.filesAtBatch << batch.filesSearched;
        into.batchRows << batch.rowCount;
    });
    // `finishedCount` is kept next to the flag so tests can tell a single `finished` from a
    // repeated one.
    QObject::connect(&worker, &SearchWorker::finished, &worker, [&into] {
        into.finished = true;
        ++into.finishedCount;
    });
}

// "Template:label" of each row, in order.
QStringList hitsOf(const QVector<SearchHit> &rows)
{
    // Builds one entry per row in row order. For example, template "b" with label "x1" gives
    // "b:x1", which tests compare against whole expected lists.
    QStringList hits;
    for (const SearchHit &row : rows)
        hits << row.templateName + QLatin1Char(':') + row.label;
    return hits;
}


} // namespace

class tst_SearchWorker : public QObject
{
    Q_OBJECT

private:
    // Made fresh in `init` and dropped in `cleanup`, so each test starts with an empty Templates
    // folder and its own log.
    std::unique_ptr<TestHome> m_home;

    QString folder() const { return m_home->filePath(QStringLiteral("Templates")); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name; }
    // A failing `QVERIFY` records the failure and returns from this helper only; the calling test
    // goes on.
    void write(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(m_home->writeFile(QStringLiteral("Templates/") + name, bytes));
    }
    // Returns an empty string when the logger has no file or it cannot be opened, so a `contains`
    // check then simply fails.
    QString logText() const
    {
        QFile log(MyLogger::getLogFile().value_or(QString()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // Runs the worker to its end and gives what it handed on.
    Collected run(SearchWorker &worker, const SearchWorker::Limits &limits = {})
    {
        // `collect` must be connected before `start`, or early batches would be lost. An empty
        // `limits` leaves every field at its `Limits` default.
        Collected collected;
        collect(worker, collected);
        worker.setLimits(limits);
        worker.start();
        // The signals arrive only while `qWaitFor` spins the event loop. On timeout this only
        // warns and returns what arrived, so the caller's comparisons report the failure.
        if (!QTest::qWaitFor([&] { return collected.finished; }, 60000))
            qWarning("search did not finish");
        return collected;
    }

private slots:
    void init()
    {
        // Replaces the previous test's home. The folder and preference below must point into this
        // one before any worker runs.
        m_home = std::make_unique<TestHome>();
        QDir().mkpath(folder());
        // The whole preference map is replaced with this one key, pointing template searches at
        // the temporary folder.
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder()}});
        MyLogger logger; // the log goes into the temporary home
    }

    void cleanup()
    {
        // Gives the owner back read and write on the file that
        // `unreadableBinaryAndMissingFilesAreSkipped` locks, before the home is removed. Where no
        // such file exists, this has no effect on the test.
        QFile::setPermissions(file("locked.txt"), QFile::ReadOwner | QFile::WriteOwner);
        m_home.reset();
    }

    void queryOverOneTemplate_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("labels");
        // Every node label of the file written in `queryOverOneTemplate`, in file order; a query
        // made only of operators must return all of them.
        const QStringList all{"Bank account", "Old bank", "red blue", "a b", "ab", "A B", "Alpha", "Multi", "x"};
        QTest::newRow("bank, any case") << "bank" << false << QStringList{"Bank account", "Old bank"};
        QTest::newRow("bank, exact") << "bank" << true << QStringList{"Old bank"};
        // Not exact: "Bank account" holds bank and no old; "Old bank" holds old in any case, so it
        // drops out.
        QTest::newRow("and not") << "bank&&!old" << false << QStringList{"Bank account"};
        // Exact: "Bank account" lacks lower-case "bank"; "Old bank" has "bank" and no lower-case
        // "old", so only it is kept.
        QTest::newRow("and not, exact") << "bank&&!old" << true << QStringList{"Old bank"};
        // The spaces stay in the terms "a " and " b". So "ab" fails for want of "a ", and "Alpha"
        // fails for want of " b".
        QTest::newRow("spaces around && count") << "a && b" << false << QStringList{"a b", "A B"};
        QTest::newRow("spaces around &&, exact") << "a && b" << true << QStringList{"a b"};
        QTest::newRow("A && !b") << "A&&!b" << false << QStringList{"Alpha"};
        // Exact: "A B" and "Alpha" hold a capital A and no lower-case b; "Bank account" has no
        // capital A.
        QTest::newRow("A && !b, exact") << "A&&!b" << true << QStringList{"A B", "Alpha"};
        // "555" stands after the colon of "Bank account: 555", and the row is still labelled "Bank
        // account".
        QTest::newRow("comment is searched") << "555" << false << QStringList{"Bank account"};
        QTest::newRow("lone ! fails every node") << "!" << false << QStringList();
        QTest::newRow("only operators match every node") << "&&&&" << false << all;
        QTest::newRow("trailing && adds no term") << "blue&&" << false << QStringList{"red blue"};
        QTest::newRow("nothing") << "zebra" << false << QStringList();
        // "Multi [one\ntwo]" is one node whose bracketed text runs over two lines, so a term from
        // its second line finds it.
        QTest::newRow("second line of a comment") << "two" << false << QStringList{"Multi"};
        QTest::newRow("terms on two lines of one node") << "one&&TWO" << false << QStringList{"Multi"};
        // "alpha" and "multi" each match a different node, and no single node holds both, so
        // nothing is shown.
        QTest::newRow("terms on two nodes") << "alpha&&multi" << false << QStringList();
        QTest::newRow("line break in a term") << "one\ntwo" << false << QStringList{"Multi"};
        // The two leading spaces of the last line are indentation, so the node's text is "x" and
        // the query "  x" meets nothing.
        QTest::newRow("indentation is not in the node") << "  x" << false << QStringList();
    }

    void queryOverOneTemplate()
    {
        QFETCH(QString, query);
        QFETCH(bool, exact);
        QFETCH(QStringList, labels);
        // One node per line, in the order of the `all` list above; the final "  x" is indented
        // under "Multi".
        write("t.txt", "Bank account: 555\nOld bank\nred blue\na b\nab\nA B\nAlpha\nMulti [one\ntwo]\n  x\n");
        Worker_SingleFile worker(file("t.txt"), query, exact, 7);
        const Collected got = run(worker);
        QStringList shown;
        for (const SearchHit &row : got.rows)
            shown << row.label;
        QCOMPARE(shown, labels);
        // Each row carries the file name without its ".txt".
        for (const SearchHit &row : got.rows)
            QCOMPARE(row.templateName, QStringLiteral("t"));
        QCOMPARE(got.finishedCount, 1);
    }

    // A file is read into a tree only when a line may hold a term; that
    // look must never pass over a node that the nodes' own rule (lower-case
    // with the user's locale) finds, whatever the locale and the letters.
    void skippedFilesFollowTheNodesCaseRule_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("İ holds i") << "en_US" << "i" << QByteArray("İstanbul\nAnkara\n")
                                    << QStringList{"İstanbul"};
        QTest::newRow("final sigma") << "en_US" << "ος" << QByteArray("ΚΟΣ\nΑΘΗΝΑ\n") << QStringList{"ΚΟΣ"};
        QTest::newRow("long s is not s") << "en_US" << "s" << QByteArray("ſun\nmoon\n") << QStringList();
        QTest::newRow("Turkish I is ı") << "tr_TR" << "I" << QByteArray("ılık\nkar\n") << QStringList{"ılık"};
        QTest::newRow("Turkish ı in I") << "tr_TR" << "ı" << QByteArray("IRMAK\nkar\n") << QStringList{"IRMAK"};
        QTest::newRow("Turkish i in İ") << "tr_TR" << "i" << QByteArray("İKİ\nKAR\n") << QStringList{"İKİ"};
        QTest::newRow("Turkish I is not i") << "tr_TR" << "I" << QByteArray("iki\nkar\n") << QStringList();
        QTest::newRow("ASCII, no hit") << "en_US" << "zqx" << QByteArray("abc\ndef\n") << QStringList();
        QTest::newRow("ASCII, any case") << "en_US" << "ZQX" << QByteArray("abc\nzqx\n") << QStringList{"zqx"};
    }

    void skippedFilesFollowTheNodesCaseRule()
    {
        QFETCH(QString, locale);
        QFETCH(QString, query);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, labels);
        // The old default locale is restored right after the run and before any comparison, so a
        // failed row cannot leave tr_TR set for the rows after it.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        write("t.txt", text);
        // A folder search is used because the text look before a file is read into a tree,
        // described above, applies to files taken from the folder.
        Worker_MultiFile worker(folder(), query, false, 1);
        const Collected got = run(worker);
        QLocale::setDefault(before);
        QStringList shown;
        for (const SearchHit &row : got.rows)
            shown << row.label;
        QCOMPARE(shown, labels);
        QCOMPARE(got.finishedCount, 1);
    }

    void rowCells()
    {
        // CRLF endings and a bracketed text over three lines: "o" meets "Top", "Child" and, in any
        // case, "Other".
        write("notes.txt.txt", "Top\n Child [one\ntwo\r\nthree]\n Other: x\r\n");
        Worker_SingleFile worker(file("notes.txt.txt"), "o", false, 1);
        const Collected got = run(worker);
        QCOMPARE(got.rows.size(), 3);
        QCOMPARE(got.rows[0].label, QStringLiteral("Top"));
        QCOMPARE(got.rows[0].content, QString());
        QCOMPARE(got.rows[1].label, QStringLiteral("Child"));
        // The line breaks inside the brackets become single spaces and the carriage return is
        // gone.
        QCOMPARE(got.rows[1].content, QStringLiteral("one two three"));
        QCOMPARE(got.rows[2].content, QStringLiteral("x"));
        // The name loses its last ".txt" only.
        QCOMPARE(got.rows[0].templateName, QStringLiteral("notes.txt"));
        // The rows of one file share its tree, which is the search's own.
        QVERIFY(got.rows[0].node.root == got.rows[2].node.root);
        // The node keeps its bracketed text with plain "\n" breaks, the "\r" dropped.
        QCOMPARE(got.rows[1].node.node->getText(), QStringLiteral("Child [one\ntwo\nthree]"));
        // The root holds the full file name, while `templateName` loses one ".txt".
        QCOMPARE(got.rows[0].node.root->getText(), QStringLiteral("<template = notes.txt.txt>"));
    }

    void hitsOverSeveralFilesInListOrder()
    {
        // Written out of order; rows still come a before b. "d.TXT", "e.txt.bak" and the folder
        // "f.txt" give none.
        write("b.txt", "x1\n y2\nnone\nx3\n");
        write("a.txt", "x4\n");
        write("c.txt", "none\n");
        write("d.TXT", "x5\n");
        write("e.txt.bak", "x6\n");
        QDir().mkpath(file("f.txt"));
        Worker_MultiFile worker(folder(), "x", false, 3);
        const Collected got = run(worker);
        QCOMPARE(hitsOf(got.rows), QStringList({"a:x4", "b:x1", "b:x3"}));
        // "y2" is not a hit: its text lacks the x.
        QCOMPARE(got.filesAtBatch.last(), 2);
        QCOMPARE(got.finishedCount, 1);
    }

    void statusCountsTravelWithTheRows()
    {
        // One row per batch: each batch tells how many files were searched
        // when its row was found.
        write("a.txt", "hit\n");
        write("b.txt", "no\n");
        write("c.txt", "hit\nhit\n");
        write("d.txt", "no\n");
        SearchWorker::Limits limits;
        limits.batchRows = 1;
        limits.threads = 3;
        Worker_MultiFile worker(folder(), "hit", false, 1);
        const Collected got = run(worker, limits);
        QCOMPARE(got.rows.size(), 3);
        // a's row comes after one file. c's two rows come after a, b and c, so both carry 3, even
        // with three threads.
        QCOMPARE(got.filesAtBatch, QList<int>({1, 3, 3}));
    }

    void manyThreadsKeepTheOrder()
    {
        QStringList expected;
        for (int f = 0; f < 40; ++f) {
            // The two-digit names keep the list order equal to the number order. File f holds f %
            // 7 * 30 lines: f01 has 30, f06 has 180, and f07 none.
            const QString name = QStringLiteral("f%1").arg(f, 2, 10, QLatin1Char('0'));
            write(name + ".txt", numberedLines(f % 7 * 30, "line "));
            for (int i = 0; i < f % 7 * 30; ++i)
                expected << name + QStringLiteral(":line %1").arg(i);
        }
        // Small batches, few rows allowed to wait for the GUI thread, or both.
        const QList<std::pair<int, int>> cases{{1, 200000}, {17, 5}, {5000, 1}};
        // Each pair is (`batchRows`, `waitingRows`); the rows must come out in file order under
        // each of them.
        for (const auto &[batchRows, waitingRows] : cases) {
            SearchWorker::Limits limits;
            limits.batchRows = batchRows;
            limits.waitingRows = waitingRows;
            limits.threads = 8;
            Worker_MultiFile worker(folder(), "line", false, 1);
            const Collected got = run(worker, limits);
            QCOMPARE(hitsOf(got.rows), expected);
        }
    }

    void unreadableBinaryAndMissingFilesAreSkipped()
    {
        write("a.txt", "x a\n");
        // The explicit length of 7 keeps the bytes after the NUL, which a plain C-string would cut
        // off.
        write("binary.txt", QByteArray("x\0\x01\x02 x\n", 7));
        write("locked.txt", "x locked\n");
        // Empty permissions leave a non-root user unable to open the file; `cleanup` gives them
        // back.
        QFile::setPermissions(file("locked.txt"), QFileDevice::Permissions());
        write("z.txt", "x z\n");
        const bool root = ::geteuid() == 0; // root reads any file
        Worker_MultiFile worker(folder(), "x", false, 1);
        const Collected got = run(worker);
        QStringList expected{"a:x a"};
        if (root)
            expected << "locked:x locked";
        expected << "z:x z";
        QCOMPARE(hitsOf(got.rows), expected);
        // The files a, binary, locked and z are all counted as searched, skipped or not, so z's
        // row carries 4.
        QCOMPARE(got.filesAtBatch.last(), 4);
        QVERIFY(logText().contains(QStringLiteral("Not a text file, not searched: ") + file("binary.txt")));
    }

    // The look for the terms stops at the line where the last of them
    // turns up; the rest of the file is still read, and a NUL anywhere in
    // it still makes it no text. A term on the last line of a file longer
    // than one read block is still found.
    void filesReadInBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("notText");
        // 20000 numbered lines, enough to push the text past one read block.
        const QByteArray filler = numberedLines(20000, "filler ");
        QTest::newRow("NUL after the term's line") << QByteArray("x a\nb\0c\n", 8) << "x" << QStringList() << true;
        QTest::newRow("NUL a block after the term") << QByteArray("x a\n") + filler + QByteArray("\0\n", 2) << "x"
                                                    << QStringList() << true;
        QTest::newRow("NUL, only a term that must not occur") << QByteArray("a\n\0\n", 4) << "!zz"
                                                               << QStringList() << true;
        QTest::newRow("term on the last line, a block on") << filler + "zz last\n" << "zz"
                                                           << QStringList{"zz last"} << false;
        // The line look finds both terms, but they lie in different nodes, so no node passes.
        QTest::newRow("terms far apart, in two nodes") << "aa\n" + filler + "bb\n" << "aa&&bb" << QStringList()
                                                       << false;
        // The first node "aa bb" fails on bb; the last node "aa" passes.
        QTest::newRow("a term and one that must not occur") << "aa bb\n" + filler + "aa\n" << "aa&&!bb"
                                                            << QStringList{"aa"} << false;
    }

    void filesReadInBlocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, query);
        QFETCH(QStringList, labels);
        QFETCH(bool, notText);
        write("t.txt", bytes);
        Worker_SingleFile worker(file("t.txt"), query, false, 1);
        const Collected got = run(worker);
        QStringList shown;
        for (const SearchHit &row : got.rows)
            shown << row.label;
        QCOMPARE(shown, labels);
        QCOMPARE(got.finishedCount, 1);
        QCOMPARE(logText().contains(QStringLiteral("Not a text file, not searched: ") + file("t.txt")), notText);
    }

    // A file the Template view refuses (bytes that are not UTF-8) gives no
    // rows, whether a term is found before, after or not at all, and is
    // logged once; the view's reader refuses exactly the same files.
    void notUtf8FilesGiveNoRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("labels");
        const QByteArray filler = numberedLines(20000, "filler ");
        // A lone Latin-1 byte 0xE9 is not valid UTF-8.
        QTest::newRow("Latin-1 é") << QByteArray("Caf\xe9 x\n") << "caf" << QStringList();
        QTest::newRow("only a term that must not occur") << QByteArray("Caf\xe9\n") << "!banana"
                                                         << QStringList();
        QTest::newRow("term missing") << QByteArray("Caf\xe9\n") << "zz" << QStringList();
        QTest::newRow("bad byte a block after the term") << QByteArray("x a\n") + filler + "\xff\n" << "x"
                                                         << QStringList();
        // A lead byte 0xC3 with no continuation byte before the end of the file.
        QTest::newRow("sequence cut at the end") << QByteArray("x a\n\xc3") << "x" << QStringList();
        QTest::newRow("overlong form") << QByteArray("x \xc0\xaf\n") << "x" << QStringList();
        QTest::newRow("encoded surrogate") << QByteArray("x \xed\xa0\x80\n") << "x" << QStringList();
        QTest::newRow("UTF-8 é is searched") << QByteArray("Caf\xc3\xa9 x\n") << "caf"
                                             << QStringList{QStringLiteral("Café x")};
        QTest::newRow("UTF-8, not term") << QByteArray("Caf\xc3\xa9\n") << "!banana"
                                         << QStringList{QStringLiteral("Café")};
    }

    void notUtf8FilesGiveNoRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, query);
        QFETCH(QStringList, labels);
        write("t.txt", bytes);
        Worker_SingleFile worker(file("t.txt"), query, false, 1);
        const Collected got = run(worker);
        QStringList shown;
        for (const SearchHit &row : got.rows)
            shown << row.label;
        QCOMPARE(shown, labels);
        QCOMPARE(got.finishedCount, 1);
        // The view's own reader decides whether the file is refused. The log line must appear
        // exactly once when it is, and never otherwise.
        const bool refused = !TemplateFileReader::read(file("t.txt")).root;
        const QString logged = QStringLiteral("Not UTF-8 text, not searched: ") + file("t.txt");
        QCOMPARE(logText().count(logged), refused ? 1 : 0);
        // The rows lead where the view goes: a refused file has none.
        QCOMPARE(refused, shown.isEmpty());
    }

    void notUtf8FileAmongTemplates()
    {
        write("a.txt", "apple\n");
        // b.txt holds Latin-1. "!banana" keeps "apple" and "cherry", drops "banana split", and c's
        // row comes after three files.
        write("b.txt", "Caf\xe9\n");
        write("c.txt", "cherry\nbanana split\n");
        Worker_MultiFile worker(folder(), "!banana", false, 1);
        const Collected got = run(worker);
        QCOMPARE(hitsOf(got.rows), QStringList({"a:apple", "c:cherry"}));
        QCOMPARE(got.filesAtBatch.last(), 3);
        QCOMPARE(logText().count(QStringLiteral("Not UTF-8 text, not searched: ") + file("b.txt")), 1);
    }

    void fileDeletedBeforeItIsRead()
    {
        write("a.txt", "x\n");
        Worker_SingleFile worker(file("a.txt"), "x", false, 1);
        // The worker holds only the path; the file goes between construction and `start`.
        QVERIFY(QFile::remove(file("a.txt")));
        const Collected got = run(worker);
        QVERIFY(got.rows.isEmpty());
        QCOMPARE(got.finishedCount, 1);
    }

    void missingOrEmptyFolder()
    {
        // A folder that does not exist gives no rows, like an empty one.
        Worker_MultiFile missing(file("nowhere"), "x", false, 1);
        QVERIFY(run(missing).rows.isEmpty());
        Worker_MultiFile empty(folder(), "x", false, 1);
        const Collected got = run(empty);
        QVERIFY(got.rows.isEmpty());
        QCOMPARE(got.finishedCount, 1);
    }

    void tenThousandFiles()
    {
        // Five-digit names make name order match number order, from f00000 to f09999.
        for (int f = 0; f < 10000; ++f)
            write(QStringLiteral("f%1.txt").arg(f, 5, 10, QLatin1Char('0')), "x\n");
        Worker_MultiFile worker(folder(), "x", false, 1);
        const Collected got = run(worker);
        QCOMPARE(got.rows.size(), 10000);
        QCOMPARE(got.rows.first().templateName, QStringLiteral("f00000"));
        QCOMPARE(got.rows.last().templateName, QStringLiteral("f09999"));
        QCOMPARE(got.filesAtBatch.last(), 10000);
    }

    void hundredThousandLines()
    {
        write("big.txt", numberedLines(100000, "node "));
        Worker_SingleFile worker(file("big.txt"), "node", false, 1);
        const Collected got = run(worker);
        QCOMPARE(got.rows.size(), 100000);
        QCOMPARE(got.rows.last().label, QStringLiteral("node 99999"));
        QCOMPARE(got.filesAtBatch.last(), 1);
        // Batches are cut by count: at most batchRows, or a 16th of the rows
        // sent before, so the table view takes a million rows in few steps.
        QVERIFY(got.batchRows.size() > 1);
        qsizetype sent = 0;
        for (qsizetype rows : got.batchRows) {
            // Each batch may hold at most the larger of the default `batchRows` and a 16th of the
            // rows already sent. After 32000 rows, for example, a batch may reach 2000 once that
            // exceeds `batchRows`.
            QVERIFY(rows <= qMax<qsizetype>(SearchWorker::Limits().batchRows, sent / 16));
            sent += rows;
        }
    }

    void deepTemplate()
    {
        // Every line one deeper; the file grows with the square of its depth,
        // so the file stays at a few thousand levels...
        QByteArray text;
        // Line i is indented by i spaces, so the spaces alone add up to 3000 × 2999 / 2, about 4.5
        // million bytes.
        for (int i = 0; i < 3000; ++i)
            text += QByteArray(i, ' ') + "n" + QByteArray::number(i) + '\n';
        write("deep.txt", text);
        Worker_SingleFile worker(file("deep.txt"), "n2999", false, 1);
        const Collected got = run(worker);
        QCOMPARE(hitsOf(got.rows), QStringList({"deep:n2999"}));
        // n0 sits at level 1 under the template root, so n2999 is at level 3000.
        QCOMPARE(got.rows[0].node.node->level(), 3000);
    }

    void rowsOfAHundredThousandDeepTreeGoQuietly()
    {
        // ...and a tree 100k deep is built through the nodes: rows into it,
        // the table holding them, and freeing them all (off the GUI thread).
        auto root = std::make_shared<Node_Markable>(QStringLiteral("<template = deep.txt>"));
        Node_Markable *node = root.get();
        // `add` returns the new child, so each node goes one level under the last.
        for (int i = 0; i < 100000; ++i)
            node = node->add(std::make_unique<Node_Markable>(QStringLiteral("n [c\nd]")));
        SearchResultsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVector<SearchHit> rows;
        for (int i = 0; i < 30000; ++i)
            rows << SearchWorker::createRow(Template::NodeRef{root, node}, QStringLiteral("deep"));
        // The text "n [c\nd]" gives content "c d", the line break becoming a space.
        QCOMPARE(rows[0].content, QStringLiteral("c d"));
        std::weak_ptr<Node_Markable> watch = root;
        root.reset();
        model.appendRows(rows);
        rows.clear();
        QCOMPARE(model.rowCount(), 30000);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        // The tree is freed only once no row refers to it, and that is awaited here, not assumed
        // at once.
        QVERIFY(QTest::qWaitFor([&] { return watch.expired(); }, 30000));
    }

    void cancelStopsBeforeTheNextFile()
    {
        for (int f = 0; f < 200; ++f)
            write(QStringLiteral("f%1.txt").arg(f, 3, 10, QLatin1Char('0')), numberedLines(50, "x "));
        SearchWorker::Limits limits;
        // One thread and batches of 10 make the first rows arrive while most of the 200 files are
        // still unread.
        limits.threads = 1;
        limits.batchRows = 10;
        Worker_MultiFile worker(folder(), "x", false, 1);
        Collected got;
        collect(worker, got);
        worker.setLimits(limits);
        worker.start();
        QVERIFY(QTest::qWaitFor([&] { return !got.rows.isEmpty(); }, 30000));
        worker.cancel();
        // The count is taken right after `cancel`. No rows may arrive after it, though the
        // worker's threads still have to wind down.
        const int rowsAtCancel = static_cast<int>(got.rows.size());
        // A file opened after the cancel would now be missing and logged.
        for (int f = 0; f < 200; ++f)
            QFile::remove(file(QStringLiteral("f%1.txt").arg(f, 3, 10, QLatin1Char('0'))));
        QVERIFY(worker.waitForThreads(30000));
        QVERIFY(QTest::qWaitFor([&] { return got.finished; }, 30000));
        QCOMPARE(got.rows.size(), rowsAtCancel);
        QCOMPARE(got.finishedCount, 1);
        // At most one log line names a path in the folder, so at most one file was opened after
        // the files were removed.
        QVERIFY(logText().count(folder()) <= 1);
        QVERIFY(worker.isCancelled());
    }

    void deletingARunningWorker()
    {
        for (int f = 0; f < 50; ++f)
            write(QStringLiteral("f%1.txt").arg(f), numberedLines(2000, "x "));
        auto worker = std::make_unique<Worker_MultiFile>(folder(), "x", false, 1);
        Collected got;
        collect(*worker, got);
        worker->start();
        QVERIFY(QTest::qWaitFor([&] { return !got.rows.isEmpty(); }, 30000));
        // The worker is destroyed while its threads may still be searching. The connections made
        // in `collect` go with it, and `got` stays valid.
        worker.reset();
        const int rows = static_cast<int>(got.rows.size());
        // The threads end on their own; nothing reaches the deleted worker.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(got.rows.size(), rows);
    }
};

// `QTEST_MAIN` creates the application and runs each private slot as a test, with `init` before
// and `cleanup` after each.
QTEST_MAIN(tst_SearchWorker)
#include "tst_SearchWorker.moc"
