#pragma once

#include "NodeTreeModel.h"

#include <QString>

#include <memory>

// The tree model of the Template tree: over a given root, or over an
// empty root "<template = empty>" that the hidden root turns into a
// tree without rows.
class TreeModel_Empty : public NodeTreeModel
{
    Q_OBJECT

public:
    static const QString emptyRootText; // "<template = empty>"

    explicit TreeModel_Empty(QObject *parent = nullptr);
    explicit TreeModel_Empty(std::shared_ptr<Node_Markable> root, QObject *parent = nullptr);

    // A new empty root without children.
    static std::shared_ptr<Node_Markable> makeEmptyRoot();
};
