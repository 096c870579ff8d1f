/*
 * Cuts names at their last dot, one at a time or across a list in place.
 */
#include "ExtensionRemover.h"

QString ExtensionRemover::remove(const QString &text)
{
    // For example, "a.tar.gz" gives "a.tar", and ".profile" gives an empty string.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

QString ExtensionRemover::remove(const QFileInfo &file)
{
    return remove(file.fileName());
}

void ExtensionRemover::remove(QStringList &texts)
{
    for (QString &text : texts)
        text = remove(text);
}
