#pragma once

#include "LineSplitter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class ContentDigest;

// Reads a text file as a list of lines: UTF-8 (a byte-order mark stays as
// U+FEFF, invalid bytes become U+FFFD), lines end at CR, LF or CR LF (see
// LineSplitter). A failure gives no list and, unless silenced, one log line.
class ListLoaderUTF8
{
public:
    ListLoaderUTF8() = default;

    // The file's lines as it was when opened (a file that grows meanwhile
    // is read to its size at the opening), or nothing when the file is
    // missing or unreadable, is not a regular file (a folder, a pipe, a
    // device), or when the path is empty.
    std::optional<QStringList> load(const QString &file);
    // As load(), but hands each line to the consumer as soon as it is read
    // instead of keeping a list; the consumer may stop the reading. False,
    // after the same log line, where load() gives nothing.
    bool load(const QString &file, const LineSplitter::Consumer &consumer);
    // As load(), but failures are not logged (for this reader from now on).
    std::optional<QStringList> loadSilently(const QString &file);

    // From now on a load stops at a block holding a NUL byte (a binary
    // file), before any line of that block, and succeeds; see sawNul().
    void setStopAtNul(bool stop) { m_stopAtNul = stop; }
    // From now on every byte a load reads also goes into digest (reset at
    // the start of each load); nothing stops it.
    void setDigest(ContentDigest *digest) { m_digest = digest; }
    // True when the last load stopped at a NUL byte.
    bool sawNul() const { return m_sawNul; }

    bool wantsLogging() const { return m_wantsLogging; }
    // False when the last load met bytes that are not UTF-8 (read as U+FFFD):
    // writing such lines back would replace what could not be read.
    bool wasValidUtf8() const { return m_validUtf8; }

    // Decodes bytes as UTF-8 and splits them into lines by the same rules.
    static QStringList linesFromBytes(const QByteArray &bytes);

private:
    static constexpr qsizetype BLOCK_SIZE = 64 * 1024;

    void addStringIfRequired(const QString &line);
    void handleException(const QString &message);

    QStringList m_list;
    bool m_wantsLogging = true;
    bool m_validUtf8 = true;
    bool m_stopAtNul = false;
    bool m_sawNul = false;
    ContentDigest *m_digest = nullptr;
};
