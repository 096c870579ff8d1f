#pragma once

#include "ListSaverUTF8.h"

// The writer for files that only grow (the log, the deleted-nodes file): the
// lines are appended at the end with one write, the file created when missing.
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
