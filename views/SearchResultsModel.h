#pragma once

#include "SearchHit.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <vector>

// The rows of the search results: Label, Content, Template and the hidden
// Node column. Cells are never editable. Rows arrive in batches, each added
// with one insertion.
class SearchResultsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { LabelColumn = 0, ContentColumn = 1, TemplateColumn = 2, NodeColumn = 3 };

    explicit SearchResultsModel(QObject *parent = nullptr);
    ~SearchResultsModel() override;

    // "Label", "Content", "Template", "Node" from the text table.
    static QStringList getColumnNames();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends the rows after the last one, with one insertion.
    void appendRows(const QVector<SearchHit> &rows);
    // The same for rows in pieces (a batch): one insertion for all of them.
    void appendPieces(const std::vector<QVector<SearchHit>> &pieces);
    // Removes every row. A large set of rows is freed on a worker, so
    // clearing a million hits does not hold up the GUI thread.
    void clear();

    // The row of the model (not of a sorted view); null when out of range.
    const SearchHit *hitAt(int row) const;

private:
    // The batches as they came, not copied: adding a batch moves no row and
    // allocates next to nothing on the GUI thread. m_starts[i] is the first
    // row of m_chunks[i].
    std::vector<QVector<SearchHit>> m_chunks;
    std::vector<int> m_starts;
    int m_rowCount = 0;
    QStringList m_columnNames;
};
