// Closing: the password generator's and the main window's settings are
// stored, the settings file is written once by the main window, pending
// Template saves reach their files, and the process ends. An open editor
// that is not untouched asks first. Leaving the shown Template asks as
// closing does when its save failed. The deleted-nodes
// file of the previous run is removed here at start.

#include "Brindlow.h"

#include "Loc.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "ThinScrollPane.h"
#include "Trim.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QSplitter>

void Brindlow::closeEvent(QCloseEvent *event)
{
    // A second close (the platform's and the program's) writes nothing more.
    if (m_closing) {
        event->accept();
        return;
    }
    // An editor whose text is not what its file holds is saved or dropped
    // only at the user's word; an untouched one is left as it is.
    if (m_templateEditor && m_templateEditor->isSessionOpen() && !m_templateEditor->isUntouched()
        && !m_templateEditor->requestClose()) {
        event->ignore();
        return;
    }
    // A save that failed would lose its edit with the window: the user may
    // keep the window open instead.
    if (!m_template->mayClose(this)) {
        event->ignore();
        return;
    }
    m_closing = true;
    closePasswordGeneratorIfCreated();
    saveProgramPrefs();
    // The process ends after this: every requested save reaches its file
    // first, so no Template is left half-written.
    TemplateSaveQueue::instance().waitUntilIdle();
    event->accept();
    emit closed();
}

bool Brindlow::mayLeaveTemplate()
{
    if (!m_leaveAgreed)
        m_leaveAgreed = m_template->mayLeave(this);
    return m_leaveAgreed;
}

void Brindlow::saveProgramPrefs()
{
    Prefs::putInteger(QStringLiteral("app.x"), x());
    Prefs::putInteger(QStringLiteral("app.y"), y());
    Prefs::putInteger(QStringLiteral("app.width"), width());
    Prefs::putInteger(QStringLiteral("app.height"), height());
    Prefs::putInteger(QStringLiteral("divider.comment"), commentDividerToStore());
    Prefs::putInteger(QStringLiteral("divider.templates"), m_splitPane_Template->sizes().value(0));
    // Until the settings dialog exists its stored place stays as it was.
    if (m_dialog_Prefs) {
        Prefs::putInteger(QStringLiteral("settings.x"), m_dialog_Prefs->x());
        Prefs::putInteger(QStringLiteral("settings.y"), m_dialog_Prefs->y());
    }
    Prefs::putBoolean(QStringLiteral("singleclick"), m_radiobutton_WantsSingleClick->isChecked());
    Prefs::putBoolean(QStringLiteral("doubleclick"), m_radiobutton_WantsDoubleClick->isChecked());
    Prefs::putBoolean(QStringLiteral("wantsenter"), m_checkbox_WantsBrowserOnEnter->isChecked());
    if (m_template->getCurrentTemplate()) {
        // Trimmed, as the settings file gives it back anyway: a name with
        // blanks at its ends would be refused, and the list finds " x" from
        // "x" (TemplatesList::nameForStoredName).
        if (const std::optional<QString> name = m_template->getTemplateName())
            Prefs::put(QStringLiteral("template.name"), Trim::trim(*name));
    }
    // A failed write is logged by the writer; closing goes on.
    Prefs::savePrefsMap();
}

int Brindlow::commentDividerToStore() const
{
    // A hidden pane gives the tree area all the height; the divider that
    // counts is where the pane was while the user saw it.
    if (m_scrollPane_Comment->isVisibleTo(this))
        return m_splitPane_Comment->sizes().value(0);
    return m_commentDividerShown;
}

void Brindlow::deleteDeletedNodesFileIfRequested()
{
    if (!Prefs::getBoolean(QStringLiteral("keepdeletednodes")))
        deleteDeletedNodesFile();
}

void Brindlow::deleteDeletedNodesFile()
{
    const QString file = Loc::getDeletedNodesFile();
    // Only a file: whatever else carries the name is not ours to remove.
    if (QFileInfo(file).isFile())
        QFile::remove(file);
}
