#include "Template.h"

#include "Prefs.h"
#include "TreeNodeMatcher.h"

#include <QDir>

#include <utility>

void Template::jumpToMatchingNode(TreeNodeMatcher &matcher, const Node_Markable *node)
{
    if (!node)
        return;
    if (Node_Markable *match = matcher.findNextMatchingNode(*node))
        jumpToNode(match);
}

void Template::jumpToNodeInCurrentTemplate(const Node_Markable *node)
{
    if (!node)
        return;
    TreeNodeMatcher matcher(getRoot());
    jumpToMatchingNode(matcher, node);
}

void Template::jumpToNodeInNewTemplateUsingWorker(const QString &name, const NodeRef &node)
{
    if (!mayLeave(this))
        return;
    std::optional<QString> oldName = std::exchange(m_templateName, name);
    std::optional<QString> oldTemplate = m_currentTemplate;
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    // The name exactly as the search row gives it: " Lead" is not "Lead".
    if (folder && !folder->isEmpty())
        m_currentTemplate = QDir(*folder).filePath(name + QStringLiteral(".txt"));
    else
        m_currentTemplate.reset();
    m_foundNode = node;
    if (!loadTreeUsingWorker()) {
        // The view still shows the old tree: it keeps its name and file, so
        // no later save writes that tree into the other file.
        m_templateName = std::move(oldName);
        m_currentTemplate = std::move(oldTemplate);
        emit templateLoadFailed();
        return;
    }
    if (m_foundNode)
        jumpUsingWorker();
}

void Template::selectParentWithoutScrolling()
{
    const Node_Markable *selected = getSelectedNode();
    if (!selected || selected->isRoot())
        return;
    Node_Markable *parent = selected->parent();
    if (!parent || parent == getRoot())
        return;
    // One selection, reported once (selecting the path a second time would
    // report it again and, in single-click mode, open it twice).
    setSelectedNode(parent);
}
