#pragma once

#include "Node_Markable.h"

#include <QString>

#include <unordered_map>
#include <vector>

// Whether a tree, written in the Template format and read again, keeps the
// order of its nodes, before or after a planned change. The reader joins the
// lines after a node whose text leaves a "[" open at its end ("a [b] c",
// "a [b") into that node, so such a node reads back as itself only as the
// last line of the file (a file may end with one: the reader keeps it).
//
// Every command that changes where nodes are written (moves, indents, adds,
// pastes, deletions) describes its change here first, with the steps the
// tree model will take, and makes it only when swallowingNode() finds
// nothing. The tree itself is never touched.
class TreeReadBack
{
public:
    explicit TreeReadBack(const Node_Markable *root);

    // count children of oldParent from first on go under newParent at index,
    // counted after they have left (NodeTreeModel::moveNodes).
    void move(const Node_Markable *oldParent, int first, int count, const Node_Markable *newParent,
              int index);
    // New nodes (the caller's, without parent; their children count) go
    // under parent at index, in order.
    void insert(const Node_Markable *parent, int index, const std::vector<const Node_Markable *> &nodes);
    // A new node whose text is not known yet: one line that takes nothing
    // after it.
    void insertLine(const Node_Markable *parent, int index);
    // The child at index of parent leaves, with its subtree.
    void remove(const Node_Markable *parent, int index);

    // The first written node that would take the next written line into its
    // text; null when the tree, changed as planned, reads back in its order.
    const Node_Markable *swallowingNode() const;

    // True when a line written after this node text starts a node of its
    // own: the reader's own rule (CommentConsolidator) on the text's lines.
    static bool standsBeforeLines(const QString &text);

private:
    int childCount(const Node_Markable *node) const;
    const Node_Markable *childAt(const Node_Markable *node, int index) const;
    // The planned children of parent, copied from the tree on first use.
    std::vector<const Node_Markable *> &planned(const Node_Markable *parent);

    const Node_Markable *m_root;
    // Only parents a step touches: a plan costs what its parents hold.
    std::unordered_map<const Node_Markable *, std::vector<const Node_Markable *>> m_children;
};
