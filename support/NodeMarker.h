#pragma once

#include "NodeMarker_Always.h"

// A marker whose off rule keeps a node marked while one of its direct
// children is marked, so unmarking towards the root stops at the first
// ancestor that is still in use.
class NodeMarker : public NodeMarker_Always
{
public:
    class Mark_Off : public NodeMarker_Always::Mark_Off_Always
    {
    public:
        explicit Mark_Off(NodeMarker &marker) : Mark_Off_Always(marker), m_nodeMarker(marker) {}
        bool changeNeeded(const Node_Markable *node) const override;

    protected:
        NodeMarker &m_nodeMarker;
    };

    explicit NodeMarker(Node_Markable *root);

    std::unique_ptr<Mark> getOffMarker() override;
    // True when at least one direct child is marked.
    static bool hasMarkedChildren(const Node_Markable *node);
};
