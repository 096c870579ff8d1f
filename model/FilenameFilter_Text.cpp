#include "FilenameFilter_Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool FilenameFilter_Text::accept(const QString &folder, const QString &name)
{
    if (!name.endsWith(QLatin1String(".txt"), Qt::CaseSensitive))
        return false;
    return !QFileInfo(QDir(folder).filePath(name)).isDir();
}

QStringList FilenameFilter_Text::list(const QString &folder)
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
    return names;
}
