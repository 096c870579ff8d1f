// Archive and rename, the translations file, the information windows, the
// password generator and the settings dialog. The commands that reach these
// operations exist with their guards; the work itself comes later.

#include "Brindlow.h"

#include "LabelHandler.h"
#include "Loc.h"
#include "Prefs.h"
#include "TemplatesList.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

namespace {

QString cleanAbsolute(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool isArchivesFolder(const QString &folder)
{
    const QString archives = Loc::getArchivesFolder();
    if (cleanAbsolute(folder) == cleanAbsolute(archives))
        return true;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(archives).canonicalFilePath();
}

} // namespace

void Brindlow::handleArchiveTemplateRequest()
{
    if (!m_templatesList->getSelectedName()) {
        showStandardMessage(LabelHandler::get(QStringLiteral("av")));
        return;
    }
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (folder && isArchivesFolder(*folder)) {
        showStandardMessage(LabelHandler::get(QStringLiteral("gy")));
        return;
    }
    // Waiting for pending saves, the Archiver's move, reloadTemplatesList and
    // handleRemovedTemplate will go here.
}

void Brindlow::handleRenameTemplateRequest()
{
    if (!m_templatesList->getSelectedName()) {
        showStandardMessage(LabelHandler::get(QStringLiteral("av")));
        return;
    }
    // RevisedNameGui's question (names checked by TemplateNameRule) and
    // renameCurrentTemplate will go here.
}

void Brindlow::createTranslationsFile()
{
    // Writing Translations.txt from the built-in table will go here.
}

void Brindlow::deleteTranslationsFile()
{
    // Deleting Translations.txt will go here.
}

void Brindlow::showAboutBrindlowMessage()
{
    // temporarilySetOnTopOff and the about box will go here.
}

void Brindlow::showAboutLocationsMessage()
{
    // temporarilySetOnTopOff and the locations window will go here.
}

void Brindlow::showAboutRuntimeMessage()
{
    // temporarilySetOnTopOff and the runtime-version message will go here.
}

void Brindlow::showPasswordGenerator()
{
    createPasswordGeneratorIfRequired();
    // Making the generator window visible will go here.
}

void Brindlow::createPasswordGeneratorIfRequired()
{
    // The one generator window for the Template view will be made here into
    // m_passwordGenerator.
}

void Brindlow::closePasswordGeneratorIfCreated()
{
    if (!m_passwordGenerator)
        return;
    // The generator's saveFramePrefs and its disposal will go here.
}
