/*
 * Presents a Node_Markable tree as a one-column QAbstractItemModel. Each index carries its node as
 * the internal pointer, and the invisible root maps to the invalid index. Changes to the tree go
 * through the model so that begin/end notifications bracket each edit of the child lists. Display
 * text is cut to one line, and long texts shown on the GUI thread are cached, with the cache
 * cleared on every reset.
 */
#include "NodeTreeModel.h"

#include "NodeTextRule.h"
#include "Prefs.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Texts at least this long have their shown text remembered.
constexpr qsizetype LONG_TEXT = 20000;
// When a new entry would exceed this count, the oldest entry is dropped.
constexpr std::size_t CACHE_SIZE = 16;

// The shown texts of the latest long node texts, newest first. Each entry
// holds its source text, so the source cannot be freed while the entry
// lives: equal data pointers then mean equal texts.
struct ShownEntry
{
    QString source;
    bool excludeParens = false;
    QString shown;
};

std::vector<ShownEntry> &shownCache()
{
    // A function-local static, read and cleared only after onGuiThread() returns true, so it takes
    // no lock.
    static std::vector<ShownEntry> cache;
    return cache;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // False before the application object exists or when called off its thread. In both cases the
    // cache is neither read nor cleared.
    return app && QThread::currentThread() == app->thread();
}

void clearShownCache()
{
    if (onGuiThread())
        shownCache().clear();
}

QString oneLineCut(const QString &text)
{
    // Cuts to MAX_SHOWN_CHARS code units. If the cut would split a surrogate pair, the high
    // surrogate goes too. Example: with a limit of 5 and a pair at units 4 and 5, end becomes 4.
    qsizetype end = qMin<qsizetype>(text.size(), NodeTreeModel::MAX_SHOWN_CHARS);
    const bool cut = end < text.size();
    if (cut && end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    QString shown = text.left(end);
    // CR LF is replaced before lone CR and LF are, so a Windows line break becomes one space, not
    // two.
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (cut)
        shown += QChar(0x2026);
    return shown;
}

} // namespace

NodeTreeModel::NodeTreeModel(std::shared_ptr<Node_Markable> root, QObject *parent)
    : QAbstractItemModel(parent), m_root(std::move(root))
{
    // After this, m_root is never null, because setRoot ignores a null root as well.
    if (!m_root)
        m_root = std::make_shared<Node_Markable>();
}

NodeTreeModel::~NodeTreeModel() = default;

void NodeTreeModel::setRoot(std::shared_ptr<Node_Markable> root)
{
    if (!root)
        return;
    beginResetModel();
    // The old tree goes when its last owner lets go; a deep tree is
    // destroyed iteratively by the node itself.
    m_root = std::move(root);
    clearShownCache();
    endResetModel();
}

Node_Markable *NodeTreeModel::nodeForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return m_root.get();
    return static_cast<Node_Markable *>(index.internalPointer());
}

Node_Markable *NodeTreeModel::nodeFromIndex(const QModelIndex &index)
{
    // Static: it checks that the index belongs to a NodeTreeModel before trusting its internal
    // pointer. The invalid index gives null, not a root.
    if (!index.isValid() || !qobject_cast<const NodeTreeModel *>(index.model()))
        return nullptr;
    return static_cast<Node_Markable *>(index.internalPointer());
}

QModelIndex NodeTreeModel::indexForNode(const Node_Markable *node) const
{
    // A root has no row, so this model's root and any other root node map to the invalid index.
    if (!node || node == m_root.get() || node->isRoot())
        return {};
    // A node of another tree (an older load, a search's own copy) has no
    // row here.
    if (node->root() != m_root.get())
        return {};
    return createIndex(node->indexInParent(), 0, const_cast<Node_Markable *>(node));
}

Node_Markable *NodeTreeModel::insertNode(Node_Markable *parent, std::unique_ptr<Node_Markable> node,
                                         int index)
{
    if (!parent || !node)
        return nullptr;
    // The index is clamped: -1 inserts first, and any index past the end appends.
    const int row = qBound(0, index, parent->childCount());
    beginInsertRows(indexForNode(parent), row, row);
    Node_Markable *added = parent->insert(std::move(node), row);
    endInsertRows();
    return added;
}

