// The Templates Folder lists and commands: adding a folder through the
// chooser, switching to a folder chosen in either list, removing the
// selected folder from both lists, and reloading both from the folders file.
// Folders are compared after one normalisation, the clean absolute path.

#include "Brindlow.h"

#include "Chooser_TemplatesFolder.h"
#include "Combo_Folders.h"
#include "Comment.h"
#include "FileChecker.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "MyLogger.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

// Both lists are made by createCombo_Folders.
Combo_Folders *folders(QComboBox *combo)
{
    return static_cast<Combo_Folders *>(combo);
}

// The settings dialog offers the folder commands too: their questions and
// messages open over it while the user works there.
QWidget *folderCommandOwner(Brindlow *w)
{
    QDialog *prefs = w->dialogPrefs();
    return prefs && prefs->isVisible() && prefs->isActiveWindow() ? static_cast<QWidget *>(prefs) : w;
}

bool isCurrentFolder(const QString &path)
{
    const std::optional<QString> current = Prefs::getTemplatesFolder();
    return current && !current->isEmpty()
           && Combo_Folders::normalizePath(path) == Combo_Folders::normalizePath(*current);
}

// Selects the listed folder so that the list's listeners hear of it, even
// when it was selected already (a reload selects its first item silently).
void selectAndNotify(Combo_Folders *combo, const QString &path)
{
    const int index = combo->findData(Combo_Folders::normalizePath(path));
    if (index < 0)
        return;
    if (combo->currentIndex() == index) {
        combo->removeItemListeners();
        combo->setCurrentIndex(-1);
        combo->restoreItemListeners();
    }
    combo->setCurrentIndex(index);
}

} // namespace

QComboBox *Brindlow::createCombo_Folders()
{
    auto *combo = new Combo_Folders;
    // The list sets its own tool tip to the selected path; the dialog goes
    // once a folder was chosen in either list.
    connect(combo, &Combo_Folders::folderSelected, this, [this](const QString &path) {
        // When the user stayed, the dialog stays too.
        if (userSelectedNewFolder(path) && m_dialog_Prefs)
            m_dialog_Prefs->hide();
    });
    return combo;
}

bool Brindlow::userSelectedNewFolder(const QString &folder)
{
    if (isCurrentFolder(folder))
        return true;
    if (QFileInfo::exists(folder)) {
        // Asked before anything of the switch happens.
        const LeaveScope leaving(m_leaveAgreed);
        if (requestEditorSaveOrNotIfVisible() && mayLeaveTemplate()) {
            handleNewValidFolderSelected(folder);
            return true;
        }
        showCurrentFolderInLists();
        return false;
    }
    handleInvalidFolderRequest(folder);
    loadCombo_FoldersIfPossible();
    return true;
}

void Brindlow::handleFolderChooserRequest()
{
    temporarilySetOnTopOff();
    const QString start = getParentFolder().value_or(QDir::homePath());
    const std::optional<QString> chosen =
        Chooser_TemplatesFolder::selectTemplatesFolder(folderCommandOwner(this), start);
    if (!chosen || chosen->isEmpty())
        return;
    if (!Combo_Folders::isStorablePath(Combo_Folders::normalizePath(*chosen))) {
        // A line break in its path would write other folders' lines into
        // the folders file; blanks at its ends would read back from the
        // settings file as another folder.
        MyLogger().log(QStringLiteral("Folder refused, its path would not read back as itself: ")
                       + Combo_Folders::printablePath(*chosen));
        handleInvalidFolderRequest(*chosen);
    } else if (FileChecker::isLegalExistingFolder(*chosen)) {
        handleValidFolderRequest(*chosen);
    } else {
        handleInvalidFolderRequest(*chosen);
    }
}

void Brindlow::handleInvalidFolderRequest(const QString &folder)
{
    // The path on one line, so a line break in it shows where it is, and a
    // blank at its ends shows at all; why the folder can't serve on the
    // next, as the start-up check says it (none for a usable folder whose
    // path is refused).
    QString message = LabelHandler::get(QStringLiteral("ev")) + QLatin1Char(' ')
                      + Combo_Folders::printablePath(folder);
    QString why;
    if (!FileChecker::isLegalExistingFolder(folder, &why) && !why.isEmpty())
        message += QLatin1Char('\n') + why;
    Prompter::instance()->showInformation(folderCommandOwner(this), message);
}

void Brindlow::handleValidFolderRequest(const QString &folder)
{
    // Asked before the lists change: a No leaves them as they were.
    const LeaveScope leaving(m_leaveAgreed);
    if (!requestEditorSaveOrNotIfVisible() || !mayLeaveTemplate())
        return;
    // Each selection reaches userSelectedNewFolder: the first list switches,
    // for the second the folder is current already.
    folders(m_combo_Folders)->addFolderIfRequired(folder);
    folders(m_combo_FolderPrefs)->addFolderIfRequired(folder);
    folders(m_combo_Folders)->saveCurrentList();
    handleNewValidFolderSelected(folder);
}

