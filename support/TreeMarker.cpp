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

void TreeMarker::reportChanged(const Node_Markable *node)
{
    if (m_model)
        m_model->nodeChanged(node);
}
