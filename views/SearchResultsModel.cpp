#include "SearchResultsModel.h"

#include "PrintableText.h"

#include "LabelHandler.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Fewer rows than this are freed at once on the GUI thread.
constexpr int FREE_ON_WORKER = 20000;

} // namespace

SearchResultsModel::SearchResultsModel(QObject *parent)
    : QAbstractTableModel(parent), m_columnNames(getColumnNames())
{
}

SearchResultsModel::~SearchResultsModel() = default;

QStringList SearchResultsModel::getColumnNames()
{
    return {LabelHandler::get(QStringLiteral("dm")), LabelHandler::get(QStringLiteral("dl")),
            LabelHandler::get(QStringLiteral("do")), LabelHandler::get(QStringLiteral("dn"))};
}

QString SearchResultsModel::cellText(QStringView text)
{
    if (text.size() <= MAX_CELL_CHARS)
        return text.toString();
    qsizetype end = MAX_CELL_CHARS;
    if (text.at(end - 1).isHighSurrogate())
        --end; // never half a character
    return text.first(end).toString() + QChar(0x2026);
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int SearchResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const SearchHit &hit = *hitAt(index.row());
    switch (index.column()) {
    case LabelColumn:
        return hit.label;
    case ContentColumn:
        return hit.content;
    case TemplateColumn:
        // As the window title shows it: hidden characters escaped.
        return PrintableText::of(hit.templateName);
    case NodeColumn:
        return hit.node ? cellText(hit.node.node->getText()) : QString();
    default:
        return {};
    }
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= m_columnNames.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columnNames.at(section);
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void SearchResultsModel::appendRows(const QVector<SearchHit> &rows)
{
    appendPieces({rows});
}

void SearchResultsModel::appendPieces(const std::vector<QVector<SearchHit>> &pieces)
{
    qsizetype added = 0;
    for (const QVector<SearchHit> &piece : pieces)
        added += piece.size();
    if (added == 0)
        return;
    beginInsertRows(QModelIndex(), m_rowCount, m_rowCount + static_cast<int>(added) - 1);
    for (const QVector<SearchHit> &piece : pieces) {
        if (piece.isEmpty())
            continue;
        m_starts.push_back(m_rowCount);
        m_chunks.push_back(piece); // shares the rows, copies none
        m_rowCount += static_cast<int>(piece.size());
    }
    endInsertRows();
}

void SearchResultsModel::clear()
{
    if (m_rowCount == 0)
        return;
    std::vector<QVector<SearchHit>> old;
    const int count = m_rowCount;
    beginResetModel();
    old.swap(m_chunks);
    m_starts.clear();
    m_rowCount = 0;
    endResetModel();
    if (count >= FREE_ON_WORKER) {
        // The rows hold the only references to their trees (unless the
        // Template view still holds a jump target); nothing else touches
        // them, so they may die on any thread. The task holds the only
        // reference, so they die there.
        auto rows = std::make_shared<std::vector<QVector<SearchHit>>>(std::move(old));
        QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable { rows.reset(); });
    }
}

const SearchHit *SearchResultsModel::hitAt(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return nullptr;
    // The last chunk that starts at or before the row.
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), row);
    const size_t chunk = static_cast<size_t>(after - m_starts.cbegin()) - 1;
    return &m_chunks[chunk].at(row - m_starts[chunk]);
}
