/*
 * Reports selections, Enter, double clicks and copy requests as signals and leaves acting on them
 * to others. It also splits the viewport width among columns 0 to 2 by stored shares. While the
 * left button is down, selection changes only set m_reportOnRelease, so a drag gives one
 * rowSelected on release. Each viewport resize sets the widths from m_shares. A header drag by the
 * user stores the new widths as shares, and m_applyingShares stops the widths set by applyShares
 * from being read back mid-update.
 */
#include "Table_SearchResults.h"

#include "SearchResultsModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

Table_SearchResults::Table_SearchResults(SearchResultsModel *model, QWidget *parent)
    : Table_Hilighted(model, parent),
      m_shares{double(LABEL_SHARE), double(CONTENT_SHARE), double(TEMPLATE_SHARE)}
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnHidden(SearchResultsModel::NodeColumn, true);
    setWordWrap(false);
    // One fixed height for every row: a million rows are never measured.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Table_SearchResults::onSelectionChanged);
    // sectionResized also fires for each setColumnWidth in applyShares, so the flag keeps
    // half-applied widths from overwriting the shares.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_applyingShares)
            takeSharesFromWidths();
    });
}

Table_SearchResults *Table_SearchResults::create(SearchResultsModel *model, QWidget *parent)
{
    return new Table_SearchResults(model, parent);
}

void Table_SearchResults::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked off; Enter with Shift or Ctrl goes to
    // the base table.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        emit enterPressed();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        const QModelIndexList rows = selectionModel()->selectedRows();
        // With no selection the current row is used; it is -1 when there is none, and then nothing
        // is emitted.
        const int row = rows.isEmpty() ? currentIndex().row() : rows.constFirst().row();
        if (row >= 0)
            emit copyRequested(row);
        return;
    }
    Table_Hilighted::keyPressEvent(event);
}

void Table_SearchResults::mousePressEvent(QMouseEvent *event)
{
    // A right press clears the flag, so its selection change is reported at once.
    m_leftButtonDown = event->button() == Qt::LeftButton;
    Table_Hilighted::mousePressEvent(event);
}

void Table_SearchResults::mouseReleaseEvent(QMouseEvent *event)
{
    m_leftButtonDown = false;
    Table_Hilighted::mouseReleaseEvent(event);
    if (m_reportOnRelease) {
        m_reportOnRelease = false;
        reportSelection();
    }
}

void Table_SearchResults::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the series has selected the row already.
    Table_Hilighted::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

bool Table_SearchResults::viewportEvent(QEvent *event)
{
    const bool handled = Table_Hilighted::viewportEvent(event);
    // The viewport, not the table: a vertical scroll bar coming or going
    // changes the width to share.
    if (event->type() == QEvent::Resize)
        applyShares();
    return handled;
}

void Table_SearchResults::onSelectionChanged()
{
    if (m_leftButtonDown) {
        m_reportOnRelease = true;
        return;
    }
    reportSelection();
}

void Table_SearchResults::reportSelection()
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    emit rowSelected(rows.constFirst().row());
}

void Table_SearchResults::applyShares()
{
    const int width = viewport()->width();
    const double total = m_shares[0] + m_shares[1] + m_shares[2];
    if (width <= 0 || total <= 0)
        return;
    m_applyingShares = true;
    int used = 0;
    // For a width of 1300 and shares 15:100:15, columns 0 and 1 get 150 and 1000. Column 2 takes
    // the rest, 150, so rounding down never leaves a gap.
    for (int column = 0; column < 2; ++column) {
        const int part = static_cast<int>(width * m_shares[static_cast<size_t>(column)] / total);
        setColumnWidth(column, part);
        used += part;
    }
    setColumnWidth(2, qMax(0, width - used));
    m_applyingShares = false;
}

void Table_SearchResults::takeSharesFromWidths()
{
    for (int column = 0; column < 3; ++column)
        m_shares[static_cast<size_t>(column)] = qMax(1, columnWidth(column));
}
