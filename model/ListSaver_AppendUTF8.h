#pragma once

#include "ListSaverUTF8.h"

// The writer for files that only grow (the log, the deleted-nodes file): the
// lines are appended at the end with one write, the file created when missing.
// A record goes in whole or not at all: when the write fails (a full disk) the
// file is cut back to its size before it, under an exclusive lock that every
// appender takes, and the message names the system's reason. A record never
// joins a line left without its line end: it then starts on a line of its own.
// Only a regular file takes records: a named pipe, a device or a socket in
// its place is refused at once ("a named pipe, not a regular file"), before
// it is opened (opening a device can have effects of its own), so nothing
// waits on it and nothing claims to be written.
// A missing file is made owner-only (PrivateFile) before it gets its mode.
class ListSaver_AppendUTF8 : public ListSaverUTF8
{
public:
    // Who may read the file: as it is, or its owner only (a file that may
    // hold passwords). An owner-only file is created readable and writable
    // by its owner alone, and an existing one is made so before the lines
    // go in; when that fails nothing is appended.
    enum class Readers { AsTheFileIs, OwnerOnly };

    explicit ListSaver_AppendUTF8(Readers readers = Readers::AsTheFileIs) : m_readers(readers) {}

protected:
    bool writeBytes(const QString &file, const QByteArray &bytes, QString *message) override;

private:
    Readers m_readers;
};
