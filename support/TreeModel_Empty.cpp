/*
 * Gives the model a root in every case: a null root is replaced by a new childless root whose text
 * is emptyRootText.
 */
#include "TreeModel_Empty.h"

#include <utility>

const QString TreeModel_Empty::emptyRootText = QStringLiteral("<template = empty>");

TreeModel_Empty::TreeModel_Empty(QObject *parent) : NodeTreeModel(makeEmptyRoot(), parent) {}

TreeModel_Empty::TreeModel_Empty(std::shared_ptr<Node_Markable> root, QObject *parent)
    : NodeTreeModel(root ? std::move(root) : makeEmptyRoot(), parent)
{
}

std::shared_ptr<Node_Markable> TreeModel_Empty::makeEmptyRoot()
{
    return std::make_shared<Node_Markable>(emptyRootText);
}
