#pragma once

#include "IndentedLines.h"
#include "Node_Markable.h"

#include <QStringList>

// Writes a tree as Template lines: preorder without the root, (level - 1)
// spaces + text, an empty line before every top-level node but the first,
// nodes with empty texts left out.
class Normalizer
{
public:
    Normalizer() = default;

    QStringList normalize(const Node_Markable *root);
    // The same lines as indentation and text, the texts shared with the
    // nodes: the snapshot a save takes of the tree (see IndentedLines).
    IndentedLines indentedLines(const Node_Markable *root);

private:
    // Calls line(node, level, text) for every node written, and separator()
    // where the empty line goes.
    template <typename Line, typename Separator>
    void walk(const Node_Markable *root, Line &&line, Separator &&separator);
    bool addNewlineIfRequired(int level);

    bool m_wantsNewlineSeparator = true;
    bool m_firstNode = true;
};
