#include "Normalizer.h"

#include <utility>

template <typename Line, typename Separator>
void Normalizer::walk(const Node_Markable *root, Line &&line, Separator &&separator)
{
    m_firstNode = true;
    if (!root)
        return;
    // Preorder without the root, keeping track of the level as we go.
    const Node_Markable *n = root->firstChild();
    int level = 1;
    while (n) {
        // One copy of the text, handed on: copying a shared string costs an
        // atomic count.
        QString text = n->getText();
        if (!text.isEmpty()) {
            if (addNewlineIfRequired(level))
                separator();
            line(n, level, std::move(text));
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
}

QStringList Normalizer::normalize(const Node_Markable *root)
{
    QStringList lines;
    walk(
        root,
        [&lines](const Node_Markable *node, int level, QString &&) {
            lines.append(node->getIndentedTextForLevel(level));
        },
        [&lines] { lines.append(QString()); });
    return lines;
}

IndentedLines Normalizer::indentedLines(const Node_Markable *root)
{
    IndentedLines lines;
    // Sized once: growing by doubling would copy the records and touch
    // twice their memory, whose page faults are most of a first save's
    // cost. The memory of the last snapshot, where kept, is used as it is
    // (a later save of the same Template fits it); otherwise room for every
    // node and an empty line before each top-level one, at most what is
    // written.
    const qsizetype ready = IndentedLines::readyCapacity();
    if (ready > 0)
        lines.reserve(ready);
    else if (root)
        lines.reserve(qsizetype(root->nodeCount()) - 1 + root->childCount());
    walk(
        root,
        [&lines](const Node_Markable *node, int level, QString &&text) {
            lines.append((level - 1) * node->multiplier(), std::move(text));
        },
        [&lines] { lines.append(0, QString()); });
    return lines;
}

bool Normalizer::addNewlineIfRequired(int level)
{
    if (m_firstNode) {
        m_firstNode = false;
        return false;
    }
    return m_wantsNewlineSeparator && level == 1;
}
