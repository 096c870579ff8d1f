#pragma once

#include "Node_Markable.h"
#include "SearchCase.h"

#include <QString>

// The plain node search: a node matches when its whole text contains the
// search text, ignoring case as the Boolean search does (SearchCase, the
// user's locale when the searcher is made). The root is never a hit; no
// wrap-around.
// The searcher walks live nodes: the tree must not change between calls
// (start a new searcher after an edit).
class TreeSearcher
{
public:
    explicit TreeSearcher(Node_Markable *root);

    Node_Markable *searchNew(const QString &text);
    Node_Markable *searchAgain();
    Node_Markable *find(Node_Markable *node) const;

private:
    Node_Markable *m_root;
    Node_Markable *m_next = nullptr; // next node of the walk, null at the end
    SearchCase m_case;
    QString m_searchTerm; // lower-cased
};
