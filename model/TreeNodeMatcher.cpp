#include "TreeNodeMatcher.h"

TreeNodeMatcher::TreeNodeMatcher(Node_Markable *root)
{
    if (!root)
        return;
    for (Node_Markable *n = root->nextPreorder(root); n; n = n->nextPreorder(root))
        m_nodes.push_back(n);
    m_levels.resize(m_nodes.size());
    // Levels: a node's parent appears before it, so walk once with a stack.
    const int base = root->level();
    std::vector<const Node_Markable *> path;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node_Markable *parent = m_nodes[i]->parent();
        while (!path.empty() && path.back() != parent)
            path.pop_back();
        m_levels[i] = base + static_cast<int>(path.size()) + 1;
        path.push_back(m_nodes[i]);
    }
    // Leaf counts: the subtree of node i is the run of following nodes with a
    // deeper level; count leaves with prefix sums.
    const size_t count = m_nodes.size();
    std::vector<int> leavesBefore(count + 1, 0);
    for (size_t i = 0; i < count; ++i)
        leavesBefore[i + 1] = leavesBefore[i] + (m_nodes[i]->isLeaf() ? 1 : 0);
    std::vector<size_t> subtreeEnd(count, count);
    std::vector<size_t> open;
    for (size_t i = 0; i < count; ++i) {
        while (!open.empty() && m_levels[open.back()] >= m_levels[i]) {
            subtreeEnd[open.back()] = i;
            open.pop_back();
        }
        open.push_back(i);
    }
    m_leafCounts.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_leafCounts[i] = leavesBefore[subtreeEnd[i]] - leavesBefore[i];
}

Node_Markable *TreeNodeMatcher::findNextMatchingNode(const Node_Markable &target)
{
    if (m_position >= m_nodes.size())
        return nullptr;
    const bool targetIsRoot = target.isRoot();
    const int targetLevel = targetIsRoot ? 0 : target.level();
    const int targetLeaves = targetIsRoot ? 0 : target.leafCount();
    while (m_position < m_nodes.size()) {
        const size_t position = m_position++;
        if (matches(position, target, targetLevel, targetLeaves))
            return m_nodes[position];
    }
    return nullptr;
}

bool TreeNodeMatcher::matches(size_t position, const Node_Markable &target, int targetLevel,
                              int targetLeaves) const
{
    // The same rule as Node_Markable::isEqualTo, with the walked node's level and
    // leaf count taken from the tables.
    const Node_Markable *n = m_nodes[position];
    if (n->getText() != target.getText())
        return false;
    if (target.isRoot())
        return true;
    return n->parent()->getText() == target.parent()->getText()
           && n->indexInParent() == target.indexInParent()
           && n->siblingCount() == target.siblingCount()
           && n->childCount() == target.childCount()
           && m_levels[position] == targetLevel
           && m_leafCounts[position] == targetLeaves;
}
