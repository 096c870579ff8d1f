#pragma once

#include <QString>

#include <functional>

// Moving a file without ever replacing what is at the target, also an entry
// that appears between the check and the move: an atomic no-replace rename
// (renameat2 with RENAME_NOREPLACE, else link then unlink), or across file
// systems a complete copy beside the target, given the source's owner and
// permissions (never wider), linked in without replacing, then the source
// removed. QFile::rename is not used: after a refused rename it copies over
// whatever is at the target.
//
// On failure nothing is left at the target and the source is unchanged.
namespace NoReplaceMove {

enum class Result { Moved, TargetExists, Failed };

// Moves from to to; on failure error (when given) says why.
Result move(const QString &from, const QString &to, QString *error = nullptr);
// The cross-file-system path of move, by itself.
Result copyThenRemove(const QString &from, const QString &to, QString *error = nullptr);

// For tests: called with the target once it was found free, just before the
// move is tried (a test makes the target appear there). Empty: none.
void setBeforeMoveHook(std::function<void(const QString &to)> hook);

} // namespace NoReplaceMove
