#pragma once

#include "Node_Markable.h"
#include "TreeModel_Empty.h"

#include <QTreeView>

#include <memory>

class Renderer_Markable;
class TreeSelectionModel_Always;

// The base of the Template tree: a tree view over one TreeModel_Empty whose
// root is hidden, with the node renderer, 20-pixel rows, a light green
// background while it has the focus, and helpers between nodes and paths (a
// path is the model index of a node; the hidden root has the invalid index).
//
// nodeSelected is emitted for every selection of a node: a changed
// selection, and also the row that is already selected chosen again by a
// click or by the program.
class Tree_Displayable : public QTreeView
{
    Q_OBJECT

public:
    // Qt lays out expanded rows recursively, so a tree expanded thousands of
    // levels deep would overflow the stack. Nodes deeper than this level are
    // never expanded; their rows stay hidden under their collapsed ancestor.
    static constexpr int MAX_EXPANDED_LEVEL = 1000;

    explicit Tree_Displayable(QWidget *parent = nullptr);
    ~Tree_Displayable() override;

    // Number of children of the root.
    int getChildCount() const;
    Node_Markable *getNodeForPath(const QModelIndex &path) const;
    QModelIndex getPathForNode(const Node_Markable *node) const;
    Node_Markable *getRoot() const;
    // The shared owner of the shown tree: keeps it alive after a load
    // replaced it.
    std::shared_ptr<Node_Markable> getRootPtr() const;
    // The selected node; null when nothing is selected.
    Node_Markable *getSelectedNode() const;
    bool isEmpty() const;
    void setHighlight();
    // Shows another tree; null shows the empty root "<template = empty>".
    // Expansion and selection are dropped.
    void setRoot(std::shared_ptr<Node_Markable> root);
    void setRoot(std::unique_ptr<Node_Markable> root);
    // Null: nothing happens. The root: the selection is cleared (the root is
    // never shown). Otherwise the node's row is selected (and reported again
    // when it already was).
    void setSelectedNode(Node_Markable *node);
    // Selects the path's row and opens its ancestors, without scrolling.
    // An invalid path clears the selection (Tree_Markable ignores it).
    virtual void setSelectionPath(const QModelIndex &path);

    TreeModel_Empty *treeModel() const { return m_model; }
    TreeSelectionModel_Always *treeSelectionModel() const { return m_selectionModel; }
    Renderer_Markable *renderer() const { return m_renderer; }
    // Whether the tree owns the keyboard focus (the background follows it).
    bool hasTreeFocus() const;
    // Scrolls the row into view, expanding its ancestors; a row too deep to
    // be shown scrolls to its deepest ancestor that can be.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The index of the node, or of its deepest ancestor that can be shown.
    QModelIndex shownPathFor(const QModelIndex &index) const;

signals:
    void nodeSelected(Node_Markable *node);
    // The tree gained the keyboard focus (the main window closes the search
    // window and finishes an open editor then).
    void focusGained();

protected:
    // Only the label cell of the selected row is highlighted (the renderer
    // paints it); the indent left of it keeps the tree's background.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void updateBackground();
    // Expands every ancestor of the path's row, top down, as far as rows
    // can be shown.
    void expandAncestors(const QModelIndex &path);

private:
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onSelectionRepeated(const QModelIndex &path);
    void onExpanded(const QModelIndex &index);

    TreeModel_Empty *m_model = nullptr;
    TreeSelectionModel_Always *m_selectionModel = nullptr;
    Renderer_Markable *m_renderer = nullptr;
};
