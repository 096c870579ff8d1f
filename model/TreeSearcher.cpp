/*
 * Finds, one hit per call, the next node after the root in preorder whose text contains the
 * lower-cased term by SearchCase's rule.
 */
#include "TreeSearcher.h"

TreeSearcher::TreeSearcher(Node_Markable *root)
    : m_root(root)
{
}

Node_Markable *TreeSearcher::searchNew(const QString &text)
{
    m_searchTerm = m_case.toLower(text);
    m_next = m_root ? m_root->nextPreorder(m_root) : nullptr;
    return searchAgain();
}

Node_Markable *TreeSearcher::searchAgain()
{
    while (m_next) {
        Node_Markable *node = m_next;
        // Advanced before the test, so the next call resumes after this hit.
        m_next = node->nextPreorder(m_root);
        if (find(node))
            return node;
    }
    return nullptr;
}

Node_Markable *TreeSearcher::find(Node_Markable *node) const
{
    if (node && m_case.contains(node->getText(), m_searchTerm))
        return node;
    return nullptr;
}
