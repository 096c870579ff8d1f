#pragma once

#include "SearchWorker.h"

// The search of the current Template: its file, read from disk as it is now.
class Worker_SingleFile final : public SearchWorker
{
    Q_OBJECT

public:
    Worker_SingleFile(const QString &file, const QString &query, bool exactMatch,
                      quint64 generation, QObject *parent = nullptr);

    QString file() const { return m_file; }

private:
    QString m_file;
};
