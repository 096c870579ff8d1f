#pragma once

#include "TemplateFileStamps.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Keeps the version of a Template that someone else wrote, before the
// program's save replaces it (or, found in the replaced file after the
// rename, once it did): a new file in the given folder (the data folder,
// beside the editor's backups), named after the Template and the moment, for example
// "Work.txt.changed-outside.2026-12-14_01-02-03.txt" (a number is added
// when that name is taken; an existing file is never replaced; the part
// taken from the Template's name is shortened where the whole would not fit
// the file system). The copy is made owner-only under a hidden temporary
// name (as the writer's, AtomicFileWriter) and stays owner-only, with no
// ACL: a Template whose folder keeps others out is unreadable to them
// whatever its own bits say, and so is its copy. It is synced and only then given its name, so
// a copy that exists is whole; a killed copy leaves a temporary file that
// the next copy or save in the folder removes.
namespace OutsideVersionCopy {

struct Kept
{
    QString path;
    // What it holds: the Template's version as it was read for the copy.
    TemplateFileStamps::Version version;
};

// The copy, read from the Template once; nothing, with the reason in
// problem, when the version could not be kept (the caller then leaves the
// Template as it is). keepsChanging, when given, is set when the Template
// was written during every read tried.
// folder: where the copy goes (made owner-only when missing).
std::optional<Kept> keep(const QString &templateFile, const QString &folder, QString *problem,
                         bool *keepsChanging = nullptr, const QDateTime &when = QDateTime::currentDateTime());
// The same for the file open at fd (a Template's file no longer at its
// path: the one a rename replaced), read from its start; named after
// templateFile.
std::optional<Kept> keepOpen(int fd, const QString &templateFile, const QString &folder, QString *problem,
                             const QDateTime &when = QDateTime::currentDateTime());

// A copy of these bytes, a version of the Template open at fd that is no
// longer anywhere whole (a write in place overwrote it): its path, or
// nothing with the reason in problem.
std::optional<QString> keepBytes(int fd, const QByteArray &bytes, const QString &templateFile, const QString &folder,
                                 QString *problem, const QDateTime &when = QDateTime::currentDateTime());

} // namespace OutsideVersionCopy
