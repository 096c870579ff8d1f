#include "Chooser_Folder.h"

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
    auto *chooser = new QFileDialog(parent ? parent->window() : nullptr);
    // Qt's own chooser: the desktop's may ignore the approve text.
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setModal(true);

    QString folder = QDir::homePath();
    if (!startFolder.isEmpty()) {
        const QFileInfo start(startFolder);
        if (start.isDir())
            folder = start.absoluteFilePath();
        else if (start.exists())
            folder = start.absolutePath();
    }
    chooser->setDirectory(folder);

    // On the button an "&" shows as typed, not as a shortcut.
    QString approve = buttonText;
    approve.replace(u'&', QStringLiteral("&&"));
    chooser->setLabelText(QFileDialog::Accept, approve);
    chooser->setWindowTitle(buttonText);
    return chooser;
}
