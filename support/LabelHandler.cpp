/*
 * Resolves user-visible texts by key from two tables held in one process-wide state that a mutex
 * guards and the first lookup fills. ensureLoaded reads the translations file when it can be read,
 * making it the main table with the built-in resource table as backup; otherwise the built-in
 * table is the only one. lookup answers reserved keys from constants first, then tries the main
 * table, then the backup. reset clears both tables so that the next lookup loads again.
 */
#include "LabelHandler.h"

#include "Converter_ListToMap.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "Loc.h"
#include "ResourceLoaderUTF8.h"

#include <QMutex>
#include <QMutexLocker>

const QString LabelHandler::LABELS_FILE = QStringLiteral("resources/files/labels.txt");
const QString LabelHandler::COPYRIGHT = QStringLiteral("Copyright 2025-2026 The Brindlow Authors");
const QString LabelHandler::WEBSITE = QStringLiteral("https://www.brindlow.example/");
const QString LabelHandler::WWW = QStringLiteral("www.brindlow.example");
const QString LabelHandler::DATE = QStringLiteral("December 13, 2026");
const QString LabelHandler::VERSION = QStringLiteral("1.0");

namespace {

// The first lookup may come from a worker (the file writer's failure text)
// while the GUI thread looks up too.
struct LabelState
{
    // Guards map and backup only; the files are read without holding it.
    QMutex mutex;
    std::optional<LabelHandler::Map> map;
    // Set only when a translations file was read, which is what usesTranslationsFile reports.
    std::optional<LabelHandler::Map> backup;
};

LabelState &labelState()
{
    // A function-local static is built once, on first use, even when first calls run concurrently.
    static LabelState instance;
    return instance;
}

// Loading may log, and a failing log write looks up its own text: such a
// nested lookup on the loading thread finds no table instead of loading again.
thread_local bool t_loading = false;

std::optional<QString> reservedValue(const QString &key)
{
    if (key == QLatin1String("ad"))
        return LabelHandler::COPYRIGHT;
    if (key == QLatin1String("ae"))
        return LabelHandler::WEBSITE + QStringLiteral("help.html");
    if (key == QLatin1String("af"))
        return LabelHandler::DATE;
    if (key == QLatin1String("ai"))
        return LabelHandler::WEBSITE + QStringLiteral("tipjar.html");
    if (key == QLatin1String("aj"))
        return LabelHandler::VERSION;
    if (key == QLatin1String("ak"))
        return LabelHandler::WEBSITE;
    if (key == QLatin1String("gs"))
        return LabelHandler::WWW;
    return std::nullopt;
}

void ensureLoaded()
{
    {
        // Fast path: once a main table is stored, nothing is read again.
        QMutexLocker lock(&labelState().mutex);
        if (labelState().map)
            return;
    }
    if (t_loading)
        return;
    // Reading happens outside the lock, so a nested lookup from this thread during loading returns
    // at the t_loading check. It does not block on the non-recursive mutex or start a second load.
    t_loading = true;
    std::optional<LabelHandler::Map> map;
    std::optional<LabelHandler::Map> backup;
    if (const std::optional<QStringList> lines = LabelHandler::loadTranslationList()) {
        // A translations file that does not convert still becomes the main table, as an empty map,
        // so every key falls through to the backup.
        map = Converter_ListToMap::convert(*lines).value_or(LabelHandler::Map());
        backup = LabelHandler::loadMapFromResources().value_or(LabelHandler::Map());
    } else {
        map = LabelHandler::loadMapFromResources().value_or(LabelHandler::Map());
    }
    t_loading = false;
    QMutexLocker lock(&labelState().mutex);
    // Two threads may load at once; the first to reach this point stores its tables, and the other
    // thread's result is dropped.
    if (!labelState().map) {
        labelState().map = std::move(map);
        labelState().backup = std::move(backup);
    }
}

} // namespace

QString LabelHandler::get(const QString &key)
{
    return lookup(key).value_or(QString());
}

std::optional<QString> LabelHandler::lookup(const QString &key)
{
    ensureLoaded();
    // Reserved keys are answered before either table, so no translation can change them.
    if (auto reserved = reservedValue(key))
        return reserved;
    QMutexLocker lock(&labelState().mutex);
    if (labelState().map) {
        const auto it = labelState().map->constFind(key);
        if (it != labelState().map->constEnd())
            return it.value().isNull() ? QString(QLatin1String("")) : it.value();
    }
    if (labelState().backup) {
        const auto it = labelState().backup->constFind(key);
        if (it != labelState().backup->constEnd())
            return it.value().isNull() ? QString(QLatin1String("")) : it.value();
    }
    return std::nullopt;
}

bool LabelHandler::saveResourceAsTranslationMap()
{
    std::optional<QStringList> lines = getListFromResources();
    if (!lines || lines->isEmpty())
        return false;
    // The header text becomes the first line, and the built-in lines follow it unchanged.
    lines->prepend(get(QStringLiteral("hl")));
    // The file is written with the OwnerOnly new-file mode.
    return ListSaverUTF8(ListSaverUTF8::NewFile::OwnerOnly).save(Loc::getTranslationsFile(), *lines);
}

std::optional<QStringList> LabelHandler::getListFromResources()
{
    return ResourceLoaderUTF8().load(LABELS_FILE);
}

std::optional<LabelHandler::Map> LabelHandler::loadMapFromResources()
{
    return Converter_ListToMap::convert(getListFromResources());
}

std::optional<QStringList> LabelHandler::loadTranslationList()
{
    return ListLoaderUTF8().loadSilently(Loc::getTranslationsFile());
}

std::optional<LabelHandler::Map> LabelHandler::loadTranslationMap()
{
    const std::optional<QStringList> lines = loadTranslationList();
    if (!lines)
        return std::nullopt;
    // A missing or unreadable file gives nothing; a file that does not convert gives an empty map.
    return Converter_ListToMap::convert(*lines).value_or(Map());
}

bool LabelHandler::usesTranslationsFile()
{
    ensureLoaded();
    QMutexLocker lock(&labelState().mutex);
    return labelState().backup.has_value();
}

bool LabelHandler::isReservedKey(const QString &key)
{
    return reservedValue(key).has_value();
}

void LabelHandler::reset()
{
    QMutexLocker lock(&labelState().mutex);
    labelState().map.reset();
    labelState().backup.reset();
}
