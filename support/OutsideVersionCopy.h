#pragma once

#include <QDateTime>
#include <QString>

// Keeps the version of a Template that someone else wrote, before the
// program's save replaces it: a new file in the data folder, beside the
// editor's backups, named after the Template and the moment, for example
// "Work.txt.changed-outside.2026-12-14_01-02-03.txt" (a number is added
// when that name is taken; an existing file is never replaced). The copy
// is made owner-only and, before its first byte, gets the Template's group,
// ACL, attributes and permission bits, or less where the system refuses
// one (FileIdentity::applyNeverWider): it is never more readable than the
// Template. It is synced before the save goes on.
namespace OutsideVersionCopy {

// The copy's path; empty, with the reason in problem, when the version
// could not be kept (the caller then leaves the Template as it is).
QString keep(const QString &templateFile, QString *problem,
             const QDateTime &when = QDateTime::currentDateTime());

} // namespace OutsideVersionCopy
