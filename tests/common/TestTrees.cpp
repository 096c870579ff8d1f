/*
 * Builds trees through TreeMaker and walks them in preorder, following nextPreorder(root) until it
 * returns null.
 */
#include "TestTrees.h"

#include "TreeMaker.h"

namespace TestTrees {

std::unique_ptr<Node_Markable> build(const QStringList &lines)
{
    return TreeMaker().makeTreeFromList(QStringLiteral("t.txt"), lines);
}

QStringList shape(const Node_Markable *root)
{
    QStringList list;
    // Starts at the first child, so the root itself never appears.
    for (const Node_Markable *n = root->firstChild(); n; n = n->nextPreorder(root))
        list.append(QString::number(n->level()) + QLatin1Char(':') + n->getText());
    return list;
}

Node_Markable *find(Node_Markable *root, const QString &text)
{
    // Starts at the root itself, so the root's own text can match, unlike shape and marked.
    for (Node_Markable *n = root; n; n = n->nextPreorder(root)) {
        if (n->getText() == text)
            return n;
    }
    return nullptr;
}

QStringList marked(Node_Markable *root)
{
    QStringList texts;
    for (Node_Markable *n = root->firstChild(); n; n = n->nextPreorder(root)) {
        if (n->isMarked())
            texts << n->getText();
    }
    return texts;
}

} // namespace TestTrees
