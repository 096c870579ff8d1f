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
    // code unit; empty when the folder cannot be listed. Qt's listing skips
    // a name that is not valid UTF-8 without a word: when unlisted is given,
    // such names that end in ".txt" and are no folder go there, printable
    // (each byte that is not UTF-8 as "\xHH"), for the caller to tell.
    static QStringList list(const QString &folder, QStringList *unlisted = nullptr);
    // The names of the folder's Template files that no QString can name.
    static QStringList undecodableNames(const QString &folder);
};
