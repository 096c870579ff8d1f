/*
 * Selects single rows, and reports a reselection of the already selected row through its own
 * signal.
 */
#include "TreeSelectionModel_Always.h"

TreeSelectionModel_Always::TreeSelectionModel_Always(QAbstractItemModel *model, QObject *parent)
    : QItemSelectionModel(model, parent)
{
}

bool TreeSelectionModel_Always::sameAsPrior(const QModelIndex &path) const
{
    if (!path.isValid())
        return false;
    const QModelIndexList rows = selectedIndexes();
    return rows.size() == 1 && rows.first() == path;
}

void TreeSelectionModel_Always::setSelectionPath(const QModelIndex &path)
{
    // Read before setCurrentIndex, because afterwards the path is always the selected row and the
    // check would always be true.
    const bool same = sameAsPrior(path);
    if (!path.isValid()) {
        clearSelection();
        return;
    }
    setCurrentIndex(path, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (same)
        emit selectionRepeated(path);
}
