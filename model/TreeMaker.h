#pragma once

#include "CommentConsolidator.h"
#include "Node_Markable.h"
#include "TextBlocks.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Builds one tree from the indented lines of a Template. The parent of each
// line is the most recent earlier line with less indentation (found with a
// stack of open nodes, so building is linear). Lines are taken one at a time
// and each node gets the one string of its trimmed text (a slice of a shared
// block, see TextBlocks), so a file can be built while it is read, without a
// list of its lines. Use one TreeMaker per tree.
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

    // Line by line, as a file is read: begin() with the root's name, add
    // every raw line in order, then takeTree().
    void begin(const std::optional<QString> &name);
    void addLine(QStringView line);
    // A node whose text is the whole line shares the line's string.
    void addLine(const QString &line);
    std::unique_ptr<Node_Markable> takeTree();

    // Adds one node text (already joined) under the right parent.
    void addNode(Node_Markable *root, const QString &text);

private:
    void addLine(QStringView line, const QString *whole);
    // whole: the text as a string of its own, or null.
    void addText(Node_Markable *root, QStringView text, const QString *whole);
    std::unique_ptr<Node_Markable> createNode(QStringView text, const QString *whole);
    Node_Markable *findParent(int indent);

    std::unique_ptr<Node_Markable> m_root;
    CommentConsolidator m_consolidator;
    TextBlocks m_texts;
    int m_curIndent = 0;
    std::vector<std::pair<Node_Markable *, int>> m_open; // indentations strictly rising
};
