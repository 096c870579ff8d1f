#include "SearchResultsModel.h"

#include "LabelHandler.h"

#include <QThreadPool>

#include <utility>

namespace {

// Fewer rows than this are freed at once on the GUI thread.
constexpr qsizetype FREE_ON_WORKER = 20000;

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

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SearchResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const SearchHit &hit = m_rows.at(index.row());
    switch (index.column()) {
    case LabelColumn:
        return hit.label;
    case ContentColumn:
        return hit.content;
    case TemplateColumn:
        return hit.templateName;
    case NodeColumn:
        return hit.node ? hit.node.node->getText() : QString();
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

void SearchResultsModel::appendRows(QVector<SearchHit> rows)
{
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    endInsertRows();
}

void SearchResultsModel::clear()
{
    if (m_rows.isEmpty())
        return;
    QVector<SearchHit> old;
    beginResetModel();
    old.swap(m_rows);
    endResetModel();
    if (old.size() >= FREE_ON_WORKER) {
        // The rows hold the only references to their trees (unless the
        // Template view still holds a jump target); nothing else touches
        // them, so they may die on any thread.
        QThreadPool::globalInstance()->start([rows = std::move(old)]() mutable { rows.clear(); });
    }
}

const SearchHit *SearchResultsModel::hitAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_rows.at(row);
}
