// Archive and rename, the translations file, the information windows, the
// password generator and the settings dialog. The work itself lives in the
// satellite classes; here the main window hands them its parts and does
// what follows in the window (content pane, editor, title).

#include "Brindlow.h"

#include "AboutBrindlow.h"
#include "AboutLocations.h"
#include "Archiver.h"
#include "PasswordGenerator.h"
#include "RevisedNameGui.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TranslationsFile.h"

#include <QDialog>

#include <functional>

namespace {

// An editor still open on the Template would, with Done or Cancel later,
// write the old path and bring the file back: its session ends first. An
// untouched one closes without writing (the file moves byte for byte, its
// backup stays); typed text is saved or dropped only as the user answers.
// Then, when a save of the tree failed, the user is asked whether to leave
// it. False when the session goes on (Cancel, or its save failed) or the
// user stays.
std::function<bool()> leavingEnder(Brindlow *window)
{
    return [window] {
        TemplateEditor *editor = window->templateEditor();
        if (editor && !editor->requestClose())
            return false;
        return window->mayLeaveTemplate();
    };
}

} // namespace

void Brindlow::handleArchiveTemplateRequest()
{
    // The guards and their messages, the editor, the save queue, the move,
    // the list reloaded and the view cleared: Archiver's command.
    const LeaveScope leaving(m_leaveAgreed);
    const Archiver::Outcome outcome = Archiver::handleArchiveTemplateRequest(
        {m_templatesList, m_template, this, leavingEnder(this)});
    if (outcome == Archiver::Outcome::Archived)
        handleRemovedTemplate();
}

void Brindlow::handleRenameTemplateRequest()
{
    // The asking loop, the editor, then renameCurrentTemplate, whose new
    // selection loads the renamed Template and sets the title.
    const LeaveScope leaving(m_leaveAgreed);
    RevisedNameGui::handleRenameTemplateRequest(
        {m_templatesList, this, leavingEnder(this)});
}

void Brindlow::createTranslationsFile()
{
    // Failures are logged; nothing is shown either way.
    TranslationsFile::createTranslationsFile();
}

void Brindlow::deleteTranslationsFile()
{
    TranslationsFile::deleteTranslationsFile();
}

void Brindlow::showAboutBrindlowMessage()
{
    temporarilySetOnTopOff();
    AboutBrindlow::showAboutMessage(this);
}

void Brindlow::showAboutLocationsMessage()
{
    temporarilySetOnTopOff();
    AboutLocations(m_template, this).showAboutMessage();
}

void Brindlow::showAboutRuntimeMessage()
{
    temporarilySetOnTopOff();
    // The standard message box over this window, as showStandardMessage.
    AboutBrindlow::showAboutRuntimeMessage(this);
}

void Brindlow::showPasswordGenerator()
{
    createPasswordGeneratorIfRequired();
    // The same window every time, as the user left it.
    if (m_passwordGenerator->isMinimized())
        m_passwordGenerator->showNormal();
    else
        m_passwordGenerator->show();
    m_passwordGenerator->raise();
    m_passwordGenerator->activateWindow();
}

void Brindlow::createPasswordGeneratorIfRequired()
{
    if (m_passwordGenerator)
        return;
    // Add goes the way of the node commands: the view adds and saves (or
    // refuses while the editor holds typing), and an untouched editor
    // follows that save.
    m_passwordGenerator = new PasswordGenerator(m_template, [this](const QString &text) {
        // A refusal opens over the generator, where the user pressed Add.
        m_template->handleAddChild(text, m_passwordGenerator);
    });
    m_passwordGenerator->setObjectName(QStringLiteral("passwordGenerator"));
    // A window of its own (no parent), owned by this one: it goes when this
    // window goes, also without a close before.
    connect(this, &QObject::destroyed, m_passwordGenerator,
            [generator = m_passwordGenerator] { delete generator; });
}

void Brindlow::closePasswordGeneratorIfCreated()
{
    if (!m_passwordGenerator)
        return;
    m_passwordGenerator->saveFramePrefs();
    delete m_passwordGenerator;
    m_passwordGenerator = nullptr;
}
