/*
 * Tests MyLogger in a fresh ServicesFixture home with the clock pinned through DateMaker, so every
 * line's date prefix is predictable. It covers the line format, escaping of hidden characters,
 * following Pointer.txt to a moved base folder, and the cases of no log file or an unwritable one.
 * It also covers concurrent writers, owner-only permissions checked with stat and a CreationWatch,
 * and refusal of named pipes and devices without opening them. POSIX calls such as stat, umask,
 * chmod, mkfifo and lstat are used directly.
 */
#include "CreationWatch.h"
#include "DateMaker.h"
#include "Loc.h"
#include "ModelHooks.h"
#include "ModelServices.h"
#include "MyLogger.h"
#include "NamedPipeRun.h"
#include "OpenWatch.h"
#include "ServicesFixture.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps only the permission bits: mask 07777 turns 0100600 into 0600. The value 0xFFFF marks a
// failed stat and can never equal an expected mode.
unsigned modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFF;
    return info.st_mode & 07777;
}

// Skipping empty parts drops the piece after the final line break, so "a\nb\n" gives two lines. A
// missing or unreadable file gives an empty list.
QStringList logLines(const QString &file)
{
    QFile log(file);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_MyLogger : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>(ServicesFixture::Hooks::ModelDefaults);
        QVERIFY(m_home->isValid());
        // A fixed clock makes DateMaker give the same text for the logger and for the expected
        // lines.
        DateMaker::setClock([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
    }
    void cleanup()
    {
        DateMaker::setClock({});
        m_home.reset();
    }

    void linesInCallOrderWithDate_data();
    void linesInCallOrderWithDate();
    void logLineShowsWhatIsHidden_data();
    void logLineShowsWhatIsHidden();
    void followsAMovedBaseFolder();
    void noLogFileWritesNothing();
    void unwritableLogGivesFalseAndStops();
    void deleteLogFile();
    void workersLogWholeLines();
    void createdForItsOwnerOnly();
    void existingLogMadeOwnerOnly_data();
    void existingLogMadeOwnerOnly();
    void bornOwnerOnly();
    void notARegularFileIsRefusedUnopened_data();
    void notARegularFileIsRefusedUnopened();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_MyLogger::linesInCallOrderWithDate_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::newRow("two events") << QStringList{"first", "second"};
    // An empty event still gives a line: the date prefix alone.
    QTest::newRow("empty text") << QStringList{""};
    QTest::newRow("text kept as is") << QStringList{"<b>&amp; 100%</b>"};
}

void tst_MyLogger::linesInCallOrderWithDate()
{
    QFETCH(QStringList, events);
    // The data folder does not exist yet: the first event creates it.
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("Brindlow/Data"))));
    // Each event uses a fresh MyLogger, so appending and order must hold across instances.
    for (const QString &event : events)
        QVERIFY(MyLogger().log(event));

    const QString prefix = DateMaker().makeDateTime() + QStringLiteral(": ");
    QStringList expected;
    for (const QString &event : events)
        expected << prefix + event;
    const QByteArray bytes = m_home->readFile(QStringLiteral("Brindlow/Data/Log.txt"));
    // Lines are joined by a line break and end with one: two events give "prefix first\nprefix
    // second\n".
    QCOMPARE(QString::fromUtf8(bytes), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QCOMPARE(MyLogger::formatText(QStringLiteral("x")), prefix + QStringLiteral("x"));
}

void tst_MyLogger::logLineShowsWhatIsHidden_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "Can't save: /a/b.txt" << "Can't save: /a/b.txt";
    QTest::newRow("line break forging a line") << "Can't save: /a\n01/01/2026, 10:00: fake"
                                               << "Can't save: /a\\u000a01/01/2026, 10:00: fake";
    QTest::newRow("right-to-left override") << QStringLiteral("Can't save: /t/RTL\u202Etxt.x.txt")
                                            << "Can't save: /t/RTL\\u202etxt.x.txt";
    QTest::newRow("isolate and zero-width space") << QStringLiteral("/t/\u2067a\u200Bb")
                                                  << "/t/\\u2067a\\u200bb";
}

