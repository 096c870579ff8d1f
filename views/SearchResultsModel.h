#pragma once

#include "SearchHit.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <vector>

// The rows of the search results: Label, Content, Template and the hidden
// Node column. Cells are never editable; every role a cell answers (display,
// and so the size hints and the sorting) is bounded (cellText). Rows arrive in batches, each added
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

    // A cell shows at most this many characters of its text (as the
    // Template tree's rows do).
    static constexpr int MAX_CELL_CHARS = 1000;
    // The text as a cell holds it: cut after MAX_CELL_CHARS characters with
    // "…" added, so a hit of megabytes is never copied into its row,
    // measured or painted whole. The row still leads to the whole node.
    static QString cellText(QStringView text);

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
