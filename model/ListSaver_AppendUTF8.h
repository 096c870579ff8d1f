#pragma once

#include "ListSaverUTF8.h"

// The writer for files that only grow (the log, the deleted-nodes file): the
// lines are appended at the end with one write, the file created when missing.
class ListSaver_AppendUTF8 : public ListSaverUTF8
{
public:
    ListSaver_AppendUTF8() = default;

protected:
    bool writeBytes(const QString &file, const QByteArray &bytes, QString *message) override;
};
