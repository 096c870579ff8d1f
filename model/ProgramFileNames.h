#pragma once

#include "NoReplaceMove.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

// Every name the program gives a file of its own beside the user's files
// (in a Templates Folder, in Data, in Archives), and the parsers that know
// them again. One place, so that what a sweep or a claim takes for the
// program's own is exactly what a writer made:
// - temporary files of a whole write: "." + the file's name (at most 40
//   characters) + ".brindlow-save." + the writer's process id + "." + 6
//   random letters or digits (TempFile adds those);
// - the archive's copy in the making: ".archiving-" + process id + "." + 6;
// - the version a write in place replaces, while it runs: the file's name
//   (at most 40 characters) + ".before-save." + the file's device and inode
//   (so that every hard link's name finds it) + "." + process id + "." + 6
//   + ".txt";
// - copies named after a Template and a moment: a version written outside
//   the program ("<name>.changed-outside.<date_time>.txt") and a save cut
//   short ("<name>.cut-short-save.<date_time>.txt"), "-2", "-3"... added
//   when the name is taken;
// - the editor's backup: "~" + the Template's file name ("~Name (2).txt"
//   and on when that one is taken).
namespace ProgramFileNames {

// The name's cut: at most 40 characters, never half a surrogate pair.
QString namePart(const QString &fileName);

// The start of the name of a temporary file that is to become target, in
// target's folder; TempFile adds the random part. Other whole files made
// beside their final name use it too, so that a killed one's is swept alike.
QString temporaryPrefix(const QString &target);
// The whole name has that form; pid, when given, gets the writer's id.
bool isTemporaryName(const QString &name, qint64 *pid = nullptr);

// Globs that take in both forms above (then checked by the parsers).
QStringList leftoverGlobs();

// ".archiving-" + this process's id + ".": the start of such a name.
QString archivingPrefix();
bool isArchivingName(const QString &name, qint64 *pid = nullptr);

// The kept version of the file named fileName (its last part is used) with
// that device and inode, for this process, with a random tag.
QString keptVersionName(const QString &fileName, dev_t device, ino_t inode);
struct KeptVersionName
{
    qint64 pid = 0;
    dev_t device = 0;
    ino_t inode = 0;
    // The name made before kept versions were named by the file: "<8 hex
    // of the SHA-1 of the absolute path written>" in the device's place;
    // empty for the form above.
    QString pathTag;
};
std::optional<KeptVersionName> parseKeptVersionName(const QString &name);
// That tag for a path, as the older form has it.
QString pathTag(const QString &absolutePath);

// What a copy named after a Template and a moment holds.
QString changedOutsideMark();
QString cutShortMark();
// The copy's name for a file name, the moment and the number (1: none), in
// at most maxBytes bytes of UTF-8 (the file name is shortened to fit).
QString copyName(const QString &fileName, const QDateTime &when, int number, int maxBytes, const QString &mark);
// The longest name the folder's file system takes, in bytes.
int longestName(const QString &folder);
// Moves from to the first free copy name in folder (numbers 1 to 1000),
// never over an existing file. placed gets the path moved to; problem, on
// Failed, says why (TargetExists: every name was taken).
NoReplaceMove::Result moveToFreeCopyName(const QString &from, const QString &folder, const QString &fileName,
                                         const QDateTime &when, const QString &mark, QString *placed,
                                         QString *problem = nullptr);

// The editor's backup of the Template file named fileName: "~" + the name
// for number 1; for 2 and on, " (n)" before ".txt".
QString backupName(const QString &fileName, int number);

} // namespace ProgramFileNames
