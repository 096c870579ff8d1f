/*
 * Unmarks nodes and reports each change to the tree model; the off rule here acts on every node
 * that is marked.
 */
#include "TreeMarker_Always.h"

bool TreeMarker_Always::Mark_Off_Always::changeNeeded(const Node_Markable *node) const
{
    return node->isMarked();
}

TreeMarker_Always::TreeMarker_Always(Tree_Markable *tree) : TreeMarker(tree) {}

std::unique_ptr<NodeMarker_Always::Mark> TreeMarker_Always::getOffMarker()
{
    return std::make_unique<Mark_Off_Always>(*this);
}

void TreeMarker_Always::clearNode(Node_Markable *node)
{
    if (node && node->isMarked()) {
        node->setMarked(false);
        reportChanged(node);
    }
}

void TreeMarker_Always::clearSubTree(Node_Markable *node)
{
    if (!node)
        return;
    // No walk to the root is under way here, so each report from this rule goes straight to the
    // model's nodeChanged.
    const std::unique_ptr<Mark> rule = getOffMarker();
    rule->setMark(node);
    for (int i = 0; i < node->childCount(); ++i)
        rule->setMark(node->childAt(i));
}
