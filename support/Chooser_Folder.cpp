/*
 * selectFolder passes the question to the Prompter. createDialog builds a modal Qt folder chooser,
 * not yet shown, and works out its start folder from the path the caller gives.
 */
#include "Chooser_Folder.h"

#include "LiteralAmpersands.h"
#include "Prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

std::optional<QString> Chooser_Folder::selectFolder(QWidget *parent, const QString &startFolder,
                                                    const QString &buttonText)
{
    return Prompter::instance()->chooseFolder(parent, startFolder, buttonText);
}

QFileDialog *Chooser_Folder::createDialog(QWidget *parent, const QString &startFolder,
                                          const QString &buttonText)
{
    // Owned by the parent's top-level window, so it is deleted with that window; a null parent
    // gives a dialog with no owner.
    auto *chooser = new QFileDialog(parent ? parent->window() : nullptr);
    // Qt's own chooser: the desktop's may ignore the approve text.
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setModal(true);

    // Example: an existing file "/home/u/notes.txt" starts the chooser in "/home/u"; a path that
    // does not exist keeps the home folder.
    QString folder = QDir::homePath();
    if (!startFolder.isEmpty()) {
        const QFileInfo start(startFolder);
        if (start.isDir())
            folder = start.absoluteFilePath();
        else if (start.exists())
            folder = start.absolutePath();
    }
    chooser->setDirectory(folder);

    chooser->setLabelText(QFileDialog::Accept, LiteralAmpersands::escaped(buttonText));
    chooser->setWindowTitle(buttonText);
    return chooser;
}
