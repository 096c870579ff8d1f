#pragma once

#include "TreeMarker.h"

// A tree marker whose off rule unmarks every marked node it meets.
class TreeMarker_Always : public TreeMarker
{
public:
    class Mark_Off_Always : public TreeMarker::TreeMark_Off
    {
    public:
        explicit Mark_Off_Always(TreeMarker_Always &marker) : TreeMark_Off(marker) {}
        bool changeNeeded(const Node_Markable *node) const override;
    };

    explicit TreeMarker_Always(Tree_Markable *tree);

    std::unique_ptr<Mark> getOffMarker() override;
    // Unmarks the node when it is marked, reported.
    void clearNode(Node_Markable *node);
    // Unmarks the node and its direct children (not deeper), reported.
    void clearSubTree(Node_Markable *node);
};
