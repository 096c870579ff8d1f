#pragma once

#include <QString>

// Where a write to a path lands, found the way the system finds it. Qt's
// QFileInfo::symLinkTarget() follows one link only and cleans ".." as text,
// which for a link inside a linked folder names another file.
namespace LinkResolver {

// Links are followed at every level; a relative one is read from the real
// (canonical) folder of the link that holds it. The answer names that real
// folder and the last name reached; a last link that points nowhere gives
// the file it points to, which a write creates. A path that is no link
// comes back with its folder made real, or as given when the folder cannot
// be reached. False, with the system's reason in problem, for a loop of
// links or a link whose folder cannot be reached.
bool resolve(const QString &path, QString *target, QString *problem);

} // namespace LinkResolver
