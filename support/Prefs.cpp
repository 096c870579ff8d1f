/*
 * Holds the program's settings as one process-wide key-to-text map behind a mutex, readable from
 * worker threads while the GUI thread changes it. The map is absent until loadPrefsFromResources,
 * loadPrefsFromFile, setMap or a first put supplies one. Every getter answers nullopt or a default
 * while it is absent or the key is missing. put refuses a pair that would not read back unchanged
 * from the saved file. savePrefsMap writes the whole map, but only when one exists.
 */
#include "Prefs.h"

#include "Converter_ListToMap.h"
#include "CutShortClaim.h"
#include "Converter_MapToList.h"
#include "FileChecker.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "MyLogger.h"
#include "PrintableText.h"
#include "ResourceLoaderUTF8.h"
#include "Trim.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

const QString Prefs::TRUE = QStringLiteral("true");
const QString Prefs::FALSE = QStringLiteral("false");
const QString Prefs::PREFS_RESOURCE = QStringLiteral("resources/files/prefs.txt");

namespace {

// Workers read settings while the GUI thread changes them.
struct PrefsState
{
    // An absent map means no settings were loaded; it is not the same as an empty one.
    QMutex mutex;
    std::optional<Prefs::Map> map;
};

PrefsState &prefsState()
{
    // A function-local static is built on first use, and C++ makes that construction thread-safe.
    static PrefsState instance;
    return instance;
}

// Only an optional sign followed by ASCII digits passes: "+12" and "-3" pass, but "-", "" and " 1"
// do not.
bool isDecimalInteger(const QString &text)
{
    if (text.isEmpty())
        return false;
    int start = 0;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))
        start = 1;
    if (start == text.size())
        return false;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

// The value is copied out while the lock is held.
std::optional<QString> Prefs::get(const QString &key)
{
    QMutexLocker lock(&prefsState().mutex);
    if (!prefsState().map)
        return std::nullopt;
    const auto it = prefsState().map->constFind(key);
    if (it == prefsState().map->constEnd())
        return std::nullopt;
    return it.value();
}

bool Prefs::getBoolean(const QString &key)
{
    // Only the exact text "true" counts; "True" or a missing key give false.
    return get(key) == TRUE;
}

int Prefs::getIntegerOrDefault(const QString &key, int defaultValue)
{
    const std::optional<QString> value = get(key);
    if (!value || !isDecimalInteger(*value))
        return defaultValue;
    bool ok = false;
    // Digits can still overflow an int: "99999999999" passes the check, toInt fails, and the
    // default is returned.
    const int number = value->toInt(&ok, 10);
    return ok ? number : defaultValue;
}

std::optional<QString> Prefs::getFileFromPrefs(const QString &key)
{
    const std::optional<QString> value = get(key);
    // An empty value counts as unset.
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> Prefs::getTemplatesFolder()
{
    return getFileFromPrefs(QStringLiteral("folder.templates"));
}

std::optional<QString> Prefs::getTemplateName()
{
    return get(QStringLiteral("template.name"));
}

std::optional<QString> Prefs::getTemplateForName(const QString &name)
{
    const std::optional<QString> folder = getTemplatesFolder();
    const QString trimmed = Trim::trim(name);
    if (!folder || trimmed.isEmpty())
        return std::nullopt;
    QString path = *folder;
    // With folder "/a/T" and name "Work", the result is "/a/T/Work.txt"; a folder already ending
    // in '/' gets no second slash.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + trimmed + QStringLiteral(".txt");
}

bool Prefs::put(const QString &key, const QString &value)
{
    if (!isStorable(key, value)) {
        // Stored, it would come back as another value at the next start
        // (another folder, which would then be written to).
        MyLogger().log(QStringLiteral("Setting not stored, it would not read back as itself: ")
                       + PrintableText::of(key) + QLatin1Char('=') + PrintableText::of(value));
        return false;
    }
    QMutexLocker lock(&prefsState().mutex);
    // A put before any load creates the map, so the setting is kept and a later save can write it.
    if (!prefsState().map)
        prefsState().map = Map();
    prefsState().map->insert(key, value);
    return true;
}

bool Prefs::isStorable(const QString &key, const QString &value)
{
    return Converter_MapToList::readsBack(key, value);
}

QString Prefs::refusalText(const QString &key, const QString &value)
{
    return LabelHandler::get(QStringLiteral("C")) + QStringLiteral(": ") + PrintableText::of(key)
           + QLatin1Char('=') + PrintableText::of(value);
}

void Prefs::putBoolean(const QString &key, bool flag)
{
    put(key, flag ? TRUE : FALSE);
}

void Prefs::putInteger(const QString &key, int number)
{
    put(key, QString::number(number));
}

void Prefs::remove(const QString &key)
{
    QMutexLocker lock(&prefsState().mutex);
    if (prefsState().map)
        prefsState().map->remove(key);
}

std::optional<Prefs::Map> Prefs::convertToMap(const std::optional<QStringList> &lines)
{
    // An empty list counts as a failed load, so the caller leaves the current map in place.
    if (!lines || lines->isEmpty())
        return std::nullopt;
    return Converter_ListToMap::convert(*lines);
}

bool Prefs::loadPrefsFromResources()
{
    const std::optional<QStringList> lines = ResourceLoaderUTF8().load(PREFS_RESOURCE);
    const std::optional<Map> map = convertToMap(lines);
    if (!map)
        return false;
    // The loaded map replaces the whole current one; keys it lacks are gone.
    setMap(map);
    return true;
}

bool Prefs::loadPrefsFromFile(const QString &file, QStringList *cutShort)
{
    if (file.isEmpty())
        return false;
    // A write in place of it that a kill cut short left the version before
    // it beside it: claimed before the file is read (or removed when the
    // file holds it exactly, nothing was torn).
    const QStringList claimed = CutShortClaim::claim(file, QString(), CutShortClaim::WhenSame::Remove).copies;
    // The claimed copies are handed back even when the load below fails.
    if (cutShort)
        *cutShort = claimed;
    const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
    const std::optional<Map> map = convertToMap(lines);
    if (!map)
        return false;
    setMap(map);
    return true;
}

bool Prefs::savePrefsMap(const QString &file)
{
    // getMap is absent when nothing was ever loaded or put.
    const std::optional<Map> map = getMap();
    // Writing "no settings" would wipe the user's file.
    if (!map || file.isEmpty())
        return false;
    return ListSaverUTF8(ListSaverUTF8::NewFile::OwnerOnly).saveMap(file, *map);
}

bool Prefs::savePrefsMap()
{
    return savePrefsMap(Loc::getPrefsFile());
}

bool Prefs::setFolderIfLegal(const QString &key, const QString &folder)
{
    if (!FileChecker::isLegalExistingFolder(folder))
        return false;
    // One spelling per folder: "/a/T/" and "/a/T" are stored alike.
    return put(key, QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

bool Prefs::setTemplatesFolderIfLegal(const QString &folder)
{
    return setFolderIfLegal(QStringLiteral("folder.templates"), folder);
}

std::optional<Prefs::Map> Prefs::getMap()
{
    QMutexLocker lock(&prefsState().mutex);
    // The caller gets a copy of the whole map, taken under the lock.
    return prefsState().map;
}

bool Prefs::isLoaded()
{
    QMutexLocker lock(&prefsState().mutex);
    return prefsState().map.has_value();
}

void Prefs::setMap(const std::optional<Map> &map)
{
    QMutexLocker lock(&prefsState().mutex);
    // Setting an absent map returns the settings to the unloaded state.
    prefsState().map = map;
}