// One line per event, with nothing in it hidden or reversed.
void tst_MyLogger::logLineShowsWhatIsHidden()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    MyLogger::logLine(text);
    const QByteArray bytes = m_home->readFile(QStringLiteral("Brindlow/Data/Log.txt"));
    QCOMPARE(QString::fromUtf8(bytes), DateMaker().makeDateTime() + QStringLiteral(": ") + line + QLatin1Char('\n'));
}

void tst_MyLogger::followsAMovedBaseFolder()
{
    QVERIFY(MyLogger().log(QStringLiteral("at home")));
    const QString moved = m_home->filePath(QStringLiteral("moved"));
    // Pointer.txt names a new base folder. The next event must go to the log there, leaving the
    // old log with its one line.
    QVERIFY(m_home->writeFile(QStringLiteral("Pointer.txt"), moved.toUtf8()));
    QVERIFY(MyLogger().log(QStringLiteral("moved")));
    QCOMPARE(logLines(m_home->filePath(QStringLiteral("Brindlow/Data/Log.txt"))).size(), 1);
    const QStringList movedLines = logLines(moved + QStringLiteral("/Brindlow/Data/Log.txt"));
    QCOMPARE(movedLines.size(), 1);
    QVERIFY(movedLines.first().endsWith(QStringLiteral(": moved")));
}

void tst_MyLogger::noLogFileWritesNothing()
{
    MyLogger logger;
    // With no log file set, log returns false and nothing is created at the usual path.
    MyLogger::setLogFile(std::nullopt);
    QVERIFY(!logger.log(QStringLiteral("lost")));
    QVERIFY(!QFileInfo::exists(Loc::getLogFile()));
}

void tst_MyLogger::unwritableLogGivesFalseAndStops()
{
    // A folder where the log file should be: every append fails, and the
    // failure report (which logs again) must not loop.
    ModelServices::install();
    QVERIFY(QDir().mkpath(Loc::getLogFile()));
    // The call must return at all. The failure report goes through the installed hooks back into
    // logging, and this checks that it does not recurse without end; the folder must be left as it
    // is.
    QVERIFY(!MyLogger().log(QStringLiteral("nowhere to go")));
    QVERIFY(QFileInfo(Loc::getLogFile()).isDir());
}

void tst_MyLogger::deleteLogFile()
{
    QVERIFY(MyLogger().log(QStringLiteral("old run")));
    QVERIFY(QFileInfo::exists(Loc::getLogFile()));
    MyLogger::deleteLogFile();
    QVERIFY(!QFileInfo::exists(Loc::getLogFile()));
    MyLogger::setLogFile(std::nullopt);
    MyLogger::deleteLogFile(); // nothing set: nothing happens
}

void tst_MyLogger::workersLogWholeLines()
{
    // Four threads of 50 events must give exactly 200 lines, each holding one whole event. A torn
    // or merged write would change the count or lose the ": worker " marker.
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                MyLogger().log(QStringLiteral("worker %1 event %2").arg(t).arg(i));
        }));
        workers.back()->start();
    }
    for (auto &worker : workers)
        QVERIFY(worker->wait());
    const QStringList lines = logLines(Loc::getLogFile());
    QCOMPARE(lines.size(), threads * perThread);
    for (const QString &line : lines)
        QVERIFY2(line.contains(QStringLiteral(": worker ")), qPrintable(line));
}

// Its lines may quote node texts ("Can't save: bank [pin 4711]"): only its
// owner reads it, whatever the umask lets through.
void tst_MyLogger::createdForItsOwnerOnly()
{
    // With umask 0 the mask narrows nothing, so the 0600 mode must come from the logger itself.
    // The old mask is restored at once so the rest of the process is unaffected.
    const mode_t old = ::umask(0);
    const bool logged = MyLogger().log(QStringLiteral("Can't save: bank [pin 4711]"));
    ::umask(old);
    QVERIFY(logged);
    QCOMPARE(modeOf(Loc::getLogFile()), 0600u);
}

void tst_MyLogger::existingLogMadeOwnerOnly_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::newRow("readable by all") << 0644u;
    QTest::newRow("writable by the group") << 0660u;
    QTest::newRow("readable by others only") << 0604u;
    QTest::newRow("owner only already") << 0600u;
}