Node_Markable *NodeTreeModel::appendNode(Node_Markable *parent, std::unique_ptr<Node_Markable> node)
{
    if (!parent)
        return nullptr;
    return insertNode(parent, std::move(node), parent->childCount());
}

std::unique_ptr<Node_Markable> NodeTreeModel::removeNode(Node_Markable *node)
{
    if (!node || node->isRoot())
        return nullptr;
    Node_Markable *parent = node->parent();
    const int row = node->indexInParent();
    beginRemoveRows(indexForNode(parent), row, row);
    std::unique_ptr<Node_Markable> removed = parent->remove(row);
    endRemoveRows();
    return removed;
}

bool NodeTreeModel::moveNode(Node_Markable *node, Node_Markable *newParent, int index)
{
    // isNodeAncestor: node is newParent or one of its ancestors.
    if (!node || !newParent || node->isRoot() || node->isNodeAncestor(newParent))
        return false;
    Node_Markable *oldParent = node->parent();
    const int row = node->indexInParent();
    // The highest valid index counts newParent's children after the node has left. Example: moving
    // within a parent of 4 children allows index 0 to 3.
    const int countAfterLeaving = newParent->childCount() - (oldParent == newParent ? 1 : 0);
    if (index < 0 || index > countAfterLeaving)
        return false;
    if (oldParent == newParent && index == row)
        return true; // already there
    // Qt counts the destination before the node has left.
    const int destination = (oldParent == newParent && index > row) ? index + 1 : index;
    // Example: in one parent, moving row 1 to index 3 gives destination 4, while moving it to
    // index 0 keeps 0. If beginMoveRows refuses the move, nothing changes.
    if (!beginMoveRows(indexForNode(oldParent), row, row, indexForNode(newParent), destination))
        return false;
    newParent->adopt(node, index);
    endMoveRows();
    return true;
}

void NodeTreeModel::insertNodes(Node_Markable *parent,
                                std::vector<std::unique_ptr<Node_Markable>> nodes, int index)
{
    // Null entries are dropped first, so the number of rows announced matches what insertRange
    // receives.
    nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
    if (!parent || nodes.empty())
        return;
    const int row = qBound(0, index, parent->childCount());
    // Announces rows row through row+n-1. Example: 3 nodes at row 2 give rows 2 to 4.
    beginInsertRows(indexForNode(parent), row, row + static_cast<int>(nodes.size()) - 1);
    parent->insertRange(std::move(nodes), row);
    endInsertRows();
}

bool NodeTreeModel::moveNodes(Node_Markable *oldParent, int first, int count,
                              Node_Markable *newParent, int index)
{
    // The moved range must lie inside oldParent's children: first+count may equal the child count
    // but not exceed it.
    if (!oldParent || !newParent || count <= 0 || first < 0 || first > oldParent->childCount() - count)
        return false;
    // newParent must not lie in a moved subtree: walk up from it to oldParent.
    const Node_Markable *up = newParent;
    // Climbs from newParent until reaching a child of oldParent, oldParent itself, or past the
    // root. If the child reached lies in the moved range, newParent is inside a moved subtree.
    while (up && up->parent() != oldParent && up != oldParent)
        up = up->parent();
    if (up && up != oldParent && up->indexInParent() >= first && up->indexInParent() < first + count)
        return false;
    const int countAfterLeaving = newParent->childCount() - (oldParent == newParent ? count : 0);
    if (index < 0 || index > countAfterLeaving)
        return false;
    if (oldParent == newParent && index == first)
        return true; // already there
    // Qt counts the destination before the rows have left.
    const int destination = (oldParent == newParent && index > first) ? index + count : index;
    // Example: in a parent of 5, moving rows 0 and 1 to index 2 gives destination 4.
    if (!beginMoveRows(indexForNode(oldParent), first, first + count - 1, indexForNode(newParent),
                       destination))
        return false;
    newParent->insertRange(oldParent->removeRange(first, count), index);
    endMoveRows();
    return true;
}

