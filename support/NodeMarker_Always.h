#pragma once

#include "Node_Markable.h"

#include <memory>

// Sets and clears the mark flag of nodes: along the path from a node to the
// root, or over a whole tree. The marker chooses the nodes; a rule (Mark)
// decides for one node whether it changes and how. Marking a node also writes
// the current token values into its comment.
class NodeMarker_Always
{
public:
    class Mark
    {
    public:
        Mark() = default;
        virtual ~Mark() = default;
        Mark(const Mark &) = delete;
        Mark &operator=(const Mark &) = delete;

        virtual void setMark(Node_Markable *node) = 0;
    };

    // Marks an unmarked node and substitutes the tokens of its comment.
    class Mark_On_Always : public Mark
    {
    public:
        explicit Mark_On_Always(NodeMarker_Always &marker) : m_marker(marker) {}
        virtual bool changeNeeded(const Node_Markable *node) const;
        void setMark(Node_Markable *node) override;
        virtual void setMarkOn(Node_Markable *node);

    protected:
        NodeMarker_Always &m_marker;
    };

    // Unmarks a marked node.
    class Mark_Off_Always : public Mark
    {
    public:
        explicit Mark_Off_Always(NodeMarker_Always &marker) : m_marker(marker) {}
        virtual bool changeNeeded(const Node_Markable *node) const;
        void setMark(Node_Markable *node) override;
        virtual void setMarkOff(Node_Markable *node);

    protected:
        NodeMarker_Always &m_marker;
    };

    explicit NodeMarker_Always(Node_Markable *root);
    virtual ~NodeMarker_Always() = default;
    NodeMarker_Always(const NodeMarker_Always &) = delete;
    NodeMarker_Always &operator=(const NodeMarker_Always &) = delete;

    // The rule on every node of the tree, in preorder from the root.
    void doAllNodes(Mark &rule);
    // The rule on the node, then on each ancestor up to and including the root.
    virtual void doNodesToRoot(Node_Markable *node, Mark &rule);
    virtual std::unique_ptr<Mark> getOffMarker();
    virtual std::unique_ptr<Mark> getOnMarker();
    // Always with the base rules, whatever this marker's own rules are.
    void markAllNodes();
    void markNodesToRoot(Node_Markable *node);
    void toggleNodesToRoot(Node_Markable *node);
    void unmarkAllNodes();
    void unmarkNodesToRoot(Node_Markable *node);

    Node_Markable *root() const { return m_root; }

protected:
    Node_Markable *m_root;
};
