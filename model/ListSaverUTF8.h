#pragma once

#include "AtomicFileWriter.h"
#include "IndentedLines.h"

#include <QByteArray>
#include <QIODevice>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

class ContentDigest;

// Writes a list of lines as a UTF-8 file without byte-order mark, "\n" after
// every line. The file is replaced atomically: until the new content is
// complete the old file stays as it was. Missing parent folders are created.
// Symbolic links are followed as the system follows them, and a file its
// user may not write is a failed save, never replaced (AtomicFileWriter).
// A failure gives false and one log line ("Can't save: " + reason).
class ListSaverUTF8
{
public:
    // Who may read a file the writer makes: what the folder gives (the
    // umask, a default ACL), or its owner alone (the program's own files in
    // Data: they name the user's folders and Templates). A file that exists
    // keeps its mode either way: a user who opened it to others meant it.
    enum class NewFile { AsTheFolderGives, OwnerOnly };

    explicit ListSaverUTF8(NewFile newFile = NewFile::AsTheFolderGives) : m_newFile(newFile) {}
    virtual ~ListSaverUTF8() = default;
    ListSaverUTF8(const ListSaverUTF8 &) = default;
    ListSaverUTF8 &operator=(const ListSaverUTF8 &) = default;

    bool save(const QString &file, const QStringList &lines);
    bool save(const QString &file, const QString &line);
    // A Template: each line's indentation and text encoded straight into
    // the file, block by block, with no joined copy of the text. Always
    // replaces the file, in every subclass. commit: see AtomicFileWriter.
    // digest, when given, is reset and then takes the bytes written.
    // failure, when given, gets the reason the log line gives.
    bool save(const QString &file, const IndentedLines &lines,
              const AtomicFileWriter::Commit &commit = AtomicFileWriter::Commit(),
              ContentDigest *digest = nullptr, QString *failure = nullptr);
    // The settings-file form: the header line (text "aw"), then key=value lines
    // in key order.
    bool saveMap(const QString &file, const QMap<QString, QString> &map);

    // Every line followed by "\n", encoded as UTF-8.
    static QByteArray encode(const QStringList &lines);
    // The log line of a failed write: "Can't save" (text "C"), ": ", reason.
    static QString failureLine(const QString &reason);

protected:
    // Puts the bytes into the file; on failure gives false and sets message.
    virtual bool writeBytes(const QString &file, const QByteArray &bytes, QString *message);
    void handleException(const QString &message);

private:
    NewFile m_newFile;

    // False, with nothing logged, where no file can be written.
    static bool prepareFolder(const QString &file);
    // Replaces the file atomically with what fill writes into it.
    static bool replaceFile(const QString &file, const std::function<bool(QIODevice &)> &fill,
                            const AtomicFileWriter::Commit &commit, QString *message);
};
