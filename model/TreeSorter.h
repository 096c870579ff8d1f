#pragma once

#include "Node_Markable.h"

#include <memory>

// The display-only sort: every node of the given level (breadth-first order)
// moves, with its subtree, under a new root with the old root's text, sorted
// stably by node text. The old root is left without those nodes.
class TreeSorter
{
public:
    TreeSorter() = default;

    std::unique_ptr<Node_Markable> sort(Node_Markable *root, int level = 1);
};
