#include "MyLogger.h"

#include "DateMaker.h"
#include "ListSaver_AppendUTF8.h"
#include "Loc.h"
#include "PrintableText.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

struct LogState
{
    QMutex mutex;
    std::optional<QString> file;
    QStringList recent; // the last texts logged, newest last
};

constexpr int RECENT_LINES = 32;

LogState &logState()
{
    static LogState instance;
    return instance;
}

// A failed append is reported through the log once more; a failure of that
// report is dropped, so an unwritable log never loops.
thread_local int t_depth = 0;

} // namespace

MyLogger::MyLogger()
{
    setLogFile(Loc::getLogFile());
}

void MyLogger::logLine(const QString &text)
{
    // One line with nothing hidden: a line break would forge lines, and a
    // bidirectional override would show a path reversed.
    const QString line = PrintableText::of(text);
    {
        LogState &state = logState();
        const QMutexLocker lock(&state.mutex);
        state.recent.append(text);
        if (state.recent.size() > RECENT_LINES)
            state.recent.removeFirst();
    }
    MyLogger logger;
    if (!logger.log(line))
        qWarning().noquote() << line;
}

bool MyLogger::log(const QString &text)
{
    const std::optional<QString> file = getLogFile();
    if (!file || file->isEmpty())
        return false;
    if (t_depth >= 2)
        return false;
    ++t_depth;
    // Owner-only, as the deleted-nodes file: a failed save's line may quote
    // a node's text.
    ListSaver_AppendUTF8 writer(ListSaver_AppendUTF8::Readers::OwnerOnly);
    const bool written = writer.save(*file, formatText(text));
    --t_depth;
    return written;
}

QString MyLogger::formatText(const QString &text)
{
    return DateMaker().makeDateTime() + QStringLiteral(": ") + text;
}

std::optional<QString> MyLogger::getLogFile()
{
    QMutexLocker lock(&logState().mutex);
    return logState().file;
}

void MyLogger::setLogFile(const std::optional<QString> &file)
{
    QMutexLocker lock(&logState().mutex);
    logState().file = file;
}

void MyLogger::deleteLogFile()
{
    const std::optional<QString> file = getLogFile();
    if (file && !file->isEmpty())
        QFile::remove(*file);
}

std::optional<QString> MyLogger::recentLineAfter(const QString &prefix)
{
    LogState &state = logState();
    const QMutexLocker lock(&state.mutex);
    for (auto it = state.recent.crbegin(); it != state.recent.crend(); ++it)
        if (it->startsWith(prefix))
            return PrintableText::of(it->mid(prefix.size()));
    return std::nullopt;
}
