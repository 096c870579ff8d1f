/*
 * Loads a packed resource as lines. resolve maps the path, load reads all the bytes and splits
 * them into lines, and addStringIfRequired keeps the trimmed, non-blank, non-"#" lines in the
 * member list that load returns. Read failures go to the log through handleException.
 */
#include "ResourceLoaderUTF8.h"

#include "ListLoaderUTF8.h"
#include "MyLogger.h"
#include "Trim.h"

#include <QFile>

std::optional<QStringList> ResourceLoaderUTF8::load(const QString &path)
{
    const QString resolved = resolve(path);
    QFile resource(resolved);
    // An empty path or an absent resource returns nothing without a log line.
    if (path.isEmpty() || !resource.exists())
        return std::nullopt;
    if (!resource.open(QIODevice::ReadOnly)) {
        handleException(QStringLiteral("Can't read resource %1: %2").arg(path, resource.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = resource.readAll();
    if (resource.error() != QFileDevice::NoError) {
        handleException(QStringLiteral("Can't read resource %1: %2").arg(path, resource.errorString()));
        return std::nullopt;
    }
    // Cleared so that a second load does not add to the lines of the first.
    m_list = QStringList();
    const QStringList lines = ListLoaderUTF8::linesFromBytes(bytes);
    for (const QString &line : lines)
        addStringIfRequired(line);
    return m_list;
}

void ResourceLoaderUTF8::addStringIfRequired(const QString &line)
{
    const QString trimmed = Trim::trim(line);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return;
    m_list.append(trimmed);
}

void ResourceLoaderUTF8::handleException(const QString &failure)
{
    MyLogger().log(failure);
}

QString ResourceLoaderUTF8::resolve(const QString &path)
{
    if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
        return path;
    return QStringLiteral(":/") + path;
}
