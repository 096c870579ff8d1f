/*
 * Builds and recognizes the names of the program's own files. These are the hidden temporary and
 * archiving files that carry the process id, kept versions named by device and inode or by a path
 * tag, dated copies and tilde backups. A name that embeds the file's name takes at most NAME_PART
 * (40) UTF-16 units of it, and the recognizing patterns match that bound with .{1,40}.
 * moveToFreeCopyName pairs copyName with NoReplaceMove to place a file under the first free
 * numbered name.
 */
#include "ProgramFileNames.h"

#include "TempFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

constexpr int NAME_PART = 40;
// At most 1000 numbered names are tried before a copy gives up.
constexpr int MOST_NUMBERS = 1000;
const QString SAVE_MARK = QStringLiteral(".brindlow-save.");
const QString ARCHIVING = QStringLiteral(".archiving-");
const QString BEFORE_SAVE = QStringLiteral(".before-save.");
const QString TXT = QStringLiteral(".txt");

// The whole name has the form ("$" would also match before a final line
// feed); pid, when given, gets its first capture.
bool matchesWithPid(const QRegularExpression &pattern, const QString &name, qint64 *pid)
{
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    // The captured pid is at most 10 digits, so toLongLong cannot overflow.
    if (pid)
        *pid = match.captured(1).toLongLong();
    return true;
}

QString pidPart()
{
    // The trailing dot separates the pid from the six-character tag that follows it in each
    // recognized name.
    return QString::number(::getpid()) + QLatin1Char('.');
}

} // namespace

namespace ProgramFileNames {

QString namePart(const QString &fileName)
{
    // For example, a 50-unit name keeps its first 40 units. If unit 40 is a high surrogate, that
    // half pair is dropped and 39 remain.
    QString part = fileName.left(NAME_PART);
    if (!part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    return part;
}

QString temporaryPrefix(const QString &target)
{
    const QFileInfo info(target);
    // absolutePath anchors a relative target. /a/Work.txt gives /a/.Work.txt, then the save mark,
    // then the pid and a dot.
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + namePart(info.fileName()) + SAVE_MARK + pidPart());
}

bool isTemporaryName(const QString &name, qint64 *pid)
{
    // Matches what temporaryPrefix builds, followed by a six-character alphanumeric tag.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            QStringLiteral("\\..{1,40}\\.brindlow-save\\.([0-9]{1,10})\\.[A-Za-z0-9]{6}")),
        QRegularExpression::DotMatchesEverythingOption);
    return matchesWithPid(pattern, name, pid);
}

QStringList leftoverGlobs()
{
    // These globs find any hidden name holding the save mark and any archiving name.
    return {QStringLiteral(".*") + SAVE_MARK + QLatin1Char('*'), ARCHIVING + QLatin1Char('*')};
}

QString archivingPrefix()
{
    return ARCHIVING + pidPart();
}

bool isArchivingName(const QString &name, qint64 *pid)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.archiving-([0-9]{1,10})\\.[A-Za-z0-9]{6}")),
        QRegularExpression::DotMatchesEverythingOption);
    return matchesWithPid(pattern, name, pid);
}

QString keptVersionName(const QString &fileName, dev_t device, ino_t inode)
{
    // For example, Work.txt on device 2049 with inode 77 gives Work.txt, the before-save mark,
    // 2049.77, the pid, a random tag and .txt.
    return namePart(QFileInfo(fileName).fileName()) + BEFORE_SAVE + QString::number(quint64(device))
           + QLatin1Char('.') + QString::number(quint64(inode)) + QLatin1Char('.') + pidPart()
           + TempFile::randomTag() + TXT;
}

