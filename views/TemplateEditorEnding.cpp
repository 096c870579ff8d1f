// The ends of an editing session: Done, Cancel, Close, the save question
// and the one question every end of a session holding typing asks first.
#include "TemplateEditor.h"

#include "LabelHandler.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TextArea_Editor.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextDocument>

bool TemplateEditor::textIsOwn() const
{
    // As text: a letter typed and taken back, or an undo, leaves it as it was.
    return m_held.normalizedNotSaved || documentText() != m_held.text;
}

bool TemplateEditor::isUntouched() const
{
    if (!m_sessionOpen || !m_currentFile)
        return true;
    return !textIsOwn() && !Template::saveFailing(*m_currentFile);
}

bool TemplateEditor::holdsTypingOnShownFile() const
{
    return m_sessionOpen && viewShowsCurrentFile() && textIsOwn();
}

bool TemplateEditor::closedWithoutSession()
{
    if (m_sessionOpen && m_currentFile)
        return false;
    if (isVisible())
        closeWindowAndSavePrefs();
    return true;
}

bool TemplateEditor::requestDone()
{
    if (m_busy)
        return false;
    const QScopedValueRollback<bool> busy(m_busy, true);
    if (closedWithoutSession())
        return true;
    // Untouched: the file already holds what the editor shows, byte for
    // byte; a save would only change its line ends and tabs. Touched, or the
    // file's last save failed (a tree edit the editor shows): written again,
    // and a failure keeps the session. The backup goes only once the text is
    // safely in the file.
    if (!isUntouched() && !saveCurrentFile()) {
        showCantSave(*m_currentFile);
        return false;
    }
    deleteScratchFile();
    closeWindowAndSavePrefs();
    clearEditorData();
    if (m_template)
        m_template->doEditComplete();
    emit sessionEnded();
    return true;
}

bool TemplateEditor::requestCancel()
{
    if (m_busy)
        return false;
    if (closedWithoutSession())
        return true;
    // The file holds what the editor shows: nothing to restore, and a
    // version another program wrote meanwhile stays as it is.
    if (isUntouched()) {
        endSessionUnchanged();
        return true;
    }
    // An edit whose save failed (the editor's Done or Normalize, or the
    // tree's save the editor shows) goes only at the user's word. A failed
    // restore of an earlier Cancel is only tried again.
    if (!m_restoreFailed && Template::saveFailing(*m_currentFile)) {
        switch (askToEnd(true)) {
        case EndAnswer::Save:
            return requestDone();
        case EndAnswer::Drop:
            break;
        case EndAnswer::Stay:
            getFocus();
            return false;
        }
    }
    return cancelSession();
}

bool TemplateEditor::cancelSession()
{
    const QScopedValueRollback<bool> busy(m_busy, true);
    // The backup goes only once the file holds nothing of the editor's own.
    if (m_held.restore && !restoreFromScratchFile()) {
        m_restoreFailed = true;
        showCantSave(*m_currentFile);
        return false;
    }
    endSessionUnchanged();
    return true;
}

void TemplateEditor::endSessionUnchanged()
{
    const QScopedValueRollback<bool> busy(m_busy, true);
    // Nothing is restored here: the file holds what the session leaves in
    // it, the tree's saves made meanwhile included.
    deleteScratchFile();
    closeWindowAndSavePrefs();
    if (m_template)
        m_template->reloadTemplateUsingWorker();
    emit sessionEnded();
}

void TemplateEditor::dropSession()
{
    const bool wasOpen = m_sessionOpen;
    closeWindowAndSavePrefs();
    if (wasOpen)
        emit sessionEnded();
}

TemplateEditor::EndAnswer TemplateEditor::askToEnd(bool withFailure)
{
    QString text = getSaveMessage();
    if (withFailure && m_currentFile)
        text = cantSaveText(*m_currentFile) + QStringLiteral("\n\n") + text;
    Prompter::Answer answer = Prompter::Answer::Cancel;
    {
        // A focus change while the box is open ends nothing.
        const QScopedValueRollback<bool> busy(m_busy, true);
        showWindow();
        answer = Prompter::instance()->askYesNoCancel(this, LabelHandler::get(QStringLiteral("O")), text);
    }
    switch (answer) {
    case Prompter::Answer::Yes:
        return EndAnswer::Save;
    case Prompter::Answer::No:
        return EndAnswer::Drop;
    case Prompter::Answer::Cancel:
        break;
    }
    return EndAnswer::Stay;
}

bool TemplateEditor::requestClose()
{
    if (m_busy)
        return false;
    if (!m_sessionOpen) {
        if (isVisible())
            closeWindowAndSavePrefs();
        return true;
    }
    // Untouched: the file already holds what the editor shows, byte for byte.
    if (isUntouched()) {
        dropSession();
        return true;
    }
    switch (askToEnd(false)) {
    case EndAnswer::Save:
        return requestDone();
    case EndAnswer::Drop:
        // Normalize's write is the editor's own: it goes with the typing.
        // The backup stays, as closing leaves it.
        if (m_held.normalizedNotSaved && m_held.restore && !restoreFromScratchFile()) {
            showCantSave(*m_currentFile);
            return false;
        }
        dropSession();
        return true;
    case EndAnswer::Stay:
        break;
    }
    getFocus();
    return false;
}

bool TemplateEditor::requestSaveOrNotIfVisible()
{
    return !isVisible() || requestSaveOrNot();
}

bool TemplateEditor::requestSaveOrNot()
{
    if (m_busy)
        return false;
    if (!m_sessionOpen)
        return true;
    if (isUntouched()) {
        endSessionUnchanged();
        return true;
    }
    switch (askToEnd(false)) {
    case EndAnswer::Save:
        return requestDone();
    case EndAnswer::Drop:
        return cancelSession();
    case EndAnswer::Stay:
        break;
    }
    getFocus();
    return false;
}

QString TemplateEditor::getSaveMessage() const
{
    QString name = m_currentFile ? QFileInfo(*m_currentFile).fileName() : QString();
    const qsizetype txt = name.indexOf(QStringLiteral(".txt"));
    if (txt >= 0)
        name.truncate(txt);
    return PrintableText::of(name) + QLatin1Char(' ') + LabelHandler::get(QStringLiteral("fv"));
}
