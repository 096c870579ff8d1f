#include "TemplateFileStamps.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

TemplateFileStamps &TemplateFileStamps::instance()
{
    static TemplateFileStamps stamps;
    return stamps;
}

QString TemplateFileStamps::key(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void TemplateFileStamps::noteRead(const QString &path, const std::optional<FileStamp> &stamp)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    if (stamp)
        m_stamps.insert(key(path), *stamp);
    else
        m_stamps.remove(key(path));
}

void TemplateFileStamps::noteWritten(const QString &path)
{
    noteRead(path, FileStamp::ofPath(path));
}

void TemplateFileStamps::forget(const QString &path)
{
    noteRead(path, std::nullopt);
}

void TemplateFileStamps::clear()
{
    QMutexLocker lock(&m_mutex);
    m_stamps.clear();
}

TemplateFileStamps::State TemplateFileStamps::check(const QString &path) const
{
    if (path.isEmpty())
        return State::Unknown;
    FileStamp known;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_stamps.constFind(key(path));
        if (found == m_stamps.constEnd())
            return State::Unknown;
        known = *found;
    }
    const std::optional<FileStamp> now = FileStamp::ofPath(path);
    if (!now)
        return State::Unknown;
    if (*now == known)
        return State::Unchanged;
    return now->present ? State::Changed : State::Removed;
}
