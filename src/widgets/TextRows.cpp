/*
 * A table model over a list of string rows, whose column count is fixed at construction (at least
 * 1). Rows are replaced, inserted or reordered between the model's begin/end or layout signals, so
 * attached views and persistent indexes follow.
 */
#include "widgets/TextRows.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace widgets {

TextRows::TextRows(int columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(std::max(1, columns))
{
}

void TextRows::setHeadings(const QStringList& headings)
{
    m_headings = headings;
    emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void TextRows::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TextRows::insertTextRows(int row, const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    // An out-of-range position appends: row -1, or any row past the end, inserts after the last
    // row.
    if (row < 0 || row > m_rows.size())
        row = int(m_rows.size());
    beginInsertRows({}, row, row + int(rows.size()) - 1);
    if (row == m_rows.size())
        m_rows.append(rows);
    else
        for (int i = 0; i < rows.size(); ++i)
            m_rows.insert(row + i, rows[i]);
    endInsertRows();
}

QString TextRows::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // value gives an empty string for a column past the end of a short row.
    return m_rows[row].value(column);
}

void TextRows::sortRows(const std::function<bool(int a, int b)>& less)
{
    const int n = int(m_rows.size());
    if (n < 2)
        return;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // less compares original row numbers; the stable sort keeps equal rows in their old order.
    std::stable_sort(order.begin(), order.end(), less);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(n);
    QList<QStringList> sorted;
    sorted.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Maps old row to new: order [2, 0, 1] gives newRow[2] = 0, newRow[0] = 1 and newRow[1] =
        // 2, which is used below to move persistent indexes.
        newRow[order[i]] = i;
        sorted.append(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    // Persistent indexes move between the two layout signals; invalid ones pass through unchanged.
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex& index : old)
        moved.append(index.isValid() ? createIndex(newRow[index.row()], index.column()) : index);
    changePersistentIndexList(old, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TextRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TextRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Accessible text is the cell text passed through m_accessibleText when that is set. Roles
    // other than display and edit give an empty variant.
    if (role == Qt::AccessibleTextRole && m_accessibleText)
        return m_accessibleText(text(index.row(), index.column()));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return text(index.row(), index.column());
}

QVariant TextRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_headings.value(section);
}

} // namespace widgets
