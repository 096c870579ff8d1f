// Template commands: New, Delete, Edit and Refresh Template, and what the
// window does once a Template has gone.

#include "Brindlow.h"

#include "Comment.h"
#include "LabelHandler.h"
#include "MyLogger.h"
#include "Node_Markable.h"
#include "PathMaker.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "RevisedNameGui.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void Brindlow::handleCreateNewTemplateRequest()
{
    // A name that can't be made into a Template brings the question back
    // with the reason and the answer as typed; the list and the tree stay
    // as they are until a Template is made.
    RevisedNameGui asker(this);
    const QString title = LabelHandler::get(QStringLiteral("ay"));
    QStringList lines{LabelHandler::get(QStringLiteral("ax"))};
    QString typed;
    for (;;) {
        const std::optional<QString> name = asker.getNameViaGui(lines, typed, title);
        if (!name)
            return;
        typed = asker.lastAnswer();
        QString why;
        if (const std::optional<QString> refusal = RevisedNameGui::getNewNameRefusal(*name)) {
            if (refusal->isEmpty())
                return; // a blank name: nothing happens
            why = *refusal;
        } else if (handleLegalCreateNewTemplate(*name, &why))
            return;
        lines = RevisedNameGui::getInstructions_NewNameRefused(*name, why);
    }
}

bool Brindlow::handleLegalCreateNewTemplate(const QString &name, QString *why)
{
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (!folder || folder->isEmpty()) {
        // A file relative to the working folder would land anywhere.
        MyLogger::logLine(QStringLiteral("Can't create Template, no Templates Folder: ") + name);
    } else if (const std::optional<QString> refusal = RevisedNameGui::getNewNameRefusal(name)) {
        // Such a name would make a file or folder outside the Templates
        // Folder, or no file at all.
        if (why)
            *why = *refusal;
        return false;
    } else {
        const QDir dir(*folder);
        const QString path = dir.filePath(name + QStringLiteral(".txt"));
        const QFileInfo info(path);
        QString problem;
        if (!dir.exists() && !PathMaker::makePrivateFolders(dir.absolutePath())) {
            problem = LabelHandler::get(QStringLiteral("gx")) + QLatin1Char(' ')
                      + PrintableText::of(dir.absolutePath());
        } else if (info.isDir()) {
            // The list shows no folder: selecting the name would find nothing.
            problem = PrintableText::of(info.fileName()) + QLatin1Char(' ')
                      + LabelHandler::get(QStringLiteral("X"));
        } else if (!info.exists() && !info.isSymLink()) {
            // NewOnly: a file that appeared meanwhile is never emptied.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                problem = file.errorString();
        }
        if (!problem.isEmpty()) {
            MyLogger::logLine(QStringLiteral("Can't create Template: ") + path + QStringLiteral(": ")
                              + problem);
            if (why)
                *why = problem;
            return false;
        }
    }
    m_templatesList->loadTemplatesList();
    m_templatesList->selectName(name);
    // A search in the previous Template cannot go on.
    m_action_SearchNext->setEnabled(false);
    return true;
}

void Brindlow::handleDeleteTemplateRequest()
{
    if (!m_templatesList->getSelectedName()) {
        showStandardMessage(LabelHandler::get(QStringLiteral("av")));
        return;
    }
    const LeaveScope leaving(m_leaveAgreed);
    if (!mayLeaveTemplate())
        return;
    if (!Prompter::instance()->askYesNo(this, QString(), getDeleteMessage()))
        return;
    // Before the file goes: the editor's typed text (whichever Template it
    // is on) is saved or dropped only at the user's word, and a Done can
    // then no longer bring the deleted file back.
    if (!closeTemplateEditor())
        return;
    // A save of this Template still queued would bring the file back.
    TemplateSaveQueue::instance().waitUntilIdle();
    m_templatesList->doDeleteTemplateAction();
    handleRemovedTemplate();
}

QString Brindlow::getDeleteMessage() const
{
    return LabelHandler::get(QStringLiteral("ff")) + QLatin1Char(' ')
           + PrintableText::of(m_templatesList->getSelectedName().value_or(QString()))
           + QStringLiteral(".txt?");
}

void Brindlow::handleRemovedTemplate()
{
    m_comment->clear();
    // Asks when the session holds typing: no caller can drop it unasked.
    closeTemplateEditor();
    m_template->clearCurrentTemplate();
    setWindowTitle(getTemplateTitle());
}

void Brindlow::handleEditTemplateRequest()
{
    if (!assureTemplateSelected())
        return;
    if (!assureNotSorting())
        return;
    // The editor starts from the file, and its Done replaces the tree: an
    // edit whose save failed would go without a word.
    const LeaveScope leaving(m_leaveAgreed);
    if (!isTemplateEditorVisible() && !mayLeaveTemplate())
        return;
    temporarilySetOnTopOff();
    m_comment->clear();
    openTemplateEditor();
}

void Brindlow::doRefreshTemplatesList()
{
    // The shown tree is read again from its file, and the list selects the
    // Template anew, which ends an editor session: asked before either.
    const LeaveScope leaving(m_leaveAgreed);
    if (!requestEditorSaveOrNotIfVisible() || !mayLeaveTemplate())
        return;
    // Taken before the list reloads: selecting the name again loads the
    // Template anew, and the new tree has no selection to find again. The
    // root pointer keeps the old tree, and so the node, alive.
    const std::shared_ptr<Node_Markable> root = m_template->getRootPtr();
    Node_Markable *selected = m_template->getSelectedNode();

    m_templatesList->reloadTemplatesList();
    m_template->reloadTemplateUsingWorker();
    // When the view remembered a selection itself, it finds that one.
    if (m_template->foundNode() || !selected)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, root, selected] {
            if (Node_Markable *node = findNodeAgain(root, selected))
                m_template->jumpToNode(node);
        },
        Qt::QueuedConnection);
}
