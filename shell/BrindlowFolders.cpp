// The Templates Folder lists and commands. The lists and the commands that
// reach these operations exist; the folder work comes later.

#include "Brindlow.h"

#include "LabelHandler.h"
#include "Prefs.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

QComboBox *Brindlow::createCombo_Folders()
{
    // A Combo_Folders with its item listener (userSelectedNewFolder, the
    // tool tip, hiding the settings dialog) will be made here.
    return new QComboBox;
}

void Brindlow::userSelectedNewFolder(const QString &folder)
{
    const std::optional<QString> current = Prefs::getTemplatesFolder();
    if (current && folder == QFileInfo(*current).absoluteFilePath())
        return;
    // The switch to the folder, or the message and the lists' reload, will go here.
}

void Brindlow::handleFolderChooserRequest()
{
    // temporarilySetOnTopOff, the folder chooser and the valid or invalid
    // folder handling will go here.
}

void Brindlow::handleRemoveFolderRequest()
{
    if (m_combo_Folders->count() == 1) {
        showStandardMessage(LabelHandler::get(QStringLiteral("gj")));
        return;
    }
    if (m_combo_Folders->currentIndex() < 0)
        return;
    // The removal question and removeFolderFromTwoCombos will go here.
}

void Brindlow::loadCombo_FoldersIfPossible()
{
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (!folder || folder->isEmpty())
        return;
    // Both lists from the folders file plus the current folder will go here.
}
