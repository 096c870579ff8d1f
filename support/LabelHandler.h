#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Every text the user sees, by a short key: from the translations file first,
// the built-in table second. Both are read once, at the first lookup, and kept
// for the run. A few reserved keys (credit line, version, dates, web
// addresses) always give built-in values. Thread-safe.
class LabelHandler
{
public:
    using Map = QMap<QString, QString>;

    static const QString LABELS_FILE;
    static const QString COPYRIGHT;
    static const QString WEBSITE;
    static const QString WWW;
    static const QString DATE;
    static const QString VERSION;

    LabelHandler() = delete;

    // The text for the key; a null QString when no table has it (an empty
    // translation gives an empty, non-null text).
    static QString get(const QString &key);
    // The same for a key written in the source.
    static QString get(const char *key) { return get(QString::fromLatin1(key)); }
    // The same with "none" spelled out.
    static std::optional<QString> lookup(const QString &key);

    // Writes Translations.txt from the built-in table with the header "hl"
    // first. The texts in memory do not change.
    static bool saveResourceAsTranslationMap();

    // The built-in table's lines (trimmed, blank and "#" lines dropped).
    static std::optional<QStringList> getListFromResources();
    static std::optional<Map> loadMapFromResources();
    // The translations file's lines / map, read silently.
    static std::optional<QStringList> loadTranslationList();
    static std::optional<Map> loadTranslationMap();
    // Whether the texts in use came from a translations file.
    static bool usesTranslationsFile();

    static bool isReservedKey(const QString &key);
    // Forgets both tables so that the next lookup reads them again (tests).
    static void reset();
};
