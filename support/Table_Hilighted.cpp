/*
 * Wraps the model in a non-dynamic sorting proxy, selects whole single rows in yellow with black
 * text, and switches a focus background on focus in and out. modelRow() and viewRow() map rows
 * between proxy and model.
 */
#include "Table_Hilighted.h"

#include "Colors.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QSortFilterProxyModel>

Table_Hilighted::Table_Hilighted(QAbstractItemModel *model, QWidget *parent)
    : QTableView(parent),
      m_yellowColor(Colors::getYellowColor()),
      m_source(model),
      m_sorter(new QSortFilterProxyModel(this))
{
    m_sorter->setSourceModel(model);
    // Rows keep their order until a header is clicked.
    m_sorter->setDynamicSortFilter(false);
    // With the indicator on no column, setSortingEnabled below sorts by none and the model's order
    // shows.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setModel(m_sorter);
    setSortingEnabled(true);

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette palette = this->palette();
    // Sets both groups so the selection stays yellow when the window is inactive.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, m_yellowColor);
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::black));
    }
    setPalette(palette);
    applyFocusColor(false);
}

void Table_Hilighted::setColumnWidths()
{
    for (int column = 0; column < m_sorter->columnCount(); ++column)
        setColumnWidth(column, 500);
}

void Table_Hilighted::setFirstColumnWidth(int width)
{
    if (m_sorter->columnCount() > 0)
        setColumnWidth(0, width);
}

int Table_Hilighted::modelRow(int viewRow) const
{
    const QModelIndex index = m_sorter->mapToSource(m_sorter->index(viewRow, 0));
    // A view row out of range gives an invalid index, hence -1.
    return index.isValid() ? index.row() : -1;
}

int Table_Hilighted::viewRow(int modelRow) const
{
    // m_source is a plain pointer, checked here before indexing.
    if (!m_source)
        return -1;
    const QModelIndex index = m_sorter->mapFromSource(m_source->index(modelRow, 0));
    return index.isValid() ? index.row() : -1;
}

int Table_Hilighted::selectedModelRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows()
                                                  : QModelIndexList();
    // Single selection leaves at most one row; its view row is mapped to the model.
    return rows.isEmpty() ? -1 : modelRow(rows.constFirst().row());
}

void Table_Hilighted::focusInEvent(QFocusEvent *event)
{
    applyFocusColor(true);
    QTableView::focusInEvent(event);
}

void Table_Hilighted::focusOutEvent(QFocusEvent *event)
{
    applyFocusColor(false);
    QTableView::focusOutEvent(event);
}

void Table_Hilighted::applyFocusColor(bool focused)
{
    Colors::applyFocusBackground(this, focused);
}
