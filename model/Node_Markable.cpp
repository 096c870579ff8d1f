/*
 * A tree node that holds one text and a mark flag, owning its children through unique_ptr while
 * each child keeps a raw pointer to its parent and its own index in the parent's list. The methods
 * that insert or remove single children or ranges call renumberFrom(), so m_index stays equal to
 * the child's position and indexOf() and the sibling lookups need no search. Destruction, cloning,
 * counting and depth run in loops instead of recursion, so a very deep tree cannot exhaust the
 * stack. The text accessors build a fresh NodeTextParser on each call, and setLabel() passes its
 * result through NodeTextRule::labelled().
 */
#include "Node_Markable.h"

#include "NodeTextParser.h"
#include "NodeTextRule.h"
#include "StringBuffer_Spaced.h"
#include "Trim.h"

#include <QFileInfo>

#include <iterator>
#include <utility>

const QString Node_Markable::SPACE_OPEN_BRACKET = QStringLiteral(" [");

Node_Markable::Node_Markable(QString text) : m_text(std::move(text))
{
    // Most texts come trimmed (a tree being read): those are kept as given,
    // without the reference counting of a copy.
    // (at(), not front(): a non-const front() would copy a shared text.)
    if (!m_text.isEmpty() && (Trim::isBlankChar(m_text.at(0)) || Trim::isBlankChar(m_text.at(m_text.size() - 1))))
        m_text = Trim::trim(m_text);
}

Node_Markable::~Node_Markable()
{
    // Take the subtree apart by hand: letting each unique_ptr destroy its
    // children would recurse once per level.
    std::vector<std::unique_ptr<Node_Markable>> pending = std::move(m_children);
    m_children.clear();
    while (!pending.empty()) {
        std::unique_ptr<Node_Markable> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->m_children)
            pending.push_back(std::move(child));
        // Emptied here so that this node's own destructor, run when node goes out of scope, finds
        // no children left to walk.
        node->m_children.clear();
    }
}