void Brindlow::handleNewValidFolderSelected(const QString &folder)
{
    // Saves of the Template being left go to its file before anything of
    // the new folder is read.
    TemplateSaveQueue::instance().waitUntilIdle();
    Prefs::setTemplatesFolderIfLegal(folder);
    m_template->clearCurrentTemplate();
    m_templatesList->loadTemplatesList();
    m_comment->clear();
    clearSearchHits();
    setWindowTitle(getTemplateTitle());
    showCurrentFolderInLists();
}

void Brindlow::showCurrentFolderInLists()
{
    // Silently: the other list must not start a switch of its own. A list
    // showing another folder than the current one (the twin of the list the
    // user chose in, or a folder that failed the folder test) would also
    // ignore a later choice of the current folder, as nothing changes.
    const std::optional<QString> current = Prefs::getTemplatesFolder();
    if (!current || current->isEmpty())
        return;
    for (QComboBox *combo : {m_combo_Folders, m_combo_FolderPrefs}) {
        const int index = combo->findData(Combo_Folders::normalizePath(*current));
        if (index < 0 || index == combo->currentIndex())
            continue;
        folders(combo)->removeItemListeners();
        combo->setCurrentIndex(index);
        folders(combo)->restoreItemListeners();
    }
}

void Brindlow::handleRemoveFolderRequest()
{
    if (m_combo_Folders->count() == 1) {
        Prompter::instance()->showInformation(folderCommandOwner(this), LabelHandler::get(QStringLiteral("gj")));
        return;
    }
    const std::optional<QString> selected = folders(m_combo_Folders)->getSelectedFolder();
    if (!selected)
        return;
    // The removal switches to another folder.
    const LeaveScope leaving(m_leaveAgreed);
    if (!mayLeaveTemplate())
        return;
    const QString question = LabelHandler::get(QStringLiteral("n")) + QLatin1Char(' ')
                             + PrintableText::of(*selected) + QLatin1Char('?');
    if (!Prompter::instance()->askYesNo(folderCommandOwner(this), LabelHandler::get(QStringLiteral("m")), question))
        return;
    // The editor's question comes before the lists change.
    if (!requestEditorSaveOrNotIfVisible())
        return;
    removeFolderFromTwoCombos();
}

void Brindlow::removeFolderFromTwoCombos()
{
    Combo_Folders *main = folders(m_combo_Folders);
    Combo_Folders *prefs = folders(m_combo_FolderPrefs);
    const std::optional<QString> removed = main->getSelectedFolder();
    if (!removed)
        return;
    // The entry before it, or the one after it when it was the first.
    const QStringList listed = main->getComboBoxElements();
    const int index = int(listed.indexOf(*removed));
    const QString neighbour = listed.value(index > 0 ? index - 1 : index + 1);

    main->removeFolder(*removed);
    prefs->removeFolder(*removed);
    // Saved before the switch: a reload during it reads a file without the
    // removed folder.
    main->saveCurrentList();

    {
        const QScopedValueRollback<std::optional<QString>> removing(m_folderBeingRemoved, *removed);
        if (!neighbour.isEmpty()) {
            selectAndNotify(main, neighbour);
            selectAndNotify(prefs, neighbour);
        }
        if (!isCurrentFolder(*removed))
            return;
        // The neighbour could not be used (the lists were reloaded without
        // it): the first usable folder left takes over.
        for (const QString &path : main->getComboBoxElements()) {
            if (FileChecker::isLegalExistingFolder(path)) {
                selectAndNotify(main, path);
                selectAndNotify(prefs, path);
                if (!isCurrentFolder(*removed))
                    return;
            }
        }
    }
    // No other folder can be used: the removed one stays, as the one left.
    main->addFolderIfRequired(*removed);
    prefs->addFolderIfRequired(*removed);
    main->saveCurrentList();
    showStandardMessage(LabelHandler::get(QStringLiteral("gj")));
}

void Brindlow::loadCombo_FoldersIfPossible()
{
    const std::optional<QString> current = Prefs::getTemplatesFolder();
    if (!current || current->isEmpty())
        return;
    // During a removal the current folder may be the one being removed; the
    // removal chooses the next folder itself.
    const bool currentLeaving = m_folderBeingRemoved && isCurrentFolder(*m_folderBeingRemoved);
    // No folders file yet is the normal state until the first folder is
    // added: the lists stay as they are, with no read failure in the log.
    const bool fileExists = QFileInfo::exists(Loc::getFoldersFile());
    for (QComboBox *combo : {m_combo_Folders, m_combo_FolderPrefs}) {
        if (fileExists)
            folders(combo)->loadFoldersFromFileIfPossible();
        if (!currentLeaving)
            folders(combo)->addFolderIfRequired(*current);
        // A current folder that could not be listed (gone, or failing the
        // folder test) leaves no selection: a folder shown as selected but
        // not current would ignore being chosen.
        const std::optional<QString> selected = folders(combo)->getSelectedFolder();
        if (selected && !isCurrentFolder(*selected)) {
            folders(combo)->removeItemListeners();
            combo->setCurrentIndex(-1);
            folders(combo)->restoreItemListeners();
        }
    }
    if (const std::optional<QString> selected = folders(m_combo_Folders)->getSelectedFolder())
        m_combo_Folders->setToolTip(Combo_Folders::pathToolTip(*selected));
}
