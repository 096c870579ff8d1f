#pragma once

#include "FileStamp.h"
#include "Node_Markable.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Reads a Template file into its tree, as the Template view's load worker
// does: the tree is built while the file is read (no list of its lines),
// and a file that is not text is refused.
namespace TemplateFileReader {

struct Result
{
    std::shared_ptr<Node_Markable> root; // null: the load failed
    QString problem;                     // why, for the log
    // The file as it was read (links followed); nothing when it cannot be
    // told. A file that changed while it was read gets a stamp that no file
    // has, so the next save keeps whatever is there as another's version.
    std::optional<FileStamp> stamp;
    // The digest of the bytes read (ContentDigest): a later
    // stamp that differs may still be these bytes (a chmod, a touch).
    QByteArray digest;
};

// No file gives an empty tree. A file that is absent (nothing at all at
// its path) is a new, empty Template; one that cannot be read, holds a NUL
// byte or bytes that are not UTF-8 gives no tree and the problem.
Result read(const std::optional<QString> &file);

} // namespace TemplateFileReader
