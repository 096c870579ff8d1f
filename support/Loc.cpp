/*
 * Builds each file and folder path by joining names onto a base folder, and computes it again on
 * every call. The base is the first non-blank line of the pointer file in the working folder, or
 * else the home folder. The program folder BRINDLOW sits under the base and holds DATA with the
 * data files. The pointer file and the executable are found in the working folder. When no folder
 * is known, join keeps the bare name, so the path becomes relative.
 */
#include "Loc.h"

#include "ListLoaderUTF8.h"
#include "Trim.h"

#include <QDir>
#include <QFileInfo>

const QString Loc::BRINDLOW = QStringLiteral("Brindlow");
const QString Loc::DATA = QStringLiteral("Data");
const QString Loc::TEMPLATES = QStringLiteral("Templates");
const QString Loc::ARCHIVES = QStringLiteral("Archives");
const QString Loc::POINTER = QStringLiteral("Pointer.txt");
const QString Loc::PREFS = QStringLiteral("Settings.txt");
const QString Loc::FOLDERS = QStringLiteral("Folders.txt");
const QString Loc::LOG = QStringLiteral("Log.txt");
const QString Loc::TRANSLATIONS = QStringLiteral("Translations.txt");
const QString Loc::DELETED_NODES = QStringLiteral("DeletedNodes.txt");
const QString Loc::BRINDLOW_EXE = QStringLiteral("Brindlow.exe");
const QString Loc::DIR = QStringLiteral("user.dir");
const QString Loc::HOME = QStringLiteral("user.home");

namespace {

// Reading the pointer file may log a failure, and finding the log file reads
// the pointer file again. A read nested inside another on the same thread is
// silent, so the two never call each other without end.
thread_local int t_pointerReads = 0;

QString join(const QString &folder, const QString &name)
{
    // An empty folder gives just the name, and a trailing slash is not doubled: ("/a/", "x") and
    // ("/a", "x") both give "/a/x".
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString join(const std::optional<QString> &folder, const QString &name)
{
    // With no folder, the bare name is a path relative to the working folder.
    return folder ? join(*folder, name) : name;
}

} // namespace

std::optional<QString> Loc::getFolder(const QString &platformSetting)
{
    QString folder;
    // Any other setting name, or an empty path from Qt, gives nothing.
    if (platformSetting == DIR)
        folder = QDir::currentPath();
    else if (platformSetting == HOME)
        folder = QDir::homePath();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> Loc::getProgramFolder()
{
    return getFolder(DIR);
}

std::optional<QString> Loc::getUserHome()
{
    return getFolder(HOME);
}

QString Loc::getPointerFile()
{
    return join(getProgramFolder(), POINTER);
}

std::optional<QString> Loc::getFirstLineFromFile(const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return std::nullopt;
    std::optional<QStringList> lines;
    {
        // Only the outermost read on a thread may log. A read started from inside it, such as one
        // reached through logging, uses the silent loader.
        ++t_pointerReads;
        ListLoaderUTF8 loader;
        lines = t_pointerReads > 1 ? loader.loadSilently(file) : loader.load(file);
        --t_pointerReads;
    }
    if (!lines)
        return std::nullopt;
    // The first non-blank line wins: lines "", "  /data " give "/data".
    for (const QString &line : *lines) {
        const QString trimmed = Trim::trim(line);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

std::optional<QString> Loc::getContent(const QString &file)
{
    return getFirstLineFromFile(file);
}

std::optional<QString> Loc::getPointedToFolder()
{
    return getContent(getPointerFile());
}

std::optional<QString> Loc::getBaseFolder()
{
    // A non-blank pointer line always wins over the home folder, and it is used as written without
    // checking that the folder exists.
    if (auto pointed = getPointedToFolder())
        return pointed;
    return getUserHome();
}

QString Loc::getBrindlowFolder()
{
    // With no pointer file and home folder H, this is H/BRINDLOW, and the data folder is
    // H/BRINDLOW/DATA.
    return join(getBaseFolder(), BRINDLOW);
}

QString Loc::getDataFolder()
{
    return join(getBrindlowFolder(), DATA);
}

QString Loc::getInitialTemplatesFolder()
{
    return join(getBrindlowFolder(), TEMPLATES);
}

QString Loc::getArchivesFolder()
{
    return join(getBrindlowFolder(), ARCHIVES);
}

QString Loc::getPrefsFile()
{
    return join(getDataFolder(), PREFS);
}

QString Loc::getFoldersFile()
{
    return join(getDataFolder(), FOLDERS);
}

QString Loc::getTranslationsFile()
{
    return join(getDataFolder(), TRANSLATIONS);
}

QString Loc::getLogFile()
{
    return join(getDataFolder(), LOG);
}

QString Loc::getDeletedNodesFile()
{
    return join(getDataFolder(), DELETED_NODES);
}

QString Loc::getExeFile()
{
    return join(getProgramFolder(), BRINDLOW_EXE);
}
