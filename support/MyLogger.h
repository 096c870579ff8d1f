#pragma once

#include <QString>

#include <optional>

// Appends one dated line per event to Log.txt in the data folder. Make one for
// every event: the constructor points the log at the current location, so a
// moved base folder is followed at once. Any thread may log. The log is
// readable and writable by its owner only, from the moment it is made (an
// older one is made so before the next line goes in): its lines may quote
// node texts. A Log.txt that is not a regular file (a named pipe) takes no
// line: logLine then warns on the standard error.
class MyLogger
{
public:
    // Sets the log file to Loc::getLogFile().
    MyLogger();

    // Appends formatText(text) and a line separator; false when no log file
    // is set or the append fails.
    bool log(const QString &text);
    // Logs text; when the log can't be written, the line becomes a warning
    // on the standard error instead of being lost.
    static void logLine(const QString &text);

    // What follows prefix in the newest of the last texts logged this run
    // (written or not) that begins with it, printable: the reason a
    // failure's line gives, for the message that tells the user. Nothing
    // when none does.
    static std::optional<QString> recentLineAfter(const QString &prefix);

    // The short date and time, ": ", then the text unchanged.
    static QString formatText(const QString &text);

    static std::optional<QString> getLogFile();
    static void setLogFile(const std::optional<QString> &file);
    // Deletes the current log file, when one is set.
    static void deleteLogFile();
};