Node_Markable *Node_Markable::childAt(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

int Node_Markable::indexOf(const Node_Markable *child) const
{
    // Answered in constant time from the cached index; null or a node under another parent gives
    // -1.
    if (!child || child->m_parent != this)
        return -1;
    return child->m_index;
}

Node_Markable *Node_Markable::nextSibling() const
{
    // childAt() rejects out-of-range indexes, so the last child has no next sibling and the first
    // none before it.
    return m_parent ? m_parent->childAt(m_index + 1) : nullptr;
}

Node_Markable *Node_Markable::previousSibling() const
{
    return m_parent ? m_parent->childAt(m_index - 1) : nullptr;
}

Node_Markable *Node_Markable::add(std::unique_ptr<Node_Markable> child)
{
    return insert(std::move(child), childCount());
}

// The index is clamped into 0..childCount(), so -1 inserts first and a too large index appends;
// only the shifted children are renumbered.
Node_Markable *Node_Markable::insert(std::unique_ptr<Node_Markable> child, int index)
{
    if (!child)
        return nullptr;
    if (index < 0)
        index = 0;
    if (index > childCount())
        index = childCount();
    Node_Markable *raw = child.get();
    raw->m_parent = this;
    m_children.insert(m_children.begin() + index, std::move(child));
    renumberFrom(index);
    return raw;
}

Node_Markable *Node_Markable::adopt(Node_Markable *child)
{
    if (!child)
        return nullptr;
    // Counted after the detachment: the end of the list as it will be.
    const int end = child->m_parent == this ? childCount() - 1 : childCount();
    // Example: with three children, adopting the second gives end 2, which is the last place once
    // it has been detached.
    return adopt(child, end);
}

Node_Markable *Node_Markable::adopt(Node_Markable *child, int index)
{
    // Refused for a node without a parent, where removeFromParent() yields nothing to own, and for
    // this node or any of its ancestors, which would make a cycle; the index counts positions
    // after the detachment.
    if (!child || !child->m_parent || child->isNodeAncestor(this))
        return nullptr;
    std::unique_ptr<Node_Markable> owned = child->removeFromParent();
    return insert(std::move(owned), index);
}

std::unique_ptr<Node_Markable> Node_Markable::remove(int index)
{
    if (index < 0 || index >= childCount())
        return nullptr;
    std::unique_ptr<Node_Markable> child = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    renumberFrom(index);
    child->m_parent = nullptr;
    child->m_index = 0;
    return child;
}

std::unique_ptr<Node_Markable> Node_Markable::remove(Node_Markable *child)
{
    const int index = indexOf(child);
    return index < 0 ? nullptr : remove(index);
}

std::unique_ptr<Node_Markable> Node_Markable::removeFromParent()
{
    return m_parent ? m_parent->remove(m_index) : nullptr;
}

void Node_Markable::removeAllChildren()
{
    std::vector<std::unique_ptr<Node_Markable>> old = std::move(m_children);
    m_children.clear();
    for (auto &child : old)
        child->m_parent = nullptr;
    // Each child's own destructor takes its subtree apart iteratively.
}

std::vector<std::unique_ptr<Node_Markable>> Node_Markable::takeChildren()
{
    std::vector<std::unique_ptr<Node_Markable>> taken = std::move(m_children);
    m_children.clear();
    for (auto &child : taken) {
        child->m_parent = nullptr;
        child->m_index = 0;
    }
    return taken;
}

std::vector<std::unique_ptr<Node_Markable>> Node_Markable::removeRange(int first, int count)
{
    std::vector<std::unique_ptr<Node_Markable>> taken;
    // Requires first + count to be at most childCount(), written as a subtraction so the sum
    // cannot overflow: with five children, first 3 with count 2 passes, count 3 gives an empty
    // list.
    if (first < 0 || count <= 0 || first > childCount() - count)
        return taken;
    const auto begin = m_children.begin() + first;
    taken.reserve(static_cast<size_t>(count));
    std::move(begin, begin + count, std::back_inserter(taken));
    m_children.erase(begin, begin + count);
    renumberFrom(first);
    for (auto &child : taken) {
        child->m_parent = nullptr;
        child->m_index = 0;
    }
    return taken;
}

void Node_Markable::insertRange(std::vector<std::unique_ptr<Node_Markable>> nodes, int index)
{
    index = qBound(0, index, childCount());
    std::vector<std::unique_ptr<Node_Markable>> kept;
    kept.reserve(nodes.size());
    for (auto &node : nodes) {
        // Null entries are skipped, and the non-null ones keep their order from the clamped index
        // on.
        if (node) {
            node->m_parent = this;
            kept.push_back(std::move(node));
        }
    }
    m_children.insert(m_children.begin() + index, std::make_move_iterator(kept.begin()),
                      std::make_move_iterator(kept.end()));
    renumberFrom(index);
}

void Node_Markable::renumberFrom(int index)
{
    const int count = childCount();
    for (int i = index; i < count; ++i)
        m_children[static_cast<size_t>(i)]->m_index = i;
}

int Node_Markable::siblingCount() const
{
    return m_parent ? m_parent->childCount() : 1;
}

int Node_Markable::leafCount() const
{
    int count = 0;
    for (const Node_Markable *n = this; n; n = n->nextPreorder(this)) {
        if (n->isLeaf())
            ++count;
    }
    return count;
}

int Node_Markable::level() const
{
    int level = 0;
    for (const Node_Markable *n = m_parent; n; n = n->m_parent)
        ++level;
    return level;
}

// The height of this subtree below this node, walked without recursion: down to the first child
// when there is one, else up to the nearest next sibling. A leaf gives 0, a node with a child that
// has a child gives 2.
int Node_Markable::depth() const
{
    int deepest = 0;
    int level = 0;
    const Node_Markable *n = this;
    while (n) {
        if (level > deepest)
            deepest = level;
        if (!n->m_children.empty()) {
            n = n->m_children.front().get();
            ++level;
            continue;
        }
        // Climbing stops at this node, so its own siblings are never visited.
        while (n != this) {
            if (Node_Markable *sibling = n->nextSibling()) {
                n = sibling;
                break;
            }
            n = n->m_parent;
            --level;
        }
        if (n == this)
            break;
    }
    return deepest;
}

Node_Markable *Node_Markable::root() const
{
    const Node_Markable *n = this;
    while (n->m_parent)
        n = n->m_parent;
    return const_cast<Node_Markable *>(n);
}

bool Node_Markable::isNodeAncestor(const Node_Markable *other) const
{
    // Starts at other itself, so a node counts as its own ancestor.
    for (const Node_Markable *n = other; n; n = n->m_parent) {
        if (n == this)
            return true;
    }
    return false;
}

int Node_Markable::nodeCount() const
{
    int count = 0;
    for (const Node_Markable *n = this; n; n = n->nextPreorder(this))
        ++count;
    return count;
}

std::vector<Node_Markable *> Node_Markable::preorder() const
{
    std::vector<Node_Markable *> nodes;
    for (const Node_Markable *n = this; n; n = n->nextPreorder(this))
        nodes.push_back(const_cast<Node_Markable *>(n));
    return nodes;
}

std::vector<Node_Markable *> Node_Markable::breadthFirst() const
{
    std::vector<Node_Markable *> nodes{const_cast<Node_Markable *>(this)};
    // nodes serves as the queue: i reads it from the front while children are appended at the
    // back.
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const auto &child : nodes[i]->m_children)
            nodes.push_back(child.get());
    }
    return nodes;
}