std::optional<KeptVersionName> parseKeptVersionName(const QString &name)
{
    // The file's part may hold anything, ".before-save." too: the rest is
    // matched from the end.
    static const QRegularExpression byFile(
        QRegularExpression::anchoredPattern(QStringLiteral(
            ".{1,40}\\.before-save\\.([0-9]{1,20})\\.([0-9]{1,20})\\.([0-9]{1,10})\\.[A-Za-z0-9]{6}\\.txt")),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression byPath(
        QRegularExpression::anchoredPattern(
            QStringLiteral(".{1,40}\\.before-save\\.([0-9a-f]{8})\\.([0-9]{1,10})\\.[A-Za-z0-9]{6}\\.txt")),
        QRegularExpression::DotMatchesEverythingOption);
    // A device or inode of up to 20 digits can exceed 64 bits; toULongLong's ok flag turns that
    // overflow into no parse.
    KeptVersionName parsed;
    QRegularExpressionMatch match = byFile.match(name);
    if (match.hasMatch()) {
        bool deviceRead = false;
        bool inodeRead = false;
        parsed.device = dev_t(match.captured(1).toULongLong(&deviceRead));
        parsed.inode = ino_t(match.captured(2).toULongLong(&inodeRead));
        parsed.pid = match.captured(3).toLongLong();
        if (!deviceRead || !inodeRead)
            return std::nullopt;
        return parsed;
    }
    match = byPath.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    // The tag is eight lowercase hex digits, the form pathTag produces.
    parsed.pathTag = match.captured(1);
    parsed.pid = match.captured(2).toLongLong();
    return parsed;
}

QString pathTag(const QString &absolutePath)
{
    // The same in every process, so another run finds it.
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(absolutePath), QCryptographicHash::Sha1).toHex().left(8));
}

QString changedOutsideMark()
{
    return QStringLiteral(".changed-outside.");
}

QString cutShortMark()
{
    return QStringLiteral(".cut-short-save.");
}

QString copyName(const QString &fileName, const QDateTime &when, int number, int maxBytes, const QString &mark)
{
    // For example, Work.txt with number 2 and maxBytes 255 gives mark, timestamp, "-2" and ".txt"
    // as rest. The name part is chopped one unit at a time, two at a split pair, until both fit
    // 255 UTF-8 bytes. Number 1 gets no suffix. When rest alone is too long, the part becomes
    // empty.
    const QString rest = mark + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
                         + (number == 1 ? QString() : QLatin1Char('-') + QString::number(number)) + TXT;
    QString part = fileName;
    const qsizetype room = maxBytes - rest.toUtf8().size();
    while (!part.isEmpty() && part.toUtf8().size() > room) {
        part.chop(1);
        if (!part.isEmpty() && part.back().isHighSurrogate())
            part.chop(1);
    }
    return part + rest;
}

int longestName(const QString &folder)
{
    const long most = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // When pathconf answers -1 (unknown or failed) or 0, the limit falls back to 255.
    return most > 0 ? int(most) : 255;
}

NoReplaceMove::Result moveToFreeCopyName(const QString &from, const QString &folder, const QString &fileName,
                                         const QDateTime &when, const QString &mark, QString *placed,
                                         QString *problem)
{
    const QDir dir(folder);
    const int maxBytes = longestName(folder);
    // Numbers 1, 2 and so on are tried in order. TargetExists means the name is taken and the next
    // is tried; any other result ends the search. placed is written only on Moved, while problem
    // may be null.
    for (int number = 1; number <= MOST_NUMBERS; ++number) {
        const QString to = dir.filePath(copyName(fileName, when, number, maxBytes, mark));
        QString why;
        const NoReplaceMove::Result moved = NoReplaceMove::move(from, to, &why);
        if (moved == NoReplaceMove::Result::TargetExists)
            continue;
        if (moved == NoReplaceMove::Result::Moved)
            *placed = to;
        else if (problem)
            *problem = to + QStringLiteral(": ") + why;
        return moved;
    }
    // When every name is taken, the answer stays TargetExists and is reported with the first name.
    if (problem)
        *problem = dir.filePath(copyName(fileName, when, 1, maxBytes, mark)) + QStringLiteral(": every name is taken");
    return NoReplaceMove::Result::TargetExists;
}

QString backupName(const QString &fileName, int number)
{
    // For example, Work.txt with number 3 gives ~Work (3).txt, and notes gives ~notes (3). A
    // number of 1 or less gives ~Work.txt.
    QString name = fileName;
    if (number > 1) {
        // The number before ".txt", so the copy still opens as text.
        const QString mark = QStringLiteral(" (%1)").arg(number);
        if (name.endsWith(TXT))
            name.insert(name.size() - TXT.size(), mark);
        else
            name += mark;
    }
    return QLatin1Char('~') + name;
}

} // namespace ProgramFileNames
