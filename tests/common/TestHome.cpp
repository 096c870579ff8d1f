/*
 * Sets HOME and the working folder to a temporary folder; after the destructor restores both, the
 * QTemporaryDir member is destroyed and removes the folder, which the working folder has left by
 * then.
 */
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestHome::TestHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldWorkingDir(QDir::currentPath())
{
    // Without a folder, HOME and the working folder stay as they were.
    if (!m_dir.isValid())
        return;
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    QDir::setCurrent(m_dir.path());
}

TestHome::~TestHome()
{
    QDir::setCurrent(m_oldWorkingDir);
    qputenv("HOME", m_oldHome);
}

bool TestHome::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray TestHome::readFile(const QString &relative) const
{
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
