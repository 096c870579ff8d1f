#pragma once

#include <QString>

// Whether anything at all is at a path. QFileInfo::exists() follows links
// and answers false for a dangling link, a link loop and a file in a folder
// that may not be searched; a Template there is not missing, only unseen,
// and must not be taken for a new empty one that a save would write over.
namespace PathPresence {

// True only when nothing is at the path: no file, no folder, no link of any
// kind, and the folders on the way could all be searched (or one of them is
// missing or not a folder).
bool isAbsent(const QString &path);

} // namespace PathPresence
