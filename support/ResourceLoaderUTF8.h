#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reads a packed text resource as trimmed lines, dropping blank lines and
// lines that begin with "#". Paths such as "resources/files/labels.txt" are
// looked up in the packed resources (":/resources/..."); a path that begins
// with ":" or "/" is opened as given. Make one loader per read.
class ResourceLoaderUTF8
{
public:
    ResourceLoaderUTF8() = default;

    // The lines; nothing when there is no resource there (silent) or reading
    // fails (logged).
    std::optional<QStringList> load(const QString &path);

    void addStringIfRequired(const QString &line);
    void handleException(const QString &failure);

    // The path as QFile opens it.
    static QString resolve(const QString &path);

private:
    QStringList m_list;
};