void tst_MyLogger::existingLogMadeOwnerOnly()
{
    QFETCH(unsigned, mode);
    QVERIFY(m_home->writeFile(QStringLiteral("Brindlow/Data/Log.txt"), "earlier\n"));
    // Each row's mode is put on an existing log. The log must end at 0600, with its earlier line
    // kept and the new one appended.
    QCOMPARE(::chmod(QFile::encodeName(Loc::getLogFile()).constData(), mode_t(mode)), 0);
    QVERIFY(MyLogger().log(QStringLiteral("secret")));
    QCOMPARE(modeOf(Loc::getLogFile()), 0600u);
    const QStringList lines = logLines(Loc::getLogFile());
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), QStringLiteral("earlier"));
    QVERIFY(lines.last().endsWith(QStringLiteral(": secret")));
}

// Owner-only from the moment it appears, not narrowed afterwards.
void tst_MyLogger::bornOwnerOnly()
{
    QVERIFY(QDir().mkpath(Loc::getDataFolder()));
    // madeAt gives the mode the file had when it was created, not the mode it has after logging
    // returns.
    CreationWatch watch;
    QVERIFY(MyLogger().log(QStringLiteral("Can't save: bank [pin 4711]")));
    QCOMPARE(watch.madeAt(Loc::getLogFile()).mode, 0600u);
}

void tst_MyLogger::notARegularFileIsRefusedUnopened_data()
{
    QTest::addColumn<bool>("device");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe, a small record") << false << 10 << "a named pipe";
    // 70 KiB is more than a 64 KiB pipe buffer, so a writer that had opened the pipe would block
    // once the buffer filled.
    QTest::newRow("named pipe, a record over 64 KiB") << false << 70 * 1024 << "a named pipe";
    QTest::newRow("link to a device") << true << 10 << "a device";
}

// A Log.txt that is a named pipe or leads to a device takes no line, says
// so, is never opened (opening a device can do things of its own) and never
// makes the logger wait for a reader.
void tst_MyLogger::notARegularFileIsRefusedUnopened()
{
    QFETCH(bool, device);
    QFETCH(int, size);
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(Loc::getDataFolder()));
    const QString log = Loc::getLogFile();
    // For a device, the node is made beside the log and Log.txt becomes a link to it. For a pipe,
    // Log.txt itself is the FIFO.
    const QString special = device ? Loc::getDataFolder() + QStringLiteral("/null") : log;
    if (!device)
        QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
    else if (!makeNullDevice(special))
        QSKIP("no device node can be made here");
    if (device)
        QVERIFY(QFile::link(special, log));
    // The watch reports whether anything opened the node; opening a FIFO for writing with no
    // reader would block.
    const OpenWatch watch(special);
    QVERIFY(watch.isValid());
    QStringList reported;
    QMutex mutex;
    // Failure reports go to this hook instead of the log. The mutex guards the list in case the
    // call runs off this thread.
    ModelHooks::setLogger([&](const QString &line) {
        QMutexLocker lock(&mutex);
        reported.append(line);
    });
    bool logged = true;
    // logged starts true so that a call that never finished cannot pass the check on it.
    const bool ended = endsWithoutReader(special, [&logged, size] {
        logged = MyLogger().log(QString(size, QLatin1Char('x')));
    });
    // The hook is reset before any QVERIFY can return early, so it never stays capturing for later
    // tests.
    ModelHooks::reset();
    QVERIFY2(ended, "the logger waited on the named pipe");
    QVERIFY(!logged);
    QVERIFY2(!watch.opened(), "the logger opened it before refusing it");
    // Exactly one report, naming the path and the kind, e.g. "Can't save: <log path>: a named
    // pipe, not a regular file".
    QCOMPARE(reported, QStringList{"Can't save: " + log + ": " + kind + ", not a regular file"});
    struct stat info {};
    // lstat checks the node itself without following links: it must still be there and of its
    // kind.
    QCOMPARE(::lstat(QFile::encodeName(special).constData(), &info), 0);
    QVERIFY(device ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));
}

QTEST_GUILESS_MAIN(tst_MyLogger)
#include "tst_MyLogger.moc"
