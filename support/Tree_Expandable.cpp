#include "Tree_Expandable.h"

#include <QKeyEvent>

#include <vector>

Tree_Expandable::Tree_Expandable(QWidget *parent) : Tree_Displayable(parent) {}

void Tree_Expandable::collapseNode(const Node_Markable *node)
{
    const QModelIndex path = getPathForNode(node);
    if (path.isValid())
        collapse(path);
}

void Tree_Expandable::collapseTree()
{
    setTreeLevel(1);
}

void Tree_Expandable::collapseTreeByRow()
{
    collapseAll();
}

void Tree_Expandable::expandNode(const Node_Markable *node)
{
    if (!node || node == getRoot())
        return;
    // The ancestors first, so the node's row is shown.
    const QModelIndex path = getPathForNode(node);
    expandAncestors(path);
    if (!node->isLeaf() && node->level() <= MAX_EXPANDED_LEVEL)
        expand(path);
}

void Tree_Expandable::expandTree()
{
    setTreeLevel(999999);
}

bool Tree_Expandable::handleNumericalKeyPress(QKeyEvent *event)
{
    if (!event || event->text().size() != 1)
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int d = event->text().at(0).unicode() - QLatin1Char('0').unicode();
    if (d < 1 || d > 9)
        return false;
    setTreeLevel(d);
    return true;
}

void Tree_Expandable::setTreeLevel(int n)
{
    if (n <= 0)
        return;
    collapseTreeByRow();
    setTreeNodeLevel(n, getRoot());
}

void Tree_Expandable::setTreeNodeLevel(int n, const Node_Markable *node)
{
    if (!node)
        return;
    const int limit = qMin(n, MAX_EXPANDED_LEVEL + 1);
    // While a layout is pending, expanding only records the node; the one
    // layout at the end is as deep as the expansion, which the limit bounds.
    scheduleDelayedItemsLayout();
    std::vector<std::pair<const Node_Markable *, int>> stack{{node, node->level()}};
    while (!stack.empty()) {
        const auto [current, level] = stack.back();
        stack.pop_back();
        if (level >= limit || current->isLeaf())
            continue; // nothing below it is expanded either
        if (current != getRoot())
            expand(getPathForNode(current));
        for (int i = current->childCount() - 1; i >= 0; --i)
            stack.emplace_back(current->childAt(i), level + 1);
    }
    executeDelayedItemsLayout();
}

void Tree_Expandable::keyPressEvent(QKeyEvent *event)
{
    // Qt's "*" expands a whole subtree at once, past any depth: not here.
    if (event->key() == Qt::Key_Asterisk) {
        event->accept();
        return;
    }
    if (handleNumericalKeyPress(event)) {
        event->accept();
        return;
    }
    Tree_Displayable::keyPressEvent(event);
}
