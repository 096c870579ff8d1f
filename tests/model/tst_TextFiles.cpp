#include "ContentDigest.h"
#include "Converter_ListToStrings.h"
#include "IndentedLines.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "ListSaver_AppendUTF8.h"
#include "ModelHooks.h"
#include "FileStamp.h"
#include "TemplateFileReader.h"
#include "TemplateFileStamps.h"
#include "TextToList.h"
#include "WriteLimit.h"

#include <QDir>
#include <QFile>
#include <QHashSeed>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

#include <csignal>
#include <sys/resource.h>
#include <utility>

namespace {

constexpr qsizetype DIGEST_CHUNK = 64 * 1024;

// Bytes that differ from chunk to chunk and from place to place.
QByteArray mixedBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    return bytes;
}

} // namespace

// The shared text-file reader and writer, and the two text/lines converters.
class tst_TextFiles : public QObject
{
    Q_OBJECT

private:
    QStringList m_log;
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QByteArray readBytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_log.clear();
        ModelHooks::setLogger([this](const QString &line) { m_log.append(line); });
    }
    void cleanup() { ModelHooks::reset(); }

    void load_lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("mixed") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("final CR LF") << QByteArray("a\r\n") << QStringList{"a"};
        QTest::newRow("only CR LF") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("blank lines kept") << QByteArray("a\n\n\nb\n") << QStringList{"a", "", "", "b"};
        QTest::newRow("CR CR") << QByteArray("a\r\rb") << QStringList{"a", "", "b"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("no final end") << QByteArray("x\ny") << QStringList{"x", "y"};
        QTest::newRow("utf8") << QByteArray("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80\n")
                              << QStringList{QString::fromUtf8("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80")};
        QTest::newRow("bom kept") << QByteArray("\xEF\xBB\xBF" "a\nb")
                                  << QStringList{QString(QChar(0xFEFF)) + "a", "b"};
        QTest::newRow("bom alone") << QByteArray("\xEF\xBB\xBF")
                                   << QStringList{QString(QChar(0xFEFF))};
        QTest::newRow("nul byte") << QByteArray("a\0b\n", 4) << QStringList{QString("a") + QChar(0) + "b"};
    }
    void load_lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        writeBytes("in.txt", bytes);
        const std::optional<QStringList> loaded = ListLoaderUTF8().load(path("in.txt"));
        QVERIFY(loaded.has_value());
        QCOMPARE(*loaded, lines);
        QVERIFY(m_log.isEmpty());
    }

    void load_invalidUtf8()
    {
        // Not UTF-8 at all: still lines, never a crash; line ends still split.
        static const char raw[] = "\xFF\xFE\x80" "abc\n\xC3\n\xED\xA0\x80\r\n\xF4\x90\x80\x80";
        QByteArray bytes(raw, sizeof raw - 1);
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        writeBytes("bad.txt", bytes);
        const std::optional<QStringList> loaded = ListLoaderUTF8().load(path("bad.txt"));
        QVERIFY(loaded.has_value());
        QVERIFY(loaded->size() >= 4);
        QVERIFY(loaded->at(0).endsWith("abc"));
        for (const QString &line : *loaded) {
            QVERIFY(!line.contains(QLatin1Char('\n')));
            QVERIFY(!line.contains(QLatin1Char('\r')));
        }
    }

    void load_failures()
    {
        const QString missing = path("missing.txt");
        QVERIFY(!ListLoaderUTF8().load(missing).has_value());
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().contains("missing.txt"));

        m_log.clear();
        ListLoaderUTF8 silent;
        QVERIFY(!silent.loadSilently(missing).has_value());
        QVERIFY(!silent.wantsLogging());
        QVERIFY(!silent.load(missing).has_value()); // stays silent
        QVERIFY(m_log.isEmpty());

        QVERIFY(!ListLoaderUTF8().load(m_dir.path()).has_value()); // a folder
        QCOMPARE(m_log.size(), 1);

        m_log.clear();
        QVERIFY(!ListLoaderUTF8().load(QString()).has_value());
        QVERIFY(m_log.isEmpty());
    }

    void load_pipeRefused()
    {
#ifdef Q_OS_UNIX
        // A pipe named like a Template must not be opened: the read would wait
        // for a writer and then for its end, and the caller waits with it.
        const QByteArray fifo = QFile::encodeName(path("pipe.txt"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // The writer side, so that a reader that does open the pipe gets a line
        // and an end instead of hanging the test.
        std::thread writer([fifo] {
            const int fd = ::open(fifo.constData(), O_WRONLY);
            if (fd >= 0) {
                const ssize_t written = ::write(fd, "x\n", 2);
                Q_UNUSED(written);
                ::close(fd);
            }
        });
        const std::optional<QStringList> loaded = ListLoaderUTF8().load(path("pipe.txt"));
        // Release the writer: opening the read side without blocking lets its
        // open return. The read side stays open until the writer is done, so
        // its write never meets a pipe without readers.
        const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        writer.join();
        if (fd >= 0)
            ::close(fd);
        QVERIFY(!loaded.has_value());
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().contains("pipe.txt"));
#else
        QSKIP("pipes in the file system are a Unix thing");
#endif
    }

    void save_bytes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two") << QStringList{"x", "y"} << QByteArray("x\ny\n");
        QTest::newRow("empty list") << QStringList{} << QByteArray();
        QTest::newRow("one empty line") << QStringList{""} << QByteArray("\n");
        QTest::newRow("utf8, no bom") << QStringList{QString::fromUtf8("\xC3\xA9")}
                                      << QByteArray("\xC3\xA9\n");
    }
    void save_bytes()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QVERIFY(ListSaverUTF8().save(path("out.txt"), lines));
        QCOMPARE(readBytes("out.txt"), bytes);
        QVERIFY(m_log.isEmpty());
    }

    void save_roundTrip()
    {
        const QStringList lines{"a", "", "  b", QString(QChar(0xFEFF)) + "c", "tab\tin", "end"};
        QVERIFY(ListSaverUTF8().save(path("rt.txt"), lines));
        QCOMPARE(*ListLoaderUTF8().load(path("rt.txt")), lines);
        QVERIFY(ListSaverUTF8().save(path("one.txt"), QStringLiteral("only")));
        QCOMPARE(readBytes("one.txt"), QByteArray("only\n"));
    }

    void save_replacesShorter()
    {
        QVERIFY(ListSaverUTF8().save(path("r.txt"), QStringList{"long line one", "two"}));
        QVERIFY(ListSaverUTF8().save(path("r.txt"), QStringList{"z"}));
        QCOMPARE(readBytes("r.txt"), QByteArray("z\n"));
    }

    void save_permissionsLikePlainFile()
    {
        // The atomic writer must not leave new files readable by the owner only.
        writeBytes("plain.txt", "x");
        QVERIFY(ListSaverUTF8().save(path("saved.txt"), QStringList{"x"}));
        QCOMPARE(QFile::permissions(path("saved.txt")), QFile::permissions(path("plain.txt")));
        // An existing file keeps its permissions.
        const QFileDevice::Permissions custom = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(path("saved.txt"), custom));
        QVERIFY(ListSaverUTF8().save(path("saved.txt"), QStringList{"y"}));
        QCOMPARE(QFile::permissions(path("saved.txt")), custom);
    }

    void save_createsFolders()
    {
        const QString target = path("new/deeper/file.txt");
        QVERIFY(ListSaverUTF8().save(target, QStringList{"a"}));
        QCOMPARE(readBytes("new/deeper/file.txt"), QByteArray("a\n"));
    }

    void save_refused()
    {
        // Answers false without a log line.
        QVERIFY(QDir(m_dir.path()).mkpath("afolder"));
        QVERIFY(!ListSaverUTF8().save(path("afolder"), QStringList{"a"}));
        QVERIFY(!ListSaverUTF8().save(QString(), QStringList{"a"}));
        QVERIFY(!ListSaverUTF8().save(QStringLiteral("bare-name.txt"), QStringList{"a"}));
        QVERIFY(!QFile::exists(QStringLiteral("bare-name.txt")));
        writeBytes("plainfile", "x");
        QVERIFY(!ListSaverUTF8().save(path("plainfile/sub/x.txt"), QStringList{"a"}));
        QVERIFY(m_log.isEmpty());
    }

    void save_failureKeepsOldFile()
    {
        // The write fails half-way, and the old content must survive whole.
        const QString name = QString(250, QLatin1Char('n')) + ".txt";
        writeBytes(name, "old content\n");
        {
            WriteLimit limit(1);
            QVERIFY(!ListSaverUTF8().save(path(name), QStringList{"new"}));
        }
        QCOMPARE(readBytes(name), QByteArray("old content\n"));
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().startsWith("Can't save: "));
    }

    void save_failureTextFromHooks()
    {
        ModelHooks::setTextLookup([](const QString &key) {
            return key == "C" ? QStringLiteral("Nicht gespeichert") : key;
        });
        const QString name = QString(252, QLatin1Char('m'));
        writeBytes(name, "x");
        WriteLimit limit(1);
        QVERIFY(!ListSaverUTF8().save(path(name), QStringList{"y"}));
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().startsWith("Nicht gespeichert: "));
    }

    void append()
    {
        const QString file = path("app/log.txt");
        QVERIFY(ListSaver_AppendUTF8().save(file, QStringList{"one"}));
        QVERIFY(ListSaver_AppendUTF8().save(file, QStringList{"two", "three"}));
        QVERIFY(ListSaver_AppendUTF8().save(file, QStringLiteral("four")));
        QCOMPARE(readBytes("app/log.txt"), QByteArray("one\ntwo\nthree\nfour\n"));
        QVERIFY(!ListSaver_AppendUTF8().save(m_dir.path(), QStringList{"x"}));
        QVERIFY(m_log.isEmpty());
    }

    // Owner-only files are created so and made so; the others keep their mode.
    void appendReaders_data()
    {
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::addColumn<int>("after");
        QTest::newRow("owner only, new") << true << -1 << 0600;
        QTest::newRow("owner only, readable by all") << true << 0644 << 0600;
        QTest::newRow("owner only, writable by the group") << true << 0620 << 0600;
        QTest::newRow("as it is, readable by all") << false << 0644 << 0644;
        QTest::newRow("as it is, owner only") << false << 0600 << 0600;
    }

    void appendReaders()
    {
        QFETCH(bool, ownerOnly);
        QFETCH(int, before);
        QFETCH(int, after);
        const mode_t oldMask = ::umask(0); // no help from the mask
        const QString file = path("readers.txt");
        QFile::remove(file);
        if (before >= 0) {
            writeBytes("readers.txt", "old\n");
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(before)), 0);
        }
        using Readers = ListSaver_AppendUTF8::Readers;
        const bool saved = ListSaver_AppendUTF8(ownerOnly ? Readers::OwnerOnly : Readers::AsTheFileIs)
                               .save(file, QStringList{"new"});
        ::umask(oldMask);
        QVERIFY(saved);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(after));
        QCOMPARE(readBytes("readers.txt"), QByteArray(before >= 0 ? "old\nnew\n" : "new\n"));
    }

    void digest_splitDoesNotMatter_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("piece"); // 0: all at once
        const QList<QPair<const char *, QByteArray>> inputs{
            {"empty", QByteArray()},
            {"one byte", QByteArray(1, 'a')},
            {"short", QByteArray("two\n  lines\n")},
            {"one chunk", mixedBytes(DIGEST_CHUNK)},
            {"three chunks and a tail", mixedBytes(3 * DIGEST_CHUNK + 4321)},
        };
        for (const auto &[name, bytes] : inputs) {
            for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(1000), DIGEST_CHUNK - 1, DIGEST_CHUNK,
                                          DIGEST_CHUNK + 1}) {
                QTest::addRow("%s, pieces of %lld", name, static_cast<long long>(piece)) << bytes << piece;
            }
        }
    }
    // The load, the save and the check each hand the bytes over in their own
    // pieces: all must agree on a file's digest.
    void digest_splitDoesNotMatter()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, piece);
        ContentDigest digest;
        digest.addData(QByteArrayView("left over from before"));
        digest.reset();
        if (piece == 0) {
            digest.addData(bytes);
        } else {
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                digest.addData(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at)));
        }
        const QByteArray whole = ContentDigest::of(bytes);
        QCOMPARE(whole.size(), 16);
        QCOMPARE(digest.result(), whole);
        QCOMPARE(digest.result(), whole); // asking twice changes nothing
    }

    void digest_tellsChange_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray big = mixedBytes(2 * DIGEST_CHUNK + 100);
        const auto changedAt = [&big](qsizetype at) {
            QByteArray changed = big;
            changed[at] = char(changed.at(at) ^ 1);
            return changed;
        };
        const auto moved = [&big](qsizetype from, qsizetype to) {
            QByteArray changed = big;
            const char c = changed.at(from);
            changed.remove(from, 1);
            changed.insert(to, c);
            return changed;
        };
        QByteArray swapped = big;
        std::swap(swapped[10], swapped[DIGEST_CHUNK + 10]);
        QTest::newRow("one byte, first chunk") << big << changedAt(0);
        QTest::newRow("one byte, second chunk") << big << changedAt(DIGEST_CHUNK + 7);
        QTest::newRow("one byte, last of a chunk") << big << changedAt(DIGEST_CHUNK - 1);
        QTest::newRow("one byte, tail") << big << changedAt(big.size() - 1);
        QTest::newRow("a byte moved") << big << moved(5, 500);
        QTest::newRow("a byte moved across chunks") << big << moved(5, DIGEST_CHUNK + 500);
        QTest::newRow("two bytes swapped across chunks") << big << swapped;
        QTest::newRow("swapped lines") << QByteArray("a\nb\n") << QByteArray("b\na\n");
        QTest::newRow("zero byte appended") << big << big + QByteArray(1, '\0');
        QTest::newRow("zero byte appended to a chunk")
            << big.left(DIGEST_CHUNK) << big.left(DIGEST_CHUNK) + QByteArray(1, '\0');
        QTest::newRow("zero chunk appended") << big.left(DIGEST_CHUNK) << big.left(DIGEST_CHUNK) + QByteArray(DIGEST_CHUNK, '\0');
        QTest::newRow("empty, one zero byte") << QByteArray() << QByteArray(1, '\0');
        QTest::newRow("zeros, one more") << QByteArray(100, '\0') << QByteArray(101, '\0');
        QTest::newRow("one byte shorter") << big << big.chopped(1);
        QTest::newRow("one chunk shorter") << big << big.chopped(DIGEST_CHUNK);
        QTest::newRow("cut to a chunk") << big << big.left(DIGEST_CHUNK);
        QTest::newRow("emptied") << big << QByteArray();
    }
    void digest_tellsChange()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QVERIFY(ContentDigest::of(before) != ContentDigest::of(after));
        // Nor does it match in the pieces a reader uses.
        ContentDigest pieces;
        for (qsizetype at = 0; at < after.size(); at += 1000)
            pieces.addData(QByteArrayView(after).sliced(at, qMin(qsizetype(1000), after.size() - at)));
        QVERIFY(pieces.result() != ContentDigest::of(before));
    }

    // What a save records of its bytes and what a load records of them are
    // one digest: a file the program wrote and read back is known unchanged.
    void digest_saveAndLoadAgree()
    {
        IndentedLines lines;
        for (int i = 0; i < 20000; ++i)
            lines.append(i % 7, QStringLiteral("line %1 \u00e9").arg(i));
        ContentDigest saved;
        saved.addData(QByteArrayView("stale"));
        QVERIFY(ListSaverUTF8().save(path("digest.txt"), lines, AtomicFileWriter::Commit(), &saved));
        const QByteArray bytes = readBytes("digest.txt");
        QVERIFY(bytes.size() > 2 * DIGEST_CHUNK);
        QCOMPARE(saved.result(), ContentDigest::of(bytes));
        const TemplateFileReader::Result read = TemplateFileReader::read(path("digest.txt"));
        QVERIFY(read.root);
        QCOMPARE(read.digest, ContentDigest::of(bytes));
    }

    // qHashBits with a seed of ours still mixes in a random value Qt draws
    // once per process: a digest holds within one run only (none is ever
    // stored), and there it holds even when Qt's global seed is reset.
    void digest_holdsWithinOneRun()
    {
        const QByteArray bytes = mixedBytes(DIGEST_CHUNK + 100);
        const QByteArray first = ContentDigest::of(bytes);
        QCOMPARE(ContentDigest::of(bytes), first);
        QHashSeed::setDeterministicGlobalSeed();
        const QByteArray deterministic = ContentDigest::of(bytes);
        QHashSeed::resetRandomGlobalSeed();
        QCOMPARE(deterministic, first);
        QCOMPARE(ContentDigest::of(bytes), first);
    }

    // Times from a file system with nanoseconds are trusted once older than
    // a clock tick; whole seconds (one- or two-second file systems) only
    // once their second, and the one after, are past.
    void stamp_settledOnceOlderThanTheGrain_data()
    {
        QTest::addColumn<long>("nanoseconds");
        QTest::addColumn<int>("ageMilliseconds");
        QTest::addColumn<bool>("settled");
        QTest::newRow("fine grain, just written") << 123456789L << 0 << false;
        QTest::newRow("fine grain, 50 ms") << 123456789L << 50 << false;
        QTest::newRow("fine grain, 150 ms") << 123456789L << 150 << true;
        QTest::newRow("whole seconds, 150 ms") << 0L << 150 << false;
        QTest::newRow("whole seconds, 999 ms") << 0L << 999 << false;
        QTest::newRow("whole seconds, 1500 ms") << 0L << 1500 << false;
        QTest::newRow("whole seconds, 2500 ms") << 0L << 2500 << true;
    }
    void stamp_settledOnceOlderThanTheGrain()
    {
        QFETCH(long, nanoseconds);
        QFETCH(int, ageMilliseconds);
        QFETCH(bool, settled);
        FileStamp stamp;
        stamp.present = true;
        stamp.mtimeSeconds = stamp.ctimeSeconds = 1700000000;
        stamp.mtimeNanoseconds = stamp.ctimeNanoseconds = nanoseconds;
        const qint64 written = stamp.mtimeSeconds * 1000 + nanoseconds / 1000000;
        QCOMPARE(stamp.settledAt(written + ageMilliseconds), settled);
    }

    // A stamp recorded of the program's own write is as young as the write:
    // bytes someone else wrote in the same tick (or second) leave it as it
    // is, so the content decides, as it does for a young stamp of a read.
    // Noted late (a sync, a copy or a read that stalled past the grain), it
    // is still as young as when it was taken.
    void stamps_youngWrittenStampIsCheckedByContent_data()
    {
        QTest::addColumn<bool>("written"); // else: read
        QTest::addColumn<int>("stallMilliseconds");
        QTest::newRow("written") << true << 0;
        QTest::newRow("read") << false << 0;
        QTest::newRow("written, noted 2.3 s later") << true << 2300;
        QTest::newRow("read, noted 2.3 s later") << false << 2300;
        QTest::newRow("written, noted 1 min later") << true << 60000;
    }
    void stamps_youngWrittenStampIsCheckedByContent()
    {
        QFETCH(bool, written);
        QFETCH(int, stallMilliseconds);
        const auto clockBack = qScopeGuard([] { FileStamp::setClockOffsetForTests(0); });
        TemplateFileStamps &stamps = TemplateFileStamps::instance();
        stamps.clear();
        writeBytes("young.txt", "ours\n");
        const QByteArray ours = ContentDigest::of("ours\n");
        // Theirs, same size, landed before the stamp was taken, as in the
        // tick of the write or during its sync.
        writeBytes("young.txt", "them\n");
        const std::optional<FileStamp> stamp = FileStamp::ofPath(path("young.txt"));
        QVERIFY(stamp && stamp->present);
        FileStamp::setClockOffsetForTests(stallMilliseconds);
        if (written)
            stamps.noteWritten(path("young.txt"), stamp, ours);
        else
            stamps.noteRead(path("young.txt"), stamp, ours);
        QCOMPARE(stamps.check(path("young.txt")).state, TemplateFileStamps::State::Changed);
        // What is there, once known, is unchanged.
        stamps.noteWritten(path("young.txt"), FileStamp::ofPath(path("young.txt")), ContentDigest::of("them\n"));
        QCOMPARE(stamps.check(path("young.txt")).state, TemplateFileStamps::State::Unchanged);
        stamps.clear();
    }

    void textToList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("final LF") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("no final LF") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("empty line") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("CR dropped") << "a\r\nb\rc" << QStringList{"a", "bc"};
        QTest::newRow("only LF") << "\n" << QStringList{""};
    }
    void textToList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextToList::convert(text), lines);
    }

    void listToStrings()
    {
        QCOMPARE(Converter_ListToStrings::convert({"a", "b"}), QStringLiteral("a\nb\n"));
        QCOMPARE(Converter_ListToStrings::convert({}), QString());
        QCOMPARE(TextToList::addNewlines({"a", ""}), (QStringList{"a\n", "\n"}));
    }
};

QTEST_GUILESS_MAIN(tst_TextFiles)
#include "tst_TextFiles.moc"
