/*
 * Builds a search worker that covers a whole folder rather than named files.
 */
#include "Worker_MultiFile.h"

// Passes an empty file list and only the folder on to SearchWorker.
Worker_MultiFile::Worker_MultiFile(const QString &folder, const QString &query, bool exactMatch,
                                   quint64 generation, QObject *parent)
    : SearchWorker(QStringList(), folder, query, exactMatch, generation, parent),
      m_folder(folder)
{
}
