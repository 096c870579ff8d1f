#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Template;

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
// The save queue as a test finds it: idle, its writer and hooks the normal
// ones, no failure nor report another test left, no stamp known.
void resetSaveQueue();

// The versions writes in place keep in the data folder until they are
// done (".before-save."): their paths, by name.
QStringList versionsBeforeSaves();
// A second hard link to the file, beside it: its saves are written in place.
QString linkBeside(const QString &path);
// The file the shown tree gives, as a save writes it.
QByteArray treeBytes(const Template *view);
int modeOf(const QString &path);
// The message of a version kept: the Template's name, the copy, the
// outcome (a text key) and the Template's path.
QString keptMessage(const QString &name, const QString &copy, const char *outcome, const QString &path);
// The message of a version written during a save that could not be kept.
QString lostMessage(const QString &name, const QString &reason, const QString &path);

} // namespace OutsideWrites
