/*
 * Picks a folder's Template files, whose names end in ".txt" and that are not folders, through
 * Qt's listing. It also reads the folder's raw entries to find such names that change when decoded
 * to a QString and encoded back, and returns those in a printable form.
 */
#include "FilenameFilter_Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The bytes as text: what decodes as UTF-8 as it is, each other byte as "\xHH".
QString printableBytes(const QByteArray &bytes)
{
    QString text;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // The longest run that decodes and encodes back unchanged.
        qsizetype end = bytes.size();
        // The run shrinks from its end until it decodes and encodes back unchanged, so it stops
        // before the first byte that is not UTF-8. "a\xffb.txt" gives "a", then the escape for the
        // 0xff byte, then "b.txt".
        while (end > i) {
            const QByteArray run = bytes.mid(i, end - i);
            if (QString::fromUtf8(run).toUtf8() == run)
                break;
            --end;
        }
        if (end > i) {
            text += QString::fromUtf8(bytes.mid(i, end - i));
            i = end;
        } else {
            text += QStringLiteral("\\x%1").arg(uchar(bytes.at(i)), 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return text;
}

} // namespace

bool FilenameFilter_Text::accept(const QString &folder, const QString &name)
{
    if (!name.endsWith(QLatin1String(".txt"), Qt::CaseSensitive))
        return false;
    // QFileInfo follows links, so a link to a folder is refused and a link that leads nowhere is
    // accepted.
    return !QFileInfo(QDir(folder).filePath(name)).isDir();
}

QStringList FilenameFilter_Text::list(const QString &folder, QStringList *unlisted)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList names;
    for (const QString &name : entries) {
        if (accept(folder, name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    // Filled only when the folder exists; otherwise it is left as it was.
    if (unlisted)
        *unlisted = undecodableNames(folder);
    return names;
}

QStringList FilenameFilter_Text::undecodableNames(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // A name that decodes and encodes back unchanged is one Qt lists already, so only the
        // other names are kept. "." and ".." never end in ".txt".
        if (!name.endsWith(".txt") || QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        struct stat info {};
        // As accept(): an entry that cannot be examined counts as no folder.
        if (::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))
            continue;
        names.append(printableBytes(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
