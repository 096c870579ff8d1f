/*
 * Walks the tree in preorder, one step per findNext, handing each node's whole text to the
 * inherited Boolean matcher.
 */
#include "TreeSearcher_Boolean.h"

TreeSearcher_Boolean::TreeSearcher_Boolean(Node_Markable *root, const QString &query,
                                           bool exactMatch)
    : Searcher_Boolean(query, exactMatch)
    , m_root(root)
    , m_next(root ? root->nextPreorder(root) : nullptr)
{
}

Node_Markable *TreeSearcher_Boolean::findNext()
{
    while (m_next) {
        Node_Markable *node = m_next;
        m_next = node->nextPreorder(m_root);
        if (findTermsInLine(node->getText()))
            return node;
    }
    return nullptr;
}

std::vector<Node_Markable *> TreeSearcher_Boolean::findAll()
{
    std::vector<Node_Markable *> hits;
    // Drains the rest of the walk, so after a findNext it returns only later hits, and a second
    // call gives an empty list.
    while (Node_Markable *node = findNext())
        hits.push_back(node);
    return hits;
}
