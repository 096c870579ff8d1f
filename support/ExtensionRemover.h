#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

class ExtensionRemover
{
public:
    ExtensionRemover() = default;

    // The part before the last "."; the text unchanged without one.
    static QString remove(const QString &text);
    // The file's name without its last extension.
    static QString remove(const QFileInfo &file);
    // Each element, in place.
    static void remove(QStringList &texts);
};
