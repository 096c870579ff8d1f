#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

// The node of every Template tree. It owns its children; its one stored value
// is its text, from which label, comment and content are parsed on demand.
// Every walk, copy and the destruction are iterative, so a tree of any depth
// is safe. Each node knows its index in its parent, so row lookups are O(1).
class Node_Markable
{
public:
    static constexpr QChar SPACE_CHAR = QLatin1Char(' ');
    static constexpr QChar CLOSE_BRACKET = QLatin1Char(']');
    static const QString SPACE_OPEN_BRACKET; // " ["

    // Stores the text trimmed.
    explicit Node_Markable(QString text = QString());
    virtual ~Node_Markable();
    Node_Markable(const Node_Markable &) = delete;
    Node_Markable &operator=(const Node_Markable &) = delete;

    // ---- tree structure ----
    Node_Markable *parent() const { return m_parent; }
    bool isRoot() const { return m_parent == nullptr; }
    bool isLeaf() const { return m_children.empty(); }
    int childCount() const { return static_cast<int>(m_children.size()); }
    // The child at index, or null when index is out of range.
    Node_Markable *childAt(int index) const;
    Node_Markable *firstChild() const { return childAt(0); }
    Node_Markable *lastChild() const { return childAt(childCount() - 1); }
    // Index of a direct child, -1 when it is not one. O(1).
    int indexOf(const Node_Markable *child) const;
    // This node's index in its parent, -1 for a root. O(1).
    int indexInParent() const { return m_parent ? m_index : -1; }
    Node_Markable *nextSibling() const;
    Node_Markable *previousSibling() const;

    // Appends / inserts a new child (index clamped to 0..childCount()).
    // Give back the node added.
    Node_Markable *add(std::unique_ptr<Node_Markable> child);
    Node_Markable *insert(std::unique_ptr<Node_Markable> child, int index);
    // Moves a node that lives in some tree (detached from its old parent first)
    // to the end of / to index among this node's children. Refused (null) when
    // the node has no parent (nobody to take it from), or when it is this node
    // or one of its ancestors. The index counts after the detachment.
    Node_Markable *adopt(Node_Markable *child);
    Node_Markable *adopt(Node_Markable *child, int index);
    // Removes a child and hands it over; null when the index is out of range.
    std::unique_ptr<Node_Markable> remove(int index);
    std::unique_ptr<Node_Markable> remove(Node_Markable *child);
    // Removes this node from its parent (null for a root).
    std::unique_ptr<Node_Markable> removeFromParent();
    // Removes and destroys every child.
    void removeAllChildren();
    // Removes every child and hands them over, in order. O(child count).
    std::vector<std::unique_ptr<Node_Markable>> takeChildren();
    // Removes the children first .. first + count - 1 and hands them over, in
    // order; nothing when the range does not lie among the children.
    // O(child count).
    std::vector<std::unique_ptr<Node_Markable>> removeRange(int first, int count);
    // Inserts nodes without parent at index (clamped), in order. O(child
    // count + nodes).
    void insertRange(std::vector<std::unique_ptr<Node_Markable>> nodes, int index);

    // A root has 1 sibling (itself); otherwise the parent's child count.
    int siblingCount() const;
    // Leaves of the subtree; a leaf counts itself. O(subtree size).
    int leafCount() const;
    // Root is level 0, its children level 1. O(depth).
    int level() const;
    // Nodes on the path from this node down to the deepest leaf: 0 for a leaf.
    int depth() const;
    Node_Markable *root() const;
    bool isNodeAncestor(const Node_Markable *other) const; // this node is other or above it
    int nodeCount() const; // nodes of the subtree, this one included

    // Walks of the subtree rooted here, this node first.
    std::vector<Node_Markable *> preorder() const;
    std::vector<Node_Markable *> breadthFirst() const;
    // The node after this one in a preorder walk of the subtree of top (this
    // node lies in it); null when the walk ends. Walks that must not hold a
    // list of every node step with it.
    Node_Markable *nextPreorder(const Node_Markable *top) const;

    // A copy of the subtree (texts, marks), without parent.
    std::unique_ptr<Node_Markable> clone() const;

    // ---- text ----
    QString getText() const { return m_text; }
    // Sets the user object as is (no trim).
    void setText(const QString &text) { m_text = text; }

    int multiplier() const { return MULTIPLIER; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked) { m_marked = marked; }

    static QString addSquareBrackets(const QString &text);
    // Node order: texts compared by UTF-16 code unit; <0, 0, >0.
    int compareTo(const Node_Markable &other) const;
    QString createNodeStringForBracketedComment(const QString &comment) const;
    QString createNodeStringForColonComment(const QString &comment) const;
    QString createNodeStringForComment(const QString &comment) const;
    std::optional<QStringList> getBracketedChunks() const;
    std::optional<QString> getComment() const;
    QString getContentAsSingleLine() const;
    // The content as an existing file or folder path, else nothing.
    std::optional<QString> getFile() const;
    static QString getIndentString(int count);
    QString getIndentedTextForLevel() const;
    // The same for a level the caller already knows (walks track it).
    QString getIndentedTextForLevel(int level) const;
    QString getLabel() const;
    QString getLabelExcludingParens() const;
    // Content: the comment, or the label when there is none.
    QString getLabelOrComment() const;
    std::optional<QString> getOnlyLabel() const;
    std::optional<QUrl> getURI() const;
    bool isEqualTo(const Node_Markable &other) const;
    bool nodeUsesColon() const;
    // Rewrites the comment in the node's own form; false when unchanged.
    bool setComment(const QString &comment);
    // The label form of the node text ("label: content", or "label [content]"
    // for a content over several lines), in whichever form reads back with
    // both parts kept; false, and nothing changed, when the trimmed label is
    // empty or no form keeps it (a label holding "[", "]" or ": ").
    bool setLabel(const QString &label);
    static bool textHasNewlines(const QString &text);

private:
    void renumberFrom(int index);

    // Spaces of indentation per level in the node's line. Nothing changes it,
    // so no node stores it: a Template holds many nodes, kept small.
    static constexpr int MULTIPLIER = 1;

    Node_Markable *m_parent = nullptr;
    std::vector<std::unique_ptr<Node_Markable>> m_children;
    QString m_text;
    int m_index = 0;
    bool m_marked = false;
};
