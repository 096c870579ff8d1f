#include "ListSaverUTF8.h"

#include "AtomicFileWriter.h"
#include "ContentDigest.h"
#include "Converter_ListToStrings.h"
#include "Converter_MapToList.h"
#include "ModelHooks.h"
#include "PathMaker.h"
#include "Utf8BlockWriter.h"

#include <QFileInfo>

#include <sys/stat.h>

bool ListSaverUTF8::save(const QString &file, const QStringList &lines)
{
    if (!prepareFolder(file))
        return false;
    QString message;
    if (!writeBytes(file, encode(lines), &message)) {
        handleException(message);
        return false;
    }
    return true;
}

bool ListSaverUTF8::save(const QString &file, const QString &line)
{
    return save(file, QStringList{line});
}

bool ListSaverUTF8::save(const QString &file, const IndentedLines &lines, const AtomicFileWriter::Commit &commit,
                         ContentDigest *digest, QString *failure)
{
    if (!prepareFolder(file))
        return false;
    const auto fill = [&lines, digest](QIODevice &out) {
        // The writer may fill more than once (in place after all).
        if (digest)
            digest->reset();
        Utf8BlockWriter writer(out, digest);
        for (const IndentedLines::Line &line : lines) {
            writer.writeSpaces(line.indent);
            writer.write(line.text);
            writer.write('\n');
        }
        return writer.finish();
    };
    QString message;
    if (!replaceFile(file, fill, commit, &message)) {
        handleException(message);
        if (failure)
            *failure = message;
        return false;
    }
    return true;
}

bool ListSaverUTF8::saveMap(const QString &file, const QMap<QString, QString> &map)
{
    QStringList lines{ModelHooks::text(QStringLiteral("aw"))};
    lines.append(Converter_MapToList::convert(map));
    return save(file, lines);
}

QByteArray ListSaverUTF8::encode(const QStringList &lines)
{
    return Converter_ListToStrings::convert(lines).toUtf8();
}

bool ListSaverUTF8::writeBytes(const QString &file, const QByteArray &bytes, QString *message)
{
    // Atomic replace: a failed or interrupted write leaves the old file whole,
    // and a killed one leaves a temporary file that the next write removes.
    const std::optional<mode_t> mode =
        m_newFile == NewFile::OwnerOnly ? std::optional<mode_t>(S_IRUSR | S_IWUSR) : std::nullopt;
    return AtomicFileWriter::write(file, bytes, message, mode);
}

bool ListSaverUTF8::prepareFolder(const QString &file)
{
    if (file.isEmpty() || QFileInfo(file).isDir())
        return false;
    return PathMaker::makeFolderForFile(file);
}

bool ListSaverUTF8::replaceFile(const QString &file, const std::function<bool(QIODevice &)> &fill,
                                const AtomicFileWriter::Commit &commit, QString *message)
{
    // The same atomic replace as writeBytes(), filled piece by piece.
    return AtomicFileWriter::write(file, fill, message, commit);
}

void ListSaverUTF8::handleException(const QString &message)
{
    // The logger swallows its own failures, so this is the one attempt.
    ModelHooks::log(failureLine(message));
}

QString ListSaverUTF8::failureLine(const QString &reason)
{
    return ModelHooks::text(QStringLiteral("C")) + QStringLiteral(": ") + reason;
}
