#pragma once

#include "NodeMarker.h"

class NodeTreeModel;
class Tree_Markable;

// A marker for the shown tree: every node its rules change is reported to
// the tree model, so its row is repainted. A walk to the root costs time in
// proportion to its length: whether the walk lies in the shown tree, and how
// deep each node is, are found once per walk (not once per node), and nodes
// too deep to have a row are not reported.
class TreeMarker : public NodeMarker
{
public:
    class TreeMark_On : public NodeMarker_Always::Mark_On_Always
    {
    public:
        explicit TreeMark_On(TreeMarker &marker) : Mark_On_Always(marker), m_treeMarker(marker) {}
        void setMarkOn(Node_Markable *node) override;

    protected:
        TreeMarker &m_treeMarker;
    };

    class TreeMark_Off : public NodeMarker::Mark_Off
    {
    public:
        explicit TreeMark_Off(TreeMarker &marker) : Mark_Off(marker), m_treeMarker(marker) {}
        void setMarkOff(Node_Markable *node) override;

    protected:
        TreeMarker &m_treeMarker;
    };

    explicit TreeMarker(Tree_Markable *tree);

    std::unique_ptr<Mark> getOffMarker() override;
    std::unique_ptr<Mark> getOnMarker() override;
    void doNodesToRoot(Node_Markable *node, Mark &rule) override;

    NodeTreeModel *model() const { return m_model; }
    Tree_Markable *tree() const { return m_tree; }
    // Reports a node's change to the model (its row is repainted).
    void reportChanged(const Node_Markable *node);

protected:
    NodeTreeModel *m_model;
    Tree_Markable *m_tree;

private:
    // The walk to the root under way, if any.
    struct Walk
    {
        bool active = false;
        bool inShownTree = false;
        int level = 0; // of the node the rule is looking at
    };
    Walk m_walk;
};
