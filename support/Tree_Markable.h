#pragma once

#include "Tree_Expandable.h"

#include <QPersistentModelIndex>

#include <memory>

class QMouseEvent;
class TreeMarker;

// Adds marking to the tree: a mouse press on a row marks that node and its
// ancestors (painted yellow); a press with Alt, Ctrl or Shift on a marked
// node unmarks it and each ancestor left without a marked child. A right
// press only selects the row under the mouse. A click on the selected row
// is a new selection and nothing more; three quick clicks on a row open its
// in-place editor where the view lets it be edited.
class Tree_Markable : public Tree_Expandable
{
    Q_OBJECT

public:
    explicit Tree_Markable(QWidget *parent = nullptr);

    // Unmarks every node; no row is reported (the tree is repainted).
    void clearAll();
    void clearCurrentNode();
    void clearPathToRoot();
    // Unmarks the selected node and its direct children.
    void clearSubTree();
    std::unique_ptr<TreeMarker> getMarker();
    // The marking of one press; true when it selected the row itself (right
    // button).
    bool handleMouseClick(QMouseEvent *event);
    static bool isControlDown(Qt::KeyboardModifiers modifiers);
    void markAllNodes();
    void markNodesToRoot(Node_Markable *node);
    void markSelectedNodeToRoot();
    void markTaggedNodes();
    void toggleNodesToRoot(Node_Markable *node);
    void togglePath(const QModelIndex &path);
    bool turnOffNodeIfRequested(const QModelIndex &path, Qt::KeyboardModifiers modifiers);
    void unmarkAllNodes();
    void unmarkNodesToRoot(Node_Markable *node);

    void setSelectionPath(const QModelIndex &path) override;

    // The row whose label lies at a viewport position; invalid on the empty
    // area and on the expand handles.
    QModelIndex rowAt(const QPoint &viewportPos) const;

signals:
    // A second press of a double click on a row (after its selection).
    void nodeDoubleClicked(Node_Markable *node);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A move key that leaves the selected row selected (Up or Home on the
    // first row, Down or End on the last) reports it again, as a click on
    // it does; Qt itself stays silent then.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pressRow(QMouseEvent *event, bool doubleClick);
    // True for the third press of a triple click: a plain left press on the
    // row of the last double click, within the double-click time of it.
    bool isThirdClick(const QMouseEvent *event, const QPersistentModelIndex &pressed) const;

    bool m_inPress = false; // Qt's double-click handling may call the press handler
    QPersistentModelIndex m_doubleClickedRow;
    quint64 m_doubleClickedAt = 0; // the event's time stamp, in milliseconds
};
