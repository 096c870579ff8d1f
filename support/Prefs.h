#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The process-wide settings: one map from key to text value, filled once at
// start-up (from Settings.txt, or the built-in defaults on the first run) and
// written back whole by the windows that own settings. Every function is
// static and may be called from any thread.
class Prefs
{
public:
    using Map = QMap<QString, QString>;

    static const QString TRUE;
    static const QString FALSE;
    // The built-in defaults, packed with the program.
    static const QString PREFS_RESOURCE;

    Prefs() = delete;

    // The value; nothing when the map is not loaded or lacks the key.
    static std::optional<QString> get(const QString &key);
    // True only when the value is exactly "true".
    static bool getBoolean(const QString &key);
    // The value as a decimal int (optional sign, no blanks); the fallback when
    // it is missing or not such a number.
    static int getIntegerOrDefault(const QString &key, int defaultValue);
    // The path that the value names; nothing when it is missing or empty.
    static std::optional<QString> getFileFromPrefs(const QString &key);
    static std::optional<QString> getTemplatesFolder();
    static std::optional<QString> getTemplateName();
    // Templates Folder / (trimmed name + ".txt"); nothing without a folder or
    // a name.
    static std::optional<QString> getTemplateForName(const QString &name);

    // Stores the value, when the settings file would give it back as it is
    // (isStorable); else false, the map unchanged and a log line naming the
    // value. Every setting goes in through here.
    static bool put(const QString &key, const QString &value);
    static void putBoolean(const QString &key, bool flag);
    static void putInteger(const QString &key, int number);
    static void remove(const QString &key);

    // Whether key=value, written to the settings file and read back, gives
    // this key and value: no line break, no blank at either end of the value
    // (the reader trims it), nothing UTF-8 cannot carry.
    static bool isStorable(const QString &key, const QString &value);
    // What the user is told when a value is refused: "Can't save" (text "C"),
    // ": ", the key, "=" and the value with its end blanks and control
    // characters shown as "\uXXXX".
    static QString refusalText(const QString &key, const QString &value);

    // The key=value rule over the lines; nothing for no list or no lines.
    static std::optional<Map> convertToMap(const std::optional<QStringList> &lines);

    // Replaces the map by the built-in defaults; false (map unchanged) when
    // the resource cannot be read.
    static bool loadPrefsFromResources();
    // Replaces the map by the file's entries; false, map unchanged, when the
    // file cannot be read or holds no line at all. First the versions that
    // writes in place of it cut short left beside it are claimed
    // (CutShortClaim); cutShort, when given, gets them, for the caller to
    // tell, whether the file could be read or not.
    static bool loadPrefsFromFile(const QString &file, QStringList *cutShort = nullptr);
    // Writes the header line and every entry; false when the map is not
    // loaded or the write fails (the old file then stays as it was). A new
    // file is made owner-only; an existing one keeps its mode.
    static bool savePrefsMap(const QString &file);
    // The same for the settings file of the current base folder.
    static bool savePrefsMap();

    // Stores the folder's absolute path when it passes the folder test and
    // is storable; false, nothing changed, otherwise.
    static bool setFolderIfLegal(const QString &key, const QString &folder);
    static bool setTemplatesFolderIfLegal(const QString &folder);

    // The whole map (a copy), nothing before the first load.
    static std::optional<Map> getMap();
    static bool isLoaded();
    // Replaces the map (nothing = not loaded); for start-up code and tests.
    static void setMap(const std::optional<Map> &map);
};
