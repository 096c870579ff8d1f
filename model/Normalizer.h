#pragma once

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

private:
    void addNewlineIfRequired(QStringList &lines, int level);

    bool m_wantsNewlineSeparator = true;
    bool m_firstNode = true;
};
