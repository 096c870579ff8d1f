/*
 * Helpers for the Templates Folder command tests. They make real folders below the temporary home,
 * write and read back the Folders.txt file as lines, and start the main window in one of the
 * folders. initFixture() and cleanupFixture() bracket each test: a fresh BrindlowFixture and an
 * empty clipboard at the start, and at the end a wait for pending saves, the queue's own writer
 * restored, then the fixture dropped.
 */
#include "FolderCommandsFixture.h"

#include "TemplateSaveQueue.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

Combo_Folders *FolderCommandsFixture::mainList(Brindlow &w)
{
    // Cast down unchecked to reach the Combo_Folders members of the window's folder list.
    return static_cast<Combo_Folders *>(w.comboFolders());
}

Combo_Folders *FolderCommandsFixture::prefsList(Brindlow &w)
{
    return static_cast<Combo_Folders *>(w.comboFolderPrefs());
}

void FolderCommandsFixture::initFixture()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

void FolderCommandsFixture::cleanupFixture()
{
    TemplateSaveQueue::instance().waitUntilIdle();
    TemplateSaveQueue::instance().setWriter({});
    m_fixture.reset();
}

QString FolderCommandsFixture::makeFolder(const QString &name, const QStringList &templates)
{
    // mkpath also makes missing parents. Each Template becomes "<name>.txt" holding one line:
    // makeFolder("Work", {"work"}) writes Work/work.txt containing "work node\n".
    QDir().mkpath(path(name));
    for (const QString &t : templates)
        f().home().writeFile(name + QLatin1Char('/') + t + QStringLiteral(".txt"),
                             t.toUtf8() + " node\n");
    return path(name);
}

void FolderCommandsFixture::writeFoldersFile(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    f().home().writeFile(QStringLiteral("Brindlow/Data/Folders.txt"), bytes);
}

QStringList FolderCommandsFixture::foldersFileLines() const
{
    const QByteArray bytes = m_fixture->home().readFile(QStringLiteral("Brindlow/Data/Folders.txt"));
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // The final newline leaves an empty last piece; dropping it makes this the inverse of
    // writeFoldersFile(). An empty file reads as no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::unique_ptr<Brindlow> FolderCommandsFixture::startIn(const QString &current, const QStringList &listed)
{
    for (const QString &name : listed)
        makeFolder(name, {name.toLower()});
    QStringList lines;
    for (const QString &name : listed)
        lines << path(name);
    writeFoldersFile(lines);
    return f().startWith({{QStringLiteral("folder.templates"), path(current)},
                          {QStringLiteral("template.name"), current.toLower()}});
}