Node_Markable *Node_Markable::nextPreorder(const Node_Markable *top) const
{
    if (!m_children.empty())
        return m_children.front().get();
    const Node_Markable *n = this;
    // Climbing stops at top, so a walk started at top ends after its last descendant and never
    // reaches top's siblings.
    while (n != top && n->m_parent) {
        if (Node_Markable *sibling = n->nextSibling())
            return sibling;
        n = n->m_parent;
    }
    return nullptr;
}

std::unique_ptr<Node_Markable> Node_Markable::clone() const
{
    auto copy = std::make_unique<Node_Markable>();
    copy->m_text = m_text;
    copy->m_marked = m_marked;
    // The copy is a new root with only texts and marks taken over; add() gives each copied child
    // its parent and index in the original order.
    std::vector<std::pair<const Node_Markable *, Node_Markable *>> pending{{this, copy.get()}};
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        for (const auto &child : source->m_children) {
            auto childCopy = std::make_unique<Node_Markable>();
            childCopy->m_text = child->m_text;
            childCopy->m_marked = child->m_marked;
            Node_Markable *added = target->add(std::move(childCopy));
            pending.emplace_back(child.get(), added);
        }
    }
    return copy;
}

QString Node_Markable::addSquareBrackets(const QString &text)
{
    return QLatin1Char('[') + text + CLOSE_BRACKET;
}

int Node_Markable::compareTo(const Node_Markable &other) const
{
    // Compares texts only, case-sensitively by UTF-16 code units; parents, marks and children play
    // no part.
    return QString::compare(m_text, other.m_text, Qt::CaseSensitive);
}

QString Node_Markable::createNodeStringForBracketedComment(const QString &comment) const
{
    StringBuffer_Spaced buffer;
    buffer.append(getLabel());
    // An empty comment leaves the label alone, so no brackets are written.
    if (!comment.isEmpty())
        buffer.append(addSquareBrackets(comment));
    return buffer.toString();
}

QString Node_Markable::createNodeStringForColonComment(const QString &comment) const
{
    return getLabel() + QStringLiteral(": ") + comment;
}

