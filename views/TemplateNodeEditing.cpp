/*
 * Handles the requests that add, edit, label, delete and move nodes of the template tree. Each
 * request checks that the tree may change, asks through a dialog that loops until its answer is
 * accepted or cancelled, and then calls a handle method. Each handle method trims and checks the
 * text with NodeTextRule and plays the change on a TreeReadBack plan first. If the plan reports a
 * swallowing node, the change is refused; otherwise it is applied through treeModel(), saved with
 * saveRevisedTreeUsingWorker and reselected. The four moves share finishMove, which uses
 * m_changeRefused to tell a refused move from one that changed nothing, and deletion writes the
 * removed subtree to a separate record before the tree is saved.
 */
#include "Template.h"

#include "DeletedNodesFile.h"
#include "Dialogs.h"
#include "Dialogs_Node.h"
#include "LabelHandler.h"
#include "MyLogger.h"
#include "NodeTextRule.h"
#include "Prompter.h"
#include "ScreenFit.h"
#include "Trim.h"
#include "TreeReadBack.h"

#include <functional>

namespace {

// Looks up a user-interface text by a Latin-1 key, used for the literal dialog-title keys below.
QString uiText(const char *key)
{
    return LabelHandler::get(QString::fromLatin1(key));
}

// The node before this one in pre-order: the last node of the previous
// sibling's subtree, else the parent.
Node_Markable *previousInPreorder(Node_Markable *node)
{
    // Example: for top-level children A (with children A1, A2) and B, the node before B is found
    // as A, which is not a leaf, so it descends to A2, a leaf, and returns it; for A it is the
    // parent.
    Node_Markable *previous = node->previousSibling();
    if (!previous)
        return node->parent();
    while (!previous->isLeaf())
        previous = previous->lastChild();
    return previous;
}

// A node to work on: neither null nor the root (which has no parent).
bool isMovable(const Node_Markable *node)
{
    // Only the root has no parent, so every node passing this has a parent for the index and
    // sibling work below.
    return node && !node->isRoot();
}

// Opens the dialog until its answer is accepted or the user cancels: a
// refused answer (refused tells why) comes back in the dialog for correction.
std::optional<QString> askUntilAccepted(Dialogs &dialog, QWidget *parent, const QString &title,
                                        const QString &initial,
                                        const std::function<bool(const QString &)> &refused)
{
    // After a refusal the dialog reopens with the refused answer rather than the initial text, so
    // the user corrects the typing instead of retyping it.
    QString shown = initial;
    for (;;) {
        const std::optional<QString> answer = dialog.showConfirmDialog(parent, title, shown);
        // A cancel (nullopt) or an accepted answer ends the loop; the refused callback is the one
        // that tells the user why, before the dialog reopens.
        if (!answer || !refused(*answer))
            return answer;
        shown = *answer;
    }
}

} // namespace