void NodeTreeModel::nodeChanged(const Node_Markable *node)
{
    const QModelIndex index = indexForNode(node);
    if (index.isValid())
        emit dataChanged(index, index);
}

void NodeTreeModel::nodeChangedInTree(const Node_Markable *node, const QList<int> &roles)
{
    if (!node || node->isRoot())
        return;
    // Builds the index directly, without indexForNode's check that the node belongs to this tree.
    // The roles limit what views refresh.
    const QModelIndex index = createIndex(node->indexInParent(), 0, const_cast<Node_Markable *>(node));
    emit dataChanged(index, index, roles);
}

void NodeTreeModel::reload()
{
    beginResetModel();
    // A reset without a new root: views rebuild from the current tree, and cached shown texts are
    // dropped with them.
    clearShownCache();
    endResetModel();
}

QModelIndex NodeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Rows past the parent's children also give the invalid index when childAt has no child there.
    if (column != 0 || row < 0)
        return {};
    const Node_Markable *parentNode = nodeForIndex(parent);
    Node_Markable *child = parentNode ? parentNode->childAt(row) : nullptr;
    if (!child)
        return {};
    return createIndex(row, 0, child);
}

QModelIndex NodeTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Node_Markable *node = nodeForIndex(child);
    Node_Markable *parentNode = node->parent();
    if (!parentNode || parentNode == m_root.get())
        return {};
    return createIndex(parentNode->indexInParent(), 0, parentNode);
}

int NodeTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node_Markable *node = nodeForIndex(parent);
    return node ? node->childCount() : 0;
}

int NodeTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool NodeTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return false;
    const Node_Markable *node = nodeForIndex(parent);
    return node && !node->isLeaf();
}

QVariant NodeTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node_Markable *node = nodeForIndex(index);
    switch (role) {
    case Qt::DisplayRole:
        return shownText(*node);
    case Qt::EditRole:
        return node->getText();
    default:
        return {};
    }
}

bool NodeTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Node_Markable *node = nodeForIndex(index);
    // The node dialogs' rule: stored as typed, "B [note" would take the nodes
    // after it into itself on the next load; a text no form keeps is refused.
    const std::optional<QString> text = NodeTextRule::nodeText(value.toString());
    if (!text)
        return false;
    // An unchanged text counts as accepted but sends no dataChanged.
    if (*text == node->getText())
        return true;
    node->setText(*text);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags NodeTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

QStringList NodeTreeModel::mimeTypes() const
{
    return {};
}

QMimeData *NodeTreeModel::mimeData(const QModelIndexList &) const
{
    return nullptr;
}

QString NodeTreeModel::displayText(const Node_Markable &node)
{
    return Prefs::getBoolean(QStringLiteral("excludeparens")) ? node.getLabelExcludingParens()
                                                               : node.getLabel();
}

QString NodeTreeModel::shownText(const Node_Markable &node)
{
    const QString text = node.getText();
    if (text.size() < LONG_TEXT || !onGuiThread())
        return oneLineCut(displayText(node));
    const bool excludeParens = Prefs::getBoolean(QStringLiteral("excludeparens"));
    std::vector<ShownEntry> &cache = shownCache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        // An identity test: same size and same shared buffer. An equal text held in another buffer
        // misses and gets an entry of its own.
        if (it->excludeParens == excludeParens && it->source.size() == text.size()
            && it->source.constData() == text.constData()) {
            // Moving the hit to the front keeps the cache newest first. Example: a hit at position
            // 3 moves to 0, and entries 0 to 2 shift to 1 to 3.
            std::rotate(cache.begin(), it, it + 1);
            return cache.front().shown;
        }
    }
    QString shown = oneLineCut(displayText(node));
    // With the cache full, the least recently used entry at the back is dropped before the new one
    // goes in front.
    if (cache.size() >= CACHE_SIZE)
        cache.pop_back();
    cache.insert(cache.begin(), ShownEntry{text, excludeParens, shown});
    return shown;
}
