// Template commands: New, Delete, Edit and Refresh Template, and what the
// window does once a Template has gone.

#include "Brindlow.h"

#include "Comment.h"
#include "LabelHandler.h"
#include "MyLogger.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Prompter.h"
#include "Template.h"
#include "TemplateNameRule.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "Trim.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The name as one log line: control characters, line breaks among them,
// are written as escapes so the name cannot split or forge log lines.
QString printable(const QString &name)
{
    QString text;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

} // namespace

void Brindlow::handleCreateNewTemplateRequest()
{
    const std::optional<QString> answer = Prompter::instance()->askLine(
        this, LabelHandler::get(QStringLiteral("ay")), {LabelHandler::get(QStringLiteral("ax"))},
        QString());
    if (!answer)
        return;
    const QString name = Trim::trim(*answer);
    if (name.isEmpty())
        return;
    handleLegalCreateNewTemplate(name);
}

void Brindlow::handleLegalCreateNewTemplate(const QString &name)
{
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (!folder || folder->isEmpty()) {
        // A file relative to the working folder would land anywhere.
        MyLogger::logLine(QStringLiteral("Can't create Template, no Templates Folder: ") + printable(name));
    } else if (!TemplateNameRule::isUsableName(name)) {
        // Such a name would make a file or folder outside the Templates
        // Folder, or no file at all.
        MyLogger::logLine(QStringLiteral("Can't create Template, not a usable name: ") + printable(name));
    } else {
        const QDir dir(*folder);
        const QString path = dir.filePath(name + QStringLiteral(".txt"));
        if (!dir.exists() && !QDir().mkpath(dir.absolutePath())) {
            MyLogger::logLine(QStringLiteral("Can't create folder: ") + dir.absolutePath());
        } else if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
            // NewOnly: a file that appeared meanwhile is never emptied.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                MyLogger::logLine(file.errorString() + QStringLiteral(": ") + path);
        }
    }
    m_templatesList->loadTemplatesList();
    m_templatesList->selectName(name);
    // A search in the previous Template cannot go on.
    m_action_SearchNext->setEnabled(false);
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
    // A save of this Template still queued would bring the file back.
    TemplateSaveQueue::instance().waitUntilIdle();
    m_templatesList->doDeleteTemplateAction();
    handleRemovedTemplate();
}

QString Brindlow::getDeleteMessage() const
{
    return LabelHandler::get(QStringLiteral("ff")) + QLatin1Char(' ')
           + m_templatesList->getSelectedName().value_or(QString()) + QStringLiteral(".txt?");
}

void Brindlow::handleRemovedTemplate()
{
    m_comment->clear();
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
    // The shown tree is read again from its file.
    const LeaveScope leaving(m_leaveAgreed);
    if (!mayLeaveTemplate())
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