QString Node_Markable::createNodeStringForComment(const QString &comment) const
{
    // Keeps the form the current text uses: the colon form only when it already has one.
    return nodeUsesColon() ? createNodeStringForColonComment(comment)
                           : createNodeStringForBracketedComment(comment);
}

std::optional<QStringList> Node_Markable::getBracketedChunks() const
{
    return NodeTextParser(m_text).getBracketedChunks();
}

std::optional<QString> Node_Markable::getComment() const
{
    return NodeTextParser(m_text).getComment();
}

QString Node_Markable::getContentAsSingleLine() const
{
    const std::optional<QString> comment = getComment();
    // Only the comment is taken, so a node without one, or with an empty one, gives an empty
    // string however long its label.
    if (!comment || comment->isEmpty())
        return QString();
    QString line = *comment;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

std::optional<QString> Node_Markable::getFile() const
{
    const QString content = getLabelOrComment();
    if (content.isEmpty())
        return std::nullopt;
    // QFileInfo::exists resolves a relative path against the current directory.
    if (!QFileInfo::exists(content))
        return std::nullopt;
    return content;
}

QString Node_Markable::getIndentString(int count)
{
    return count <= 0 ? QString() : QString(count, SPACE_CHAR);
}

QString Node_Markable::getIndentedTextForLevel() const
{
    return getIndentedTextForLevel(level());
}

QString Node_Markable::getIndentedTextForLevel(int level) const
{
    // One allocation: deep lines are mostly indentation.
    const qsizetype indent = qMax<qsizetype>(0, qsizetype(level - 1) * multiplier());
    QString line;
    line.reserve(indent + m_text.size());
    line.resize(indent, SPACE_CHAR);
    line.append(m_text);
    return line;
}

QString Node_Markable::getLabel() const
{
    return NodeTextParser(m_text).getLabel();
}

QString Node_Markable::getLabelExcludingParens() const
{
    return NodeTextParser(m_text).getLabelExcludingParens();
}

QString Node_Markable::getLabelOrComment() const
{
    return NodeTextParser(m_text).getLabelOrComment();
}

std::optional<QString> Node_Markable::getOnlyLabel() const
{
    return NodeTextParser(m_text).getOnlyLabel();
}

std::optional<QUrl> Node_Markable::getURI() const
{
    const QString content = getLabelOrComment();
    if (content.isEmpty())
        return std::nullopt;
    const QUrl url(content, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool Node_Markable::isEqualTo(const Node_Markable &other) const
{
    if (m_text != other.m_text)
        return false;
    // When either node is a root, equal texts decide; otherwise the position in the tree must
    // match too, though the subtrees themselves are not compared.
    if (other.isRoot() || isRoot())
        return true;
    // Cheap tests first; level and leaf count walk the tree.
    return m_parent->m_text == other.m_parent->m_text
           && m_index == other.m_index
           && siblingCount() == other.siblingCount()
           && childCount() == other.childCount()
           && level() == other.level()
           && leafCount() == other.leafCount();
}

bool Node_Markable::nodeUsesColon() const
{
    return NodeTextParser(m_text).usesColon();
}

bool Node_Markable::setComment(const QString &comment)
{
    const std::optional<QString> current = getComment();
    // An absent comment never matches, so any comment, even an empty one, rewrites a text that has
    // none and returns true.
    if (current && *current == comment)
        return false;
    m_text = createNodeStringForComment(comment);
    return true;
}

bool Node_Markable::setLabel(const QString &label)
{
    // A label the reader would split differently would take the following
    // nodes into this one on the next load.
    const std::optional<QString> text = NodeTextRule::labelled(label, getLabelOrComment());
    // The current content stays: for "Milk", the label "Shop" gives "Shop: Milk". When labelled()
    // finds no form, the text is left as it was and false comes back.
    if (!text)
        return false;
    m_text = *text;
    return true;
}

bool Node_Markable::textHasNewlines(const QString &text)
{
    // Only line feeds count; a lone CR does not.
    return text.contains(QLatin1Char('\n'));
}
