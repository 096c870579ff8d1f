/*
 * Adds marking to the tree: commands that mark or unmark nodes and paths, plus mouse and key
 * handling. Each marking command builds its own marker for that call. Every press and double click
 * runs pressRow, which marks or selects, passes the event to Qt, and then reports a reselection, a
 * double click or a third click. m_inPress keeps re-entered handlers out of pressRow, and
 * m_doubleClickedRow with m_doubleClickedAt carry a double click over to the next press.
 */
#include "Tree_Markable.h"

#include "TreeMarker.h"
#include "TreeMarker_Always.h"
#include "TreeMarker_Pre.h"
#include "TreeSelectionModel_Always.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

Tree_Markable::Tree_Markable(QWidget *parent) : Tree_Expandable(parent) {}

void Tree_Markable::clearAll()
{
    TreeMarker_Always marker(this);
    marker.unmarkAllNodes();
    // This only repaints the viewport afterwards; unlike unmarkAllNodes below, the model is not
    // reloaded.
    viewport()->update();
}

void Tree_Markable::clearCurrentNode()
{
    Node_Markable *node = getSelectedNode();
    if (!node)
        return;
    TreeMarker_Always marker(this);
    marker.clearNode(node);
}

void Tree_Markable::clearPathToRoot()
{
    Node_Markable *node = getSelectedNode();
    if (node)
        unmarkNodesToRoot(node);
}

void Tree_Markable::clearSubTree()
{
    Node_Markable *node = getSelectedNode();
    if (!node)
        return;
    TreeMarker_Always marker(this);
    marker.clearSubTree(node);
}

std::unique_ptr<TreeMarker> Tree_Markable::getMarker()
{
    // A new marker for each call; the caller's temporary dies at the end of its statement, so walk
    // state is never shared.
    return std::make_unique<TreeMarker>(this);
}

QModelIndex Tree_Markable::rowAt(const QPoint &viewportPos) const
{
    // Only a point inside the label cell counts, so a press on the indent or the branch arrow
    // marks nothing.
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid() || !visualRect(index).contains(viewportPos))
        return {};
    return index;
}

bool Tree_Markable::handleMouseClick(QMouseEvent *event)
{
    const QModelIndex path = rowAt(event->position().toPoint());
    if (!path.isValid())
        return false;
    // The right button or Meta only selects; the true result tells pressRow not to select the row
    // a second time.
    if (event->button() == Qt::RightButton || (event->modifiers() & Qt::MetaModifier)) {
        // The pop-up menu works on the row under the mouse; marks stay.
        setSelectionPath(path);
        return true;
    }
    // A plain click on a marked node changes no mark; with Alt, Ctrl or Shift held, it toggles
    // like a click on an unmarked node.
    if (turnOffNodeIfRequested(path, event->modifiers()))
        return false;
    togglePath(path);
    return false;
}

bool Tree_Markable::isControlDown(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
}

void Tree_Markable::markAllNodes()
{
    TreeMarker marker(this);
    marker.markAllNodes();
    treeModel()->reload();
}

void Tree_Markable::markNodesToRoot(Node_Markable *node)
{
    if (node)
        getMarker()->markNodesToRoot(node);
}

void Tree_Markable::markSelectedNodeToRoot()
{
    markNodesToRoot(getSelectedNode());
}

void Tree_Markable::markTaggedNodes()
{
    TreeMarker_Pre marker(this);
    marker.preMarkSelected();
}

void Tree_Markable::toggleNodesToRoot(Node_Markable *node)
{
    if (node)
        getMarker()->toggleNodesToRoot(node);
}

void Tree_Markable::togglePath(const QModelIndex &path)
{
    Node_Markable *node = getNodeForPath(path);
    if (node && path.isValid())
        toggleNodesToRoot(node);
}

bool Tree_Markable::turnOffNodeIfRequested(const QModelIndex &path, Qt::KeyboardModifiers modifiers)
{
    const Node_Markable *node = getNodeForPath(path);
    return node && node->isMarked() && !isControlDown(modifiers);
}

void Tree_Markable::unmarkAllNodes()
{
    TreeMarker marker(this);
    marker.unmarkAllNodes();
    treeModel()->reload();
}

