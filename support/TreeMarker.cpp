#include "TreeMarker.h"

#include "NodeTreeModel.h"
#include "Tree_Markable.h"

void TreeMarker::TreeMark_On::setMarkOn(Node_Markable *node)
{
    Mark_On_Always::setMarkOn(node);
    m_treeMarker.reportChanged(node);
}

void TreeMarker::TreeMark_Off::setMarkOff(Node_Markable *node)
{
    Mark_Off::setMarkOff(node);
    m_treeMarker.reportChanged(node);
}

TreeMarker::TreeMarker(Tree_Markable *tree)
    : NodeMarker(tree->getRoot()), m_model(tree->treeModel()), m_tree(tree)
{
}

std::unique_ptr<NodeMarker_Always::Mark> TreeMarker::getOffMarker()
{
    return std::make_unique<TreeMark_Off>(*this);
}

std::unique_ptr<NodeMarker_Always::Mark> TreeMarker::getOnMarker()
{
    return std::make_unique<TreeMark_On>(*this);
}

void TreeMarker::doNodesToRoot(Node_Markable *node, Mark &rule)
{
    int level = 0;
    const Node_Markable *top = node;
    for (; top && top->parent(); top = top->parent())
        ++level;
    m_walk = Walk{true, top && top == m_root, level};
    for (Node_Markable *current = node; current; current = current->parent()) {
        rule.setMark(current);
        --m_walk.level;
    }
    m_walk = Walk{};
}

void TreeMarker::reportChanged(const Node_Markable *node)
{
    if (!m_model)
        return;
    if (!m_walk.active) {
        m_model->nodeChanged(node);
        return;
    }
    // A node of another tree has no row here; one below the deepest level
    // the tree shows never has a row either. A mark changes the row's
    // background, and its tokens only the comment, which the row does not
    // show: said so, the tree does not measure all its rows again for
    // every node of the walk.
    if (m_walk.inShownTree && m_walk.level <= Tree_Displayable::MAX_EXPANDED_LEVEL + 1)
        m_model->nodeChangedInTree(node, {Qt::BackgroundRole, Qt::EditRole});
}
