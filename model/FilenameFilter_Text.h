#pragma once

#include <QString>
#include <QStringList>

// The one rule for Template files: not a folder, name ending ".txt" exactly.
class FilenameFilter_Text
{
public:
    FilenameFilter_Text() = default;

    static bool accept(const QString &folder, const QString &name);
    // The names of the folder's entries that pass accept(), sorted by UTF-16
    // code unit; empty when the folder cannot be listed.
    static QStringList list(const QString &folder);
};
