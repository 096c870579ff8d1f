/*
 * Keeps planned child lists in a side table, copying a parent's children the first time a step
 * touches it; childCount and childAt answer from that copy, or from the tree for untouched
 * parents. swallowingNode walks the result in write order and tests each written text with
 * standsBeforeLines. Steps must be given in the model's order, since each index counts from the
 * earlier steps' results.
 */
#include "TreeReadBack.h"

#include "CommentConsolidator.h"

#include <QStringView>

#include <algorithm>

namespace {

// The node insertLine puts in: a text that ends every node.
const Node_Markable *newLine()
{
    // One static node serves every insertLine, and plans hold only its address.
    static const Node_Markable line(QStringLiteral("-"));
    return &line;
}

} // namespace

TreeReadBack::TreeReadBack(const Node_Markable *root) : m_root(root) {}

std::vector<const Node_Markable *> &TreeReadBack::planned(const Node_Markable *parent)
{
    // A parent already touched keeps its edited list; copying it again would undo earlier steps.
    auto found = m_children.find(parent);
    if (found != m_children.end())
        return found->second;
    std::vector<const Node_Markable *> children;
    children.reserve(static_cast<size_t>(parent->childCount()));
    for (int i = 0; i < parent->childCount(); ++i)
        children.push_back(parent->childAt(i));
    return m_children.emplace(parent, std::move(children)).first->second;
}

int TreeReadBack::childCount(const Node_Markable *node) const
{
    const auto found = m_children.find(node);
    return found != m_children.end() ? static_cast<int>(found->second.size()) : node->childCount();
}

const Node_Markable *TreeReadBack::childAt(const Node_Markable *node, int index) const
{
    const auto found = m_children.find(node);
    return found != m_children.end() ? found->second.at(static_cast<size_t>(index)) : node->childAt(index);
}

void TreeReadBack::move(const Node_Markable *oldParent, int first, int count,
                        const Node_Markable *newParent, int index)
{
    if (!oldParent || !newParent || count <= 0)
        return;
    std::vector<const Node_Markable *> &from = planned(oldParent);
    if (first < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > from.size())
        return;
    const auto begin = from.begin() + first;
    const std::vector<const Node_Markable *> moving(begin, begin + count);
    // Erased before the target list is fetched, so within one parent the index counts after
    // removal: moving 1 and 2 of [a,b,c,d] to index 3 gives [a,d,b,c].
    from.erase(begin, begin + count);
    std::vector<const Node_Markable *> &to = planned(newParent);
    // Clamped to 0..size, so a negative index inserts first and one too large appends.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), to.size());
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(at), moving.cbegin(), moving.cend());
}

void TreeReadBack::insert(const Node_Markable *parent, int index,
                          const std::vector<const Node_Markable *> &nodes)
{
    if (!parent)
        return;
    std::vector<const Node_Markable *> &to = planned(parent);
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), to.size());
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(at), nodes.cbegin(), nodes.cend());
}

void TreeReadBack::insertLine(const Node_Markable *parent, int index)
{
    insert(parent, index, {newLine()});
}

void TreeReadBack::remove(const Node_Markable *parent, int index)
{
    if (!parent)
        return;
    std::vector<const Node_Markable *> &from = planned(parent);
    if (index >= 0 && static_cast<size_t>(index) < from.size())
        from.erase(from.begin() + index);
}

const Node_Markable *TreeReadBack::swallowingNode() const
{
    if (!m_root)
        return nullptr;
    // A pre-order walk of the planned tree, as the writer walks it: nodes
    // with an empty text are not written, their children are.
    struct Frame
    {
        const Node_Markable *node;
        int next;
    };
    std::vector<Frame> stack{{m_root, 0}};
    // The last written node whose text leaves the next line joined to it.
    const Node_Markable *open = nullptr;
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next >= childCount(top.node)) {
            stack.pop_back();
            continue;
        }
        const Node_Markable *child = childAt(top.node, top.next++);
        const QString text = child->getText();
        if (!text.isEmpty()) {
            // The next written node is the line open would swallow; an open node with nothing
            // after it is the file's last line and reads back.
            if (open)
                return open;
            if (!standsBeforeLines(text))
                open = child;
        }
        // Pushed even for empty texts, so the children of unwritten nodes are still walked.
        stack.push_back({child, 0});
    }
    return nullptr;
}

bool TreeReadBack::standsBeforeLines(const QString &text)
{
    CommentConsolidator reader;
    bool complete = true;
    // Every line goes through one fresh reader in order; only the answer after the last line
    // decides whether the next line stays separate.
    for (const QStringView line : QStringView(text).tokenize(QLatin1Char('\n')))
        complete = reader.addLine(line);
    return complete;
}
