#pragma once

#include "Node_Markable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Builds one tree from the indented lines of a Template. The parent of each
// line is the most recent earlier line with less indentation (found with a
// stack of open nodes, so building is linear). Use one TreeMaker per tree.
class TreeMaker
{
public:
    TreeMaker() = default;

    // Root text "<template = " + name + ">", name "empty" when none.
    std::unique_ptr<Node_Markable> makeTreeFromList(const std::optional<QString> &name,
                                                    const QStringList &lines);
    std::unique_ptr<Node_Markable> makeTreeFromList(const std::optional<QString> &name,
                                                    const std::optional<QStringList> &lines);
    // Name "NoName".
    std::unique_ptr<Node_Markable> makeEmptyTreeFromList(const QStringList &lines);
    // The text split as TextToList does, name "NoName".
    std::unique_ptr<Node_Markable> makeTreeFromText(const QString &text);
    static std::unique_ptr<Node_Markable> makeRoot(const std::optional<QString> &name);
    static QString rootText(const std::optional<QString> &name);

    // Adds one node text (already joined) under the right parent.
    void addNode(Node_Markable *root, const QString &text);

private:
    std::unique_ptr<Node_Markable> createNode(const QString &text);
    Node_Markable *findParent(int indent);

    int m_curIndent = 0;
    std::vector<std::pair<Node_Markable *, int>> m_open; // indentations strictly rising
};
