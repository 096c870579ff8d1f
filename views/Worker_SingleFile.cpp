/*
 * Builds a search worker over exactly one file.
 */
#include "Worker_SingleFile.h"

// Passes a one-item file list and std::nullopt where the folder would go.
Worker_SingleFile::Worker_SingleFile(const QString &file, const QString &query, bool exactMatch,
                                     quint64 generation, QObject *parent)
    : SearchWorker(QStringList{file}, std::nullopt, query, exactMatch, generation, parent),
      m_file(file)
{
}
