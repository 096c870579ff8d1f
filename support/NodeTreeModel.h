#pragma once

#include "Node_Markable.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

// The item model over a tree of Node_Markable nodes: one column, the
// internalPointer of an index is its node, the root is the (hidden) invisible
// root of the view. The model shares ownership of the root, so whoever keeps
// the shared pointer keeps the whole tree alive after the view moved on.
// Every structural change of a shown tree goes through the operations below,
// which wrap the change in the model's begin/end calls.
class NodeTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit NodeTreeModel(std::shared_ptr<Node_Markable> root, QObject *parent = nullptr);
    ~NodeTreeModel() override;

    Node_Markable *root() const { return m_root.get(); }
    std::shared_ptr<Node_Markable> rootPtr() const { return m_root; }
    // Replaces the whole tree (a model reset: expansion and selection go).
    // A null root is ignored.
    void setRoot(std::shared_ptr<Node_Markable> root);

    // The node of an index of this model; the root for an invalid index.
    Node_Markable *nodeForIndex(const QModelIndex &index) const;
    // The node of an index of any NodeTreeModel, or null when the index is
    // invalid or belongs to another kind of model.
    static Node_Markable *nodeFromIndex(const QModelIndex &index);
    // The index of a node of this tree; invalid for the root, for null and
    // for a node of another tree. O(depth).
    QModelIndex indexForNode(const Node_Markable *node) const;

    // ---- structural changes, each reported to the views ----
    // Inserts a new node among parent's children (index clamped); gives it back.
    Node_Markable *insertNode(Node_Markable *parent, std::unique_ptr<Node_Markable> node,
                              int index);
    Node_Markable *appendNode(Node_Markable *parent, std::unique_ptr<Node_Markable> node);
    // Takes a node (not the root) out of the tree with its subtree.
    std::unique_ptr<Node_Markable> removeNode(Node_Markable *node);
    // Moves a node with its subtree under newParent at index, counted after
    // the node has left its old place. False when the move is impossible (the
    // root, a move into its own subtree, an index out of range).
    bool moveNode(Node_Markable *node, Node_Markable *newParent, int index);
    // Inserts new nodes among parent's children from index on (clamped), in
    // order, as one change. O(children + nodes).
    void insertNodes(Node_Markable *parent, std::vector<std::unique_ptr<Node_Markable>> nodes,
                     int index);
    // Moves oldParent's children first .. first + count - 1, with their
    // subtrees, under newParent at index (counted after they have left), as
    // one change. False, nothing moved, when the range or the index is out of
    // range or newParent lies in a moved subtree.
    bool moveNodes(Node_Markable *oldParent, int first, int count, Node_Markable *newParent,
                   int index);
    // The node's text or mark changed: its row is repainted.
    void nodeChanged(const Node_Markable *node);
    // The same for a node the caller knows to be in this tree (not the
    // root): O(1), where nodeChanged first finds the node's root. With
    // roles, only those changed (see QAbstractItemModel::dataChanged).
    void nodeChangedInTree(const Node_Markable *node, const QList<int> &roles = {});
    // Everything below the root may have changed: the views rebuild from the
    // tree (expanded nodes collapse, the selection goes).
    void reload();

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: the row text as shown (shownText). EditRole: the whole
    // node text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An in-place edit replaces the node's text in memory by the rule the
    // node dialogs follow (NodeTextRule::nodeText: trimmed, without control
    // characters, in a form that reads back); false, and the text unchanged,
    // when there is none (a blank text too).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Nothing is ever dragged out of the tree: no data is offered.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The text a row shows for a node, by the "excludeparens" setting now.
    static QString displayText(const Node_Markable &node);

    // A row shows at most this many characters of its text.
    static constexpr int MAX_SHOWN_CHARS = 1000;
    // What the row of a node shows: displayText on one line (line breaks as
    // spaces), cut after MAX_SHOWN_CHARS characters with "…" added, so a
    // label of megabytes is never measured or painted whole. The result for
    // a long text is kept (GUI thread only) until the text or the setting
    // changes or a model is reset, so a row of megabytes is parsed once.
    static QString shownText(const Node_Markable &node);

private:
    std::shared_ptr<Node_Markable> m_root;
};
