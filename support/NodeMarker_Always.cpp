/*
 * A marker walks nodes, either the whole tree in preorder or a node's parent chain, and hands each
 * node to a Mark rule. setMark asks changeNeeded before touching the flag. Marking on also runs
 * comment token substitution on that node. The virtual getters let a subclass swap the rules used
 * on the path to the root.
 */
#include "NodeMarker_Always.h"

#include "CommentSubstituter.h"

bool NodeMarker_Always::Mark_On_Always::changeNeeded(const Node_Markable *node) const
{
    return !node->isMarked();
}

void NodeMarker_Always::Mark_On_Always::setMark(Node_Markable *node)
{
    // A null node is ignored. changeNeeded keeps an already marked node from having its tokens
    // substituted again.
    if (node && changeNeeded(node))
        setMarkOn(node);
}

void NodeMarker_Always::Mark_On_Always::setMarkOn(Node_Markable *node)
{
    node->setMarked(true);
    // A node the user has used carries its token values from now on.
    CommentSubstituter substituter;
    substituter.changeOneNode(node);
}

bool NodeMarker_Always::Mark_Off_Always::changeNeeded(const Node_Markable *node) const
{
    return node->isMarked();
}

void NodeMarker_Always::Mark_Off_Always::setMark(Node_Markable *node)
{
    if (node && changeNeeded(node))
        setMarkOff(node);
}

void NodeMarker_Always::Mark_Off_Always::setMarkOff(Node_Markable *node)
{
    node->setMarked(false);
}

NodeMarker_Always::NodeMarker_Always(Node_Markable *root) : m_root(root) {}

void NodeMarker_Always::doAllNodes(Mark &rule)
{
    for (Node_Markable *node = m_root; node; node = node->nextPreorder(m_root))
        rule.setMark(node);
}

void NodeMarker_Always::doNodesToRoot(Node_Markable *node, Mark &rule)
{
    for (Node_Markable *current = node; current; current = current->parent())
        rule.setMark(current);
}

std::unique_ptr<NodeMarker_Always::Mark> NodeMarker_Always::getOffMarker()
{
    return std::make_unique<Mark_Off_Always>(*this);
}

std::unique_ptr<NodeMarker_Always::Mark> NodeMarker_Always::getOnMarker()
{
    return std::make_unique<Mark_On_Always>(*this);
}

void NodeMarker_Always::markAllNodes()
{
    Mark_On_Always rule(*this);
    doAllNodes(rule);
}

void NodeMarker_Always::markNodesToRoot(Node_Markable *node)
{
    // Unlike markAllNodes, which builds the base rule directly, the path to the root uses the
    // virtual getter, so a subclass's rule applies here.
    const std::unique_ptr<Mark> rule = getOnMarker();
    doNodesToRoot(node, *rule);
}

void NodeMarker_Always::toggleNodesToRoot(Node_Markable *node)
{
    if (!node)
        return;
    // The node's own flag picks the direction: a marked node runs the off rule up its path, and an
    // unmarked one runs the on rule.
    if (node->isMarked())
        unmarkNodesToRoot(node);
    else
        markNodesToRoot(node);
}

void NodeMarker_Always::unmarkAllNodes()
{
    Mark_Off_Always rule(*this);
    doAllNodes(rule);
}

void NodeMarker_Always::unmarkNodesToRoot(Node_Markable *node)
{
    // For a NodeMarker, getOffMarker yields its Mark_Off, which keeps ancestors that still have a
    // marked child.
    const std::unique_ptr<Mark> rule = getOffMarker();
    doNodesToRoot(node, *rule);
}
