#pragma once

#include "TreeMarker.h"

#include <QString>

// Marks every node whose text holds "<mark>" (any case), with its ancestors.
class TreeMarker_Pre : public TreeMarker
{
public:
    static const QString MARK; // "<mark>"

    explicit TreeMarker_Pre(Tree_Markable *tree);

    void preMarkSelected();
};
