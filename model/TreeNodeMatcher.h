#pragma once

#include "Node_Markable.h"

#include <vector>

// Finds a node again in a freshly loaded tree by isEqualTo, stepping through
// every match on repeated calls. The root itself is never returned. The tree
// must not change while a matcher walks it (make a new one after an edit).
class TreeNodeMatcher
{
public:
    explicit TreeNodeMatcher(Node_Markable *root);

    // The next node equal to target, or null when the walk has ended.
    Node_Markable *findNextMatchingNode(const Node_Markable &target);

private:
    bool matches(size_t position, const Node_Markable &target, int targetLevel,
                 int targetLeaves) const;

    // The walk, root excluded, with each node's level and leaf count worked out
    // once, so that matching in a deep or wide tree stays linear.
    std::vector<Node_Markable *> m_nodes;
    std::vector<int> m_levels;
    std::vector<int> m_leafCounts;
    size_t m_position = 0;
};
