#pragma once

#include "Node_Markable.h"

#include <QString>
#include <QStringList>

#include <memory>

// Small trees for tests, built from Template lines the way a file is read.
namespace TestTrees {

// The tree of the lines, under the root of a Template "t.txt".
std::unique_ptr<Node_Markable> build(const QStringList &lines);
// Preorder without the root, each node as "level:text".
QStringList shape(const Node_Markable *root);
// The first node of the tree (root included) whose text is text, else null.
Node_Markable *find(Node_Markable *root, const QString &text);
// Texts of the marked nodes below the root, in preorder.
QStringList marked(Node_Markable *root);

} // namespace TestTrees
