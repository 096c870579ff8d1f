#include "Tree_Displayable.h"

#include "Colors.h"
#include "Renderer_Markable.h"
#include "TreeSelectionModel_Always.h"

#include <QHeaderView>

#include <utility>
#include <vector>

Tree_Displayable::Tree_Displayable(QWidget *parent)
    : QTreeView(parent), m_model(new TreeModel_Empty(this))
{
    setModel(m_model);
    // The view's own selection model is replaced by one that reports a
    // repeated selection; it lives as long as the view (the model is reset,
    // never replaced).
    QItemSelectionModel *defaultSelection = selectionModel();
    m_selectionModel = new TreeSelectionModel_Always(m_model, this);
    setSelectionModel(m_selectionModel);
    delete defaultSelection;
    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this,
            &Tree_Displayable::onSelectionChanged);
    connect(m_selectionModel, &TreeSelectionModel_Always::selectionRepeated, this,
            &Tree_Displayable::onSelectionRepeated);

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // Labels wider than the view scroll sideways instead of being cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeView::expanded, this, &Tree_Displayable::onExpanded);
    setHighlight();
}

Tree_Displayable::~Tree_Displayable() = default;

int Tree_Displayable::getChildCount() const
{
    return getRoot()->childCount();
}

Node_Markable *Tree_Displayable::getNodeForPath(const QModelIndex &path) const
{
    if (path.isValid() && path.model() != m_model)
        return nullptr;
    return m_model->nodeForIndex(path);
}

QModelIndex Tree_Displayable::getPathForNode(const Node_Markable *node) const
{
    return m_model->indexForNode(node);
}

Node_Markable *Tree_Displayable::getRoot() const
{
    return m_model->root();
}

std::shared_ptr<Node_Markable> Tree_Displayable::getRootPtr() const
{
    return m_model->rootPtr();
}

Node_Markable *Tree_Displayable::getSelectedNode() const
{
    const QModelIndexList rows = m_selectionModel->selectedIndexes();
    if (rows.isEmpty())
        return nullptr;
    return m_model->nodeForIndex(rows.first());
}

bool Tree_Displayable::isEmpty() const
{
    return getRoot()->isLeaf();
}

void Tree_Displayable::setHighlight()
{
    if (!m_renderer) {
        m_renderer = new Renderer_Markable(this);
        setItemDelegate(m_renderer);
    }
    updateBackground();
}

void Tree_Displayable::setRoot(std::shared_ptr<Node_Markable> root)
{
    m_model->setRoot(root ? std::move(root) : TreeModel_Empty::makeEmptyRoot());
}

void Tree_Displayable::setRoot(std::unique_ptr<Node_Markable> root)
{
    setRoot(std::shared_ptr<Node_Markable>(std::move(root)));
}

void Tree_Displayable::setSelectedNode(Node_Markable *node)
{
    if (!node)
        return;
    if (node == getRoot()) {
        // The root has no row: selecting it leaves no row selected.
        m_selectionModel->clearSelection();
        return;
    }
    setSelectionPath(getPathForNode(node));
}

void Tree_Displayable::setSelectionPath(const QModelIndex &path)
{
    // Selecting opens the row's ancestors but does not scroll (Qt would
    // scroll to the new current row): callers that want the row in view
    // scroll to it themselves.
    expandAncestors(path);
    const bool autoScrolling = hasAutoScroll();
    setAutoScroll(false);
    m_selectionModel->setSelectionPath(path);
    setAutoScroll(autoScrolling);
}

void Tree_Displayable::expandAncestors(const QModelIndex &path)
{
    if (!path.isValid() || path.model() != m_model)
        return;
    // Top down, and never deeper than a row can be shown.
    std::vector<QModelIndex> chain;
    for (QModelIndex up = shownPathFor(path).parent(); up.isValid(); up = up.parent())
        chain.push_back(up);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        expand(*it);
}

bool Tree_Displayable::hasTreeFocus() const
{
    return hasFocus();
}

void Tree_Displayable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTreeView::scrollTo(shownPathFor(index), hint);
}

QModelIndex Tree_Displayable::shownPathFor(const QModelIndex &index) const
{
    const Node_Markable *node = getNodeForPath(index);
    if (!index.isValid() || !node)
        return index;
    int level = node->level();
    while (node && level > MAX_EXPANDED_LEVEL + 1) {
        node = node->parent();
        --level;
    }
    return getPathForNode(node);
}

void Tree_Displayable::onExpanded(const QModelIndex &index)
{
    const Node_Markable *node = getNodeForPath(index);
    if (index.isValid() && node && node->level() > MAX_EXPANDED_LEVEL)
        collapse(index);
}

void Tree_Displayable::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Qt paints the selection under the branch area too, in the highlight
    // colour: make that the background colour.
    QStyleOptionViewItem plain = option;
    plain.palette.setBrush(QPalette::Highlight, plain.palette.brush(QPalette::Base));
    QTreeView::drawRow(painter, plain, index);
}

void Tree_Displayable::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    updateBackground();
    emit focusGained();
}

void Tree_Displayable::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    updateBackground();
}

void Tree_Displayable::updateBackground()
{
    Colors::applyFocusBackground(this, hasFocus());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    // Whatever Qt itself paints for the selected row matches the renderer.
    pal.setColor(QPalette::Highlight, Colors::getFocusColor());
    pal.setColor(QPalette::HighlightedText, QColor(Qt::black));
    pal.setColor(QPalette::Text, QColor(Qt::black));
    setPalette(pal);
}

void Tree_Displayable::onSelectionChanged(const QItemSelection &, const QItemSelection &)
{
    Node_Markable *node = getSelectedNode();
    if (node)
        emit nodeSelected(node);
}

void Tree_Displayable::onSelectionRepeated(const QModelIndex &path)
{
    Node_Markable *node = getNodeForPath(path);
    if (node)
        emit nodeSelected(node);
}
