/*
 * One preorder walk, bounded by m_root, visits each node, and every tagged node it finds has its
 * path to the root marked.
 */
#include "TreeMarker_Pre.h"

const QString TreeMarker_Pre::MARK = QStringLiteral("<mark>");

TreeMarker_Pre::TreeMarker_Pre(Tree_Markable *tree) : TreeMarker(tree) {}

void TreeMarker_Pre::preMarkSelected()
{
    for (Node_Markable *node = m_root; node; node = node->nextPreorder(m_root)) {
        if (node->getText().contains(MARK, Qt::CaseInsensitive))
            markNodesToRoot(node);
    }
}
