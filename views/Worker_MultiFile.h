#pragma once

#include "SearchWorker.h"

// The search of every Template of a folder: the folder is listed on the
// search thread, and its files are searched one after another in that order
// (read in parallel, handed on in order).
class Worker_MultiFile final : public SearchWorker
{
    Q_OBJECT

public:
    Worker_MultiFile(const QString &folder, const QString &query, bool exactMatch,
                     quint64 generation, QObject *parent = nullptr);

    QString folder() const { return m_folder; }

private:
    QString m_folder;
};
