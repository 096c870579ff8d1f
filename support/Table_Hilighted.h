#pragma once

#include <QColor>
#include <QTableView>

class QAbstractItemModel;
class QSortFilterProxyModel;

// The search results table: one whole row selected at a time, painted in the
// highlight yellow; a click on a column header sorts by that column
// (ascending, then descending); light green while it owns the focus.
// The view shows the model through a sorting proxy: use modelRow() to turn
// a view row into a row of the model.
class Table_Hilighted : public QTableView
{
    Q_OBJECT

public:
    explicit Table_Hilighted(QAbstractItemModel *model, QWidget *parent = nullptr);

    // Every column's width to 500 pixels.
    void setColumnWidths();
    void setFirstColumnWidth(int width);

    QAbstractItemModel *sourceModel() const { return m_source; }
    QSortFilterProxyModel *sorter() const { return m_sorter; }
    // The model row shown in the view row; -1 when there is none.
    int modelRow(int viewRow) const;
    // The view row that shows the model row; -1 when there is none.
    int viewRow(int modelRow) const;
    // The model row of the selected row; -1 when nothing is selected.
    int selectedModelRow() const;

    QColor yellowColor() const { return m_yellowColor; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyFocusColor(bool focused);

    QColor m_yellowColor;
    QAbstractItemModel *m_source;
    QSortFilterProxyModel *m_sorter;
};
