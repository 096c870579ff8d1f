#pragma once

#include "FileStamp.h"
#include "Node_Markable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // Versions that writes in place of the file kept and that a kill cut
    // short (CutShortClaim), claimed by this read: loaded or not, the file
    // may hold parts of two versions, and the user is to hear of it.
    QStringList cutShort;
};

// No file gives an empty tree. A file that is absent (nothing at all at
// its path) is a new, empty Template; one that cannot be read, holds a NUL
// byte or bytes that are not UTF-8 gives no tree and the problem.
// keepFolder: where the file's writes in place keep the version they
// replace (the data folder); when given, those that a cut-short write left
// are claimed first, before the bytes are judged.
Result read(const std::optional<QString> &file, const QString &keepFolder = {});

} // namespace TemplateFileReader
