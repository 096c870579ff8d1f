#pragma once

#include <QString>
#include <QStringList>

// Finds the versions that writes in place of a file kept and that no write
// holds any more: each is what the file held before a write that was cut
// short (a kill, a crash, a power cut), so the file may now hold parts of
// two versions. The reader of the file claims them, before it judges the
// bytes it reads (a tear inside a character makes them no UTF-8 at all).
//
// - A kept version belongs to the file by its device and inode, so a load
//   through any hard link's name (another Templates Folder) finds it; the
//   older names, by the path written, are found through that path.
// - The lock alone says a write still runs: the writer holds an flock on the
//   kept version from before it has its name until it is removed. Its
//   process id says nothing (after a reboot, or in a process-id namespace,
//   the claimer may have it); it counts only on a file system without flock.
// - A claimed version is renamed once, under the lock, to
//   "<file name>.cut-short-save.<date_time>.txt" in the same folder, never
//   over another file, and stays there for the user: it is told once.
namespace CutShortClaim {

enum class WhenSame {
    Tell,   // claimed whatever the file holds now
    Remove, // a version the file now holds exactly goes (nothing was torn)
};

struct Result
{
    QStringList copies; // the claimed versions' new paths
    int removed = 0;    // versions the file held exactly, removed
};

// file: the file as the reader names it (links are followed); folder: where
// its writes in place keep their versions (the data folder for Templates);
// empty: the folder of the file the links lead to, where a write in place
// without a keep folder puts it (the settings and folders files).
Result claim(const QString &file, const QString &folder, WhenSame whenSame = WhenSame::Tell);

} // namespace CutShortClaim