void Tree_Markable::unmarkNodesToRoot(Node_Markable *node)
{
    if (node)
        getMarker()->unmarkNodesToRoot(node);
}

void Tree_Markable::setSelectionPath(const QModelIndex &path)
{
    // The invalid path is dropped, so the base never clears the selection this way;
    // setSelectedNode on the root still clears it directly.
    if (!path.isValid())
        return;
    Tree_Expandable::setSelectionPath(path);
}

void Tree_Markable::pressRow(QMouseEvent *event, bool doubleClick)
{
    const QPersistentModelIndex pressed(rowAt(event->position().toPoint()));
    // This must be computed before m_doubleClickedRow is overwritten below, since it compares this
    // press with the last double click.
    const bool thirdClick = !doubleClick && isThirdClick(event, pressed);
    m_doubleClickedRow = doubleClick ? pressed : QPersistentModelIndex();
    // Every press stamps the time, but only a double click keeps its row, so a third click must
    // follow the double click itself.
    m_doubleClickedAt = event->timestamp();
    // Read before Qt handles the press, because the press would make the pressed row the
    // selection.
    const bool wasSelected = treeSelectionModel()->sameAsPrior(pressed);
    const bool selectedByMarking = handleMouseClick(event);
    // While the flag is set, any press or double click reaching this class goes straight to the
    // base handler.
    m_inPress = true;
    if (doubleClick)
        Tree_Expandable::mouseDoubleClickEvent(event);
    else
        Tree_Expandable::mousePressEvent(event);
    m_inPress = false;
    // Choosing the selected row again counts as a new selection. A press
    // that toggled the row out of the selection (Ctrl) does not.
    if (wasSelected && !selectedByMarking && pressed.isValid()
        && !(event->modifiers() & Qt::ControlModifier)) {
        // Example: the selected row is clicked again, and Qt leaves it selected, so sameAsPrior is
        // true and selectionRepeated and then nodeSelected follow.
        setSelectionPath(pressed);
    }
    if (doubleClick && pressed.isValid()) {
        if (Node_Markable *node = getNodeForPath(pressed))
            emit nodeDoubleClicked(node);
    }
    // The one mouse gesture that edits in place: a click on the selected
    // row alone would catch the user who clicks it to copy it again.
    if (thirdClick && pressed.isValid() && pressed == currentIndex())
        edit(pressed, AllEditTriggers, nullptr);
}

bool Tree_Markable::isThirdClick(const QMouseEvent *event, const QPersistentModelIndex &pressed) const
{
    // An earlier timestamp is rejected first, so the unsigned difference below cannot wrap.
    if (!m_doubleClickedRow.isValid() || pressed != m_doubleClickedRow || event->button() != Qt::LeftButton
        || isControlDown(event->modifiers()) || event->timestamp() < m_doubleClickedAt)
        return false;
    // Example with a 400 ms interval: a double click at 1000 and a press at 1300 give 300, which
    // is a third click; a press at 1500 gives 500, which is too late.
    return event->timestamp() - m_doubleClickedAt <= quint64(QApplication::doubleClickInterval());
}

void Tree_Markable::mousePressEvent(QMouseEvent *event)
{
    if (m_inPress) {
        Tree_Expandable::mousePressEvent(event);
        return;
    }
    // A press below the last row leaves the selection as it is (Qt would
    // clear it).
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    pressRow(event, false);
}

void Tree_Markable::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_inPress) {
        Tree_Expandable::mouseDoubleClickEvent(event);
        return;
    }
    pressRow(event, true);
}

void Tree_Markable::keyPressEvent(QKeyEvent *event)
{
    // Keypad arrows carry KeypadModifier; removing it lets them count as plain move keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    bool moveKey = false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moveKey = modifiers == Qt::NoModifier;
        break;
    default:
        break;
    }
    Node_Markable *before = moveKey ? getSelectedNode() : nullptr;
    const QPersistentModelIndex path(before ? getPathForNode(before) : QModelIndex());
    Tree_Expandable::keyPressEvent(event);
    // Example: Up on the first row leaves the selection where it was, so the row is reported
    // again; a key that moved the selection finds sameAsPrior false.
    if (path.isValid() && treeSelectionModel()->sameAsPrior(path))
        setSelectionPath(path);
}
