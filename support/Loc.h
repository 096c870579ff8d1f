#pragma once

#include <QString>

#include <optional>

// Where the program keeps its files. Every location is computed afresh from
// the working folder, the home folder and the optional Pointer.txt in the
// working folder, whose first non-blank line moves the base folder. Nothing is
// created or tested here.
class Loc
{
public:
    static const QString BRINDLOW;
    static const QString DATA;
    static const QString TEMPLATES;
    static const QString ARCHIVES;
    static const QString POINTER;
    static const QString PREFS;
    static const QString FOLDERS;
    static const QString LOG;
    static const QString TRANSLATIONS;
    static const QString DELETED_NODES;
    static const QString BRINDLOW_EXE;
    // Names of the two platform settings getFolder knows.
    static const QString DIR;
    static const QString HOME;

    Loc() = delete;

    static std::optional<QString> getFolder(const QString &platformSetting);
    static std::optional<QString> getProgramFolder();
    static std::optional<QString> getUserHome();
    static QString getPointerFile();
    // The first non-blank line of the file, trimmed; nothing when the file is
    // missing, unreadable or blank.
    static std::optional<QString> getFirstLineFromFile(const QString &file);
    static std::optional<QString> getContent(const QString &file);
    static std::optional<QString> getPointedToFolder();
    // The pointed-to folder, else the home folder.
    static std::optional<QString> getBaseFolder();

    static QString getBrindlowFolder();
    static QString getDataFolder();
    static QString getInitialTemplatesFolder();
    static QString getArchivesFolder();
    static QString getPrefsFile();
    static QString getFoldersFile();
    static QString getTranslationsFile();
    static QString getLogFile();
    static QString getDeletedNodesFile();
    static QString getExeFile();
};
