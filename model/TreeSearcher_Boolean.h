#pragma once

#include "Node_Markable.h"
#include "Searcher_Boolean.h"

#include <QString>

#include <vector>

// The Boolean query over the whole texts of a tree's nodes, in preorder, the
// root excluded. exactMatch is the "exactmatch" setting, read once by the
// caller for the whole search. The tree must not change between calls.
class TreeSearcher_Boolean : public Searcher_Boolean
{
public:
    TreeSearcher_Boolean(Node_Markable *root, const QString &query, bool exactMatch);

    Node_Markable *findNext();
    std::vector<Node_Markable *> findAll();

private:
    Node_Markable *m_root;
    Node_Markable *m_next; // next node of the walk, null at the end
};
