#pragma once

#include "Tree_Displayable.h"

class QKeyEvent;

// Adds showing a number of levels to the tree: the digit keys 1 to 9 show
// that many levels. Every walk is iterative, so trees of any depth are safe.
class Tree_Expandable : public Tree_Displayable
{
    Q_OBJECT

public:
    explicit Tree_Expandable(QWidget *parent = nullptr);

    void collapseNode(const Node_Markable *node);
    // Shows only the top level.
    virtual void collapseTree();
    // Collapses every node.
    void collapseTreeByRow();
    // Expands the node's path (a leaf stays as it is).
    void expandNode(const Node_Markable *node);
    void expandTree();
    // A digit 1..9 shows that many levels; true when the key was one of them.
    bool handleNumericalKeyPress(QKeyEvent *event);
    // n = 0 changes nothing; otherwise every node above level n is expanded
    // and everything else collapsed (level 1 shows only the top level).
    void setTreeLevel(int n);
    // Expands, below and including the node, every node whose level is below n.
    void setTreeNodeLevel(int n, const Node_Markable *node);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
