#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Another program writing a Template behind the view's back, and what the
// program then keeps and tells.
namespace OutsideWrites {

// Adds to the end of the file, as `echo >>` does.
bool appendTo(const QString &path, const QByteArray &bytes);
// Replaces the file by a rename, as most editors save.
bool replaceByRename(const QString &path, const QByteArray &bytes);
// The copies of outside versions in the data folder: their paths, by name.
QStringList outsideCopies();
// Whatever the save queue has to tell reaches the view's handler.
void deliverReports();

} // namespace OutsideWrites
