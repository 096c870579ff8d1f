#pragma once

#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

// Asks for a folder in a modal chooser that shows folders only; the approve
// button and the title read buttonText. Goes through the Prompter.
namespace Chooser_Folder {

// The chosen folder; nothing when the user cancels or closes the chooser.
std::optional<QString> selectFolder(QWidget *parent, const QString &startFolder,
                                    const QString &buttonText);

// The chooser itself, not yet shown: folders only, in the start folder (the
// home folder when none is given, the file's folder for a file, the home
// folder for a folder that does not exist), approve text and title set.
QFileDialog *createDialog(QWidget *parent, const QString &startFolder,
                          const QString &buttonText);

} // namespace Chooser_Folder
