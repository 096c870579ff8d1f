#include "Normalizer.h"

QStringList Normalizer::normalize(const Node_Markable *root)
{
    QStringList lines;
    m_firstNode = true;
    if (!root)
        return lines;
    // Preorder without the root, keeping track of the level as we go.
    const Node_Markable *n = root->firstChild();
    int level = 1;
    while (n) {
        if (!n->getText().isEmpty()) {
            addNewlineIfRequired(lines, level);
            lines.append(n->getIndentedTextForLevel(level));
        }
        if (n->childCount() > 0) {
            n = n->firstChild();
            ++level;
            continue;
        }
        while (n != root) {
            if (const Node_Markable *sibling = n->nextSibling()) {
                n = sibling;
                break;
            }
            n = n->parent();
            --level;
        }
        if (n == root)
            break;
    }
    return lines;
}

void Normalizer::addNewlineIfRequired(QStringList &lines, int level)
{
    if (m_firstNode) {
        m_firstNode = false;
        return;
    }
    if (m_wantsNewlineSeparator && level == 1)
        lines.append(QString());
}