// Absent text and text that trims to empty both give nullopt, so callers treat blank input as if
// nothing were given.
std::optional<QString> Template::getTrimmedResult(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = Trim::trim(*text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> Template::storableNodeText(const QString &text, QWidget *parent)
{
    // Typed, pasted and fetched texts alike: a control character would not
    // survive the file (a CR splits the line) or would make it unreadable.
    const std::optional<QString> trimmed = getTrimmedResult(NodeTextRule::withoutControls(text));
    if (!trimmed)
        return std::nullopt;
    // NodeTextRule::nodeText gives the form in which the text is stored; when it has none the user
    // is told here, so callers only need to stop on nullopt.
    if (std::optional<QString> stored = NodeTextRule::nodeText(*trimmed))
        return stored;
    refuseNodeText(*trimmed, parent);
    return std::nullopt;
}

void Template::refuseNodeText(const QString &text, QWidget *parent)
{
    // "ih" is the default message, kept for LineEndsNode and None; each other refusal has its own
    // key.
    const char *key = "ih";
    switch (NodeTextRule::refusalOf(text)) {
    case NodeTextRule::Refusal::TextAfterBracket:
        key = "ig";
        break;
    case NodeTextRule::Refusal::OpenBracket:
        key = "ii";
        break;
    case NodeTextRule::Refusal::Unwritable:
        key = "ij";
        break;
    case NodeTextRule::Refusal::LineEndsNode:
    case NodeTextRule::Refusal::None:
        break;
    }
    tellRefusal(QString::fromLatin1(key), text, parent);
}

void Template::tellRefusal(const QString &key, const QString &text, QWidget *parent)
{
    // Nothing changes; the user learns why, and which text it was: a long
    // one shortened, saying so, with the part to fix kept in view.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).left(200);
    const QString reason = LabelHandler::get(key);
    // The log line holds the reason and at most 200 characters of the text's first line.
    MyLogger::logLine(reason + QLatin1Char(' ') + firstLine);
    // Focus stays -1 except for an unwritable text ("ij"), where it becomes the index of the first
    // unpaired surrogate; a valid high-low pair is skipped with the extra ++i. Example: in 'a', a
    // high surrogate, 'b', the surrogate at index 1 has no low partner, so focus is 1.
    qsizetype focus = -1;
    for (qsizetype i = 0; key == QLatin1String("ij") && i < text.size() && focus < 0; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            focus = i;
    }
    bool shortened = false;
    // The excerpt is asked for with the focus index and 150, and reports through shortened whether
    // it cut the text; a cut text gets a note holding the full length.
    QString shown = ScreenFit::excerpt(text, focus, 150, &shortened);
    if (shortened)
        shown += QStringLiteral("\n\n") + LabelHandler::get(QStringLiteral("jt")).arg(text.size());
    // Over the window the user works in, never behind it.
    Prompter::instance()->showInformation(parent ? parent : this, reason + QStringLiteral("\n\n") + shown);
}

std::optional<QString> Template::askNodeText(Dialogs &dialog, QWidget *parent, const QString &title,
                                             const QString &initial,
                                             const std::optional<QString> &unchanged)
{
    // A refusal is told here, inside the loop, before the dialog reopens with the answer.
    return askUntilAccepted(dialog, parent, title, initial, [&](const QString &answer) {
        // An answer equal to unchanged is accepted even when the rule would refuse it, so a text
        // already in the tree can be confirmed as it is.
        if ((unchanged && answer == *unchanged)
            || NodeTextRule::refusalOf(answer) == NodeTextRule::Refusal::None)
            return false;
        refuseNodeText(answer, parent);
        return true;
    });
}

void Template::tellLabelRefusal(const QString &label, QWidget *parent)
{
    // Brackets and colons never come from the dialog; a character a file
    // cannot hold may.
    const bool unwritable = NodeTextRule::refusalOf(label) == NodeTextRule::Refusal::Unwritable;
    // Any other refusal of a label gets the general label message "ik".
    tellRefusal(QLatin1String(unwritable ? "ij" : "ik"), label, parent);
}

// True when the plan has no swallowing node. Otherwise m_changeRefused is set, which finishMove
// reads, and the user is told with that node's text.
bool Template::assureReadsBack(const TreeReadBack &plan, QWidget *parent)
{
    const Node_Markable *open = plan.swallowingNode();
    if (!open)
        return true;
    m_changeRefused = true;
    tellRefusal(QStringLiteral("if"), open->getText(), parent);
    return false;
}

// Plays an inserted line at index under parent, so the dialog is not opened for a text that could
// not be placed there anyway.
bool Template::assureLineFits(Node_Markable *parent, int index, QWidget *dialogParent)
{
    TreeReadBack plan(getRoot());
    plan.insertLine(parent, index);
    return assureReadsBack(plan, dialogParent);
}

// ---- requests ----

void Template::requestAddChild(QWidget *parent)
{
    if (!assureTreeMayChange(parent))
        return;
    // Without a selection the child goes under the root; under is null only when there is no root.
    Node_Markable *under = getSelectedNode() ? getSelectedNode() : getRoot();
    if (!under || !assureLineFits(under, under->childCount(), parent))
        return;
    Dialogs_Node dialog;
    if (const std::optional<QString> answer = askNodeText(dialog, parent, uiText("bc"), QString()))
        handleAddChild(*answer);
}

void Template::requestAddNewNode(QWidget *parent)
{
    if (!assureTreeMayChange(parent))
        return;
    Node_Markable *under = getSelectedNode() ? getSelectedNode() : getRoot();
    if (!under || !assureLineFits(under, under->childCount(), parent))
        return;
    Dialogs_Node dialog;
    if (const std::optional<QString> answer = askNodeText(dialog, parent, uiText("be"), QString()))
        handleAddNewNode(*answer);
}

void Template::requestAddSibling(QWidget *parent)
{
    if (!assureTreeMayChange(parent))
        return;
    Node_Markable *selected = getSelectedNode();
    // The sibling goes right after a movable selection. With no selection, or the root selected,
    // the line is checked at the end of the root's children, and a missing root passes the check.
    const bool fits = isMovable(selected)
                          ? assureLineFits(selected->parent(), selected->indexInParent() + 1, parent)
                          : (!getRoot() || assureLineFits(getRoot(), getRoot()->childCount(), parent));
    if (!fits)
        return;
    Dialogs_Node dialog;
    if (const std::optional<QString> answer = askNodeText(dialog, parent, uiText("bi"), QString()))
        handleAddSibling(*answer);
}

void Template::requestAddParent(QWidget *parent)
{
    if (!assureTreeMayChange(parent))
        return;
    // The root cannot get a parent; the placement is checked later by the plan in handleAddParent.
    if (!isMovable(getSelectedNode()))
        return;
    Dialogs_Node dialog;
    if (const std::optional<QString> answer = askNodeText(dialog, parent, uiText("bg"), QString()))
        handleAddParent(*answer);
}

void Template::requestEditNode(QWidget *parent)
{
    if (!assureTreeMayChange(parent))
        return;
    const Node_Markable *selected = getSelectedNode();
    if (!isMovable(selected))
        return;
    Dialogs_Node dialog;
    // What the area shows at first: OK on it changes nothing, though the
    // area's rule may have changed it (a tab shown as a space), and though
    // the text itself may be one no typing could store (read from the file
    // as its last line).
    const QString opened = dialog.filterText(selected->getText());
    // The raw text opens the dialog, while the filtered form is what an unedited OK returns, so it
    // is passed as the unchanged answer.
    const std::optional<QString> answer =
        askNodeText(dialog, parent, uiText("bm"), selected->getText(), opened);
    // Returning the filtered form unchanged means no edit, so nothing is stored or saved.
    if (answer && *answer != opened)
        handleEditNode(*answer);
}

void Template::requestAddLabel(QWidget *parent)
{
    if (!assureTreeMayChange(parent))
        return;
    const Node_Markable *selected = getSelectedNode();
    if (!isMovable(selected))
        return;
    Dialogs dialog;
    // The node's only label, or an empty field when it has none.
    const QString initial = selected->getOnlyLabel().value_or(QString());
    // A label the node cannot keep is told, and the typing given back.
    const std::optional<QString> answer =
        askUntilAccepted(dialog, parent, uiText("bq"), initial, [&](const QString &typed) {
            const std::optional<QString> label =
                getTrimmedResult(NodeTextRule::withoutControls(typed));
            // A blank answer passes and then changes nothing in handleAddLabel; an answer passes
            // too when NodeTextRule::labelled accepts it with the node's current label or comment.
            if (!label || NodeTextRule::labelled(*label, selected->getLabelOrComment()))
                return false;
            tellLabelRefusal(*label, parent);
            return true;
        });
    if (answer)
        handleAddLabel(*answer);
}

void Template::requestDeleteNode()
{
    if (!assureTreeMayChange())
        return;
    // handleDeleteNode itself refuses a null node, the root, or a node from another tree.
    handleDeleteNode(getSelectedNode());
}

void Template::requestMoveUp()
{
    // The move is played through finishMove, which checks, saves and reselects.
    finishMove(getSelectedNode(), &Template::handleMoveUp);
}

void Template::requestMoveDown()
{
    finishMove(getSelectedNode(), &Template::handleMoveDown);
}

void Template::requestIndentNode()
{
    finishMove(getSelectedNode(), &Template::handleIndentNode);
}

void Template::requestUnindentNode()
{
    finishMove(getSelectedNode(), &Template::handleUnindentNode);
}

void Template::finishMove(Node_Markable *node, bool (Template::*move)(Node_Markable *))
{
    if (!isMovable(node))
        return;
    if (!assureTreeMayChange())
        return;
    // Cleared before the move, so only a refusal from this move stops the save.
    m_changeRefused = false;
    // Calls the chosen handle method through its member pointer.
    const bool moved = (this->*move)(node);
    // Refused: nothing changed, so nothing is saved. Nothing moved: the
    // tree is saved as it is shown, which must read back too (the sorted
    // display shows an order the file may not take).
    if (m_changeRefused || (!moved && !assureReadsBack(TreeReadBack(getRoot()))))
        return;
    // Saved and reselected also when nothing moved.
    saveRevisedTreeUsingWorker();
    selectAndScrollToNode(node);
}

// ---- handles ----

bool Template::handleAddChild(const QString &text, QWidget *messageParent)
{
    // Blank text is refused before anything else is checked.
    if (!getTrimmedResult(text))
        return false;
    // The password generator's Add comes here without a request.
    if (!assureTreeMayChange(messageParent))
        return false;
    // No node is added while the view is sorting.
    if (!assureNotSorting(messageParent))
        return false;
    const std::optional<QString> stored = storableNodeText(text, messageParent);
    if (!stored)
        return false;
    Node_Markable *parent = getSelectedNode();
    if (!parent)
        parent = getRoot();
    auto node = std::make_unique<Node_Markable>(*stored);
    TreeReadBack plan(getRoot());
    // The plan uses the new node while the unique_ptr still owns it, so a refused insert frees it
    // on return and the tree is never touched.
    plan.insert(parent, parent->childCount(), {node.get()});
    if (!assureReadsBack(plan, messageParent))
        return false;
    Node_Markable *added = treeModel()->appendNode(parent, std::move(node));
    saveRevisedTreeUsingWorker();
    selectAndScrollToNode(added);
    return true;
}

bool Template::handleAddNewNode(const QString &text)
{
    return handleAddChild(text);
}

bool Template::handleAddSibling(const QString &text)
{
    if (!getTrimmedResult(text))
        return false;
    Node_Markable *selected = getSelectedNode();
    // With no selection the sibling becomes a child of the root, going through handleAddChild's
    // checks.
    if (!selected)
        return handleAddChild(text);
    if (!isMovable(selected))
        return false;
    const std::optional<QString> stored = storableNodeText(text);
    if (!stored)
        return false;
    auto node = std::make_unique<Node_Markable>(*stored);
    TreeReadBack plan(getRoot());
    plan.insert(selected->parent(), selected->indexInParent() + 1, {node.get()});
    if (!assureReadsBack(plan))
        return false;
    Node_Markable *added =
        treeModel()->insertNode(selected->parent(), std::move(node), selected->indexInParent() + 1);
    saveRevisedTreeUsingWorker();
    selectAndScrollToNode(added);
    return true;
}

bool Template::handleAddParent(const QString &text)
{
    if (!getTrimmedResult(text))
        return false;
    Node_Markable *selected = getSelectedNode();
    if (!isMovable(selected))
        return false;
    const std::optional<QString> stored = storableNodeText(text);
    if (!stored)
        return false;
    Node_Markable *parent = selected->parent();
    const int index = selected->indexInParent();
    // The new node goes in after the selection, which then moves into it:
    // both steps keep the rest of the tree, its expansion included.
    auto node = std::make_unique<Node_Markable>(*stored);
    TreeReadBack plan(getRoot());
    plan.insert(parent, index + 1, {node.get()});
    // The new node goes in at index + 1, so the selection keeps its index for the second step.
    // Example: with children X, S, Y and S at 1, N goes in at 2, giving X, S, N, Y; then S moves
    // into N, giving X, N(S), Y.
    plan.move(parent, index, 1, node.get(), 0);
    if (!assureReadsBack(plan))
        return false;
    Node_Markable *added = treeModel()->insertNode(parent, std::move(node), index + 1);
    // The model applies the two steps in the same order as the plan.
    treeModel()->moveNode(selected, added, 0);
    saveRevisedTreeUsingWorker();
    selectAndScrollToNode(added);
    return true;
}

bool Template::handleEditNode(const QString &text)
{
    if (!getTrimmedResult(text))
        return false;
    Node_Markable *selected = getSelectedNode();
    if (!isMovable(selected))
        return false;
    const std::optional<QString> stored = storableNodeText(text);
    // A text whose stored form equals the current one changes nothing, so nothing is saved.
    if (!stored || *stored == selected->getText())
        return false;
    selected->setText(*stored);
    treeModel()->nodeChanged(selected);
    saveRevisedTreeUsingWorker();
    scrollLeft();
    return true;
}

bool Template::handleAddLabel(const QString &text)
{
    const std::optional<QString> label = getTrimmedResult(NodeTextRule::withoutControls(text));
    if (!label)
        return false;
    Node_Markable *selected = getSelectedNode();
    if (!isMovable(selected))
        return false;
    // The label form must keep both the label and the content after a save
    // and a reload (a label holding "[" or ": " would not).
    if (!selected->setLabel(*label)) {
        tellLabelRefusal(*label, nullptr);
        return false;
    }
    treeModel()->nodeChanged(selected);
    saveRevisedTreeUsingWorker();
    return true;
}

bool Template::handleDeleteNode(Node_Markable *node)
{
    // The node must belong to the tree shown now.
    if (!isMovable(node) || node->root() != getRoot())
        return false;
    TreeReadBack plan(getRoot());
    plan.remove(node->parent(), node->indexInParent());
    if (!assureReadsBack(plan))
        return false;
    // Found before the removal, while the node is still linked into the tree.
    Node_Markable *previous = previousInPreorder(node);
    // m_foundNode is cleared when isNodeAncestor reports the deleted node as its ancestor, so no
    // jump targets a removed node.
    if (m_foundNode.node && node->isNodeAncestor(m_foundNode.node))
        m_foundNode = {};
    std::unique_ptr<Node_Markable> removed = treeModel()->removeNode(node);
    if (!removed)
        return false;
    // The removed subtree is recorded before the revised tree is saved.
    saveDeletedNode(*removed);
    saveRevisedTreeUsingWorker();
    // When the node before is the root (the deleted node was the first top-level node), the
    // selection is cleared instead.
    if (previous && previous != getRoot() && previous->root() == getRoot())
        setSelectedNode(previous);
    else
        selectionModel()->clearSelection();
    scrollLeft();
    return true;
}

bool Template::handleMoveUp(Node_Markable *node)
{
    if (!isMovable(node))
        return false;
    const int index = node->indexInParent();
    // A first child cannot move up.
    if (index == 0)
        return false;
    TreeReadBack plan(getRoot());
    plan.move(node->parent(), index, 1, node->parent(), index - 1);
    if (!assureReadsBack(plan))
        return false;
    return treeModel()->moveNode(node, node->parent(), index - 1);
}

bool Template::handleMoveUp()
{
    return handleMoveUp(getSelectedNode());
}

bool Template::handleMoveDown(Node_Markable *node)
{
    if (!isMovable(node))
        return false;
    const int index = node->indexInParent();
    // A last child cannot move down.
    if (index >= node->siblingCount() - 1)
        return false;
    TreeReadBack plan(getRoot());
    plan.move(node->parent(), index, 1, node->parent(), index + 1);
    if (!assureReadsBack(plan))
        return false;
    return treeModel()->moveNode(node, node->parent(), index + 1);
}

bool Template::handleMoveDown()
{
    return handleMoveDown(getSelectedNode());
}

bool Template::handleIndentNode(Node_Markable *node)
{
    if (!isMovable(node))
        return false;
    Node_Markable *previous = node->previousSibling();
    // A first child has no previous sibling to go under; otherwise the node becomes that sibling's
    // last child.
    if (!previous)
        return false;
    TreeReadBack plan(getRoot());
    plan.move(node->parent(), node->indexInParent(), 1, previous, previous->childCount());
    if (!assureReadsBack(plan))
        return false;
    return treeModel()->moveNode(node, previous, previous->childCount());
}

bool Template::handleUnindentNode(Node_Markable *node)
{
    if (!isMovable(node))
        return false;
    Node_Markable *parent = node->parent();
    Node_Markable *grandParent = parent->parent();
    // A top-level node's parent is the root, which has no parent.
    if (!grandParent)
        return false; // a top-level node
    // The siblings after the node become its first children, in their order.
    const int first = node->indexInParent() + 1;
    // Example: parent P with children A, N, B, C and N at 1 gives first 2 and following 2. B and C
    // become N's children, leaving P with A and N; then N moves into the grandparent right after
    // P.
    const int following = parent->childCount() - first;
    TreeReadBack plan(getRoot());
    if (following > 0)
        plan.move(parent, first, following, node, 0);
    plan.move(parent, first - 1, 1, grandParent, parent->indexInParent() + 1);
    if (!assureReadsBack(plan))
        return false;
    // The model repeats the plan's steps in the same order, so it reaches the state the plan
    // checked.
    if (following > 0)
        treeModel()->moveNodes(parent, first, following, node, 0);
    return treeModel()->moveNode(node, grandParent, parent->indexInParent() + 1);
}

// ---- selecting ----

void Template::selectAndScrollToNode(Node_Markable *node)
{
    // A node from another tree, or the root, is not selected.
    if (!isMovable(node) || node->root() != getRoot())
        return;
    expandSelectedNode(node);
    // Expanded first, so that the path is visible when it is selected and scrolled to.
    const QModelIndex path = getPathForNode(node);
    setSelectionPath(path);
    scrollTo(path);
    scrollLeft();
}

void Template::expandSelectedNode(Node_Markable *node)
{
    expandNode(node);
}

// ---- deleted-nodes record ----

void Template::saveDeletedNode(const Node_Markable &node)
{
    // Each deleted subtree is written to the record with a header built from the current
    // template's file.
    DeletedNodesFile file;
    file.saveDeletedNode(node, getDeletedNodeHeader());
}

QString Template::getDeletedNodeHeader() const
{
    // With no current template file, the header is built from an empty path.
    return DeletedNodesFile::getDeletedNodeHeader(m_currentTemplate.value_or(QString()));
}
