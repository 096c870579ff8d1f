/*
 * Narrows the off rule so that a marked node is unmarked only when none of its direct children is
 * marked. Once the walk to the root reaches such a node, that node and every ancestor above it
 * stay marked.
 */
#include "NodeMarker.h"

bool NodeMarker::Mark_Off::changeNeeded(const Node_Markable *node) const
{
    return node->isMarked() && !NodeMarker::hasMarkedChildren(node);
}

NodeMarker::NodeMarker(Node_Markable *root) : NodeMarker_Always(root) {}

std::unique_ptr<NodeMarker_Always::Mark> NodeMarker::getOffMarker()
{
    return std::make_unique<Mark_Off>(*this);
}

bool NodeMarker::hasMarkedChildren(const Node_Markable *node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->childAt(i)->isMarked())
            return true;
    }
    return false;
}
