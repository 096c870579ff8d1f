#pragma once

#include <QItemSelectionModel>

// The selection model of the Template tree: one row at a time, and choosing
// the row that is already selected is reported again (selectionRepeated), so
// the program treats it as a new selection. Qt's own selectionChanged stays
// silent in that case.
class TreeSelectionModel_Always : public QItemSelectionModel
{
    Q_OBJECT

public:
    explicit TreeSelectionModel_Always(QAbstractItemModel *model, QObject *parent = nullptr);

    // Makes the path the one selected row (an invalid path clears the
    // selection). When that row was already the selection, selectionRepeated
    // follows.
    void setSelectionPath(const QModelIndex &path);
    // Whether the path is the one selected row now.
    bool sameAsPrior(const QModelIndex &path) const;

signals:
    void selectionRepeated(const QModelIndex &path);
};
