#pragma once

// The two commands behind Create and Delete Translations File of the settings
// dialog. Both act on Data/Translations.txt of the current base folder and
// take effect at the next start only: the texts in use were read once, at the
// first lookup, and stay as they are. GUI thread; nothing is shown to the user.
class TranslationsFile
{
public:
    TranslationsFile() = delete;

    // Writes the file: the header line (text "hl"), then every line of the
    // built-in text table in its order, UTF-8, through QSaveFile, creating the
    // missing folders. An existing file is replaced whole (edits in it are
    // lost); until the new one is complete the old one stays. False, with a
    // log line, when the table can't be read or the file can't be written.
    static bool createTranslationsFile();

    // Deletes the file when there is one. True when no file is left; a file
    // that can't be deleted stays, with a log line.
    static bool deleteTranslationsFile();
};
