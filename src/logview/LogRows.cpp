/*
 * A Qt table model over the results-log records, with one row per record and
 * core::kResultsLogFieldCount columns, whose cell text each record keeps as UTF-8 bytes. sort()
 * builds a permutation of row numbers with a stable sort. It uses numeric keys from logSortKey,
 * lowered ASCII bytes when every cell of the column is ASCII, or a case-insensitive QString
 * comparison otherwise. reorder() then moves the records into place and remaps persistent indexes.
 * Edits and removals take a row mask that may be shorter than the row list; rows past its end
 * count as unmarked.
 */
#include "logview/LogRows.h"

#include "core/ResultsLog.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace logview {

namespace {

constexpr int kRightAligned[] = { 14, 16 };

bool rightAligned(int column)
{
    return std::find(std::begin(kRightAligned), std::end(kRightAligned), column) != std::end(kRightAligned);
}

// The number after the third "." (the fourth field), read plainly; 0 with fewer fields.
double lastOctet(QByteArrayView address)
{
    qsizetype from = 0;
    for (int dots = 0; dots < 3; ++dots) {
        const qsizetype dot = address.indexOf('.', from);
        if (dot < 0)
            return 0;
        from = dot + 1;
    }
    QByteArrayView field = address.sliced(from);
    if (const qsizetype dot = field.indexOf('.'); dot >= 0)
        field.truncate(dot);
    return core::logCellNumber(field);
}

// The factor that the cell's last three characters select, without regard to letter case.
double unitFactor(const QString& lastThree)
{
    // Only the last three characters are matched, so "12 KB" gets 1000 and "12 MiB" gets 1048576,
    // but "12KB" (last three "2KB") gets 1.
    static const std::pair<QLatin1String, double> units[] = { { QLatin1String(" kb"), 1000 },
        { QLatin1String("kib"), 1024 }, { QLatin1String(" mb"), 1e6 }, { QLatin1String("mib"), 1048576 },
        { QLatin1String(" gb"), 1e9 }, { QLatin1String("gib"), 1073741824 } };
    for (const auto& [unit, factor] : units)
        if (lastThree.compare(unit, Qt::CaseInsensitive) == 0)
            return factor;
    return 1;
}

bool ascii(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 128; });
}

double sizeKey(QByteArrayView cell)
{
    // A cell shorter than three bytes is taken whole; when these bytes are not all ASCII they may
    // hold part of a multi-byte character, so the cell is decoded and its last three characters
    // are taken.
    const QByteArrayView tail = cell.last(std::min<qsizetype>(3, cell.size()));
    // The last three characters; bytes stand for them while they are ASCII.
    const QString lastThree = ascii(tail) ? QString::fromLatin1(tail) : QString::fromUtf8(cell).right(3);
    // The factor multiplies whatever logCellNumber reads from the whole cell, unit text included.
    return core::logCellNumber(cell) * unitFactor(lastThree);
}

uchar lowerAscii(char c)
{
    // Only A to Z change, and bytes of 128 and above pass through as they are, which is why this
    // key serves only all-ASCII columns.
    return c >= 'A' && c <= 'Z' ? uchar(c + 32) : uchar(c);
}

// Byte by byte as unsigned values, then the shorter first: for ASCII texts in lower case the
// order of QString::compare without regard to case.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    // memcmp is skipped when either side is empty, so an empty view, whose data may be null, never
    // reaches it; a prefix then sorts first, "ab" before "abc".
    if (common > 0)
        if (const int result = std::memcmp(a.data(), b.data(), size_t(common)); result != 0)
            return result;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

// Numeric columns get a key and text columns get nullopt. sort() calls this with an empty cell
// only to learn which kind a column is, so each numeric case must return a value for empty input
// too.
std::optional<double> logSortKey(int column, QByteArrayView cell)
{
    switch (column) {
    case 2:
        return lastOctet(cell);
    case 5:
    case 6:
        return sizeKey(cell);
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 18:
    case 19:
        return core::logCellNumber(cell);
    default:
        return std::nullopt;
    }
}

LogRows::LogRows(QObject* parent)
    : QAbstractTableModel(parent)
    , m_headings(core::resultsLogListHeadings())
{
}

void LogRows::setRecords(std::vector<core::ResultsLogRecord> records)
{
    beginResetModel();
    m_rows = std::move(records);
    endResetModel();
}

QByteArrayView LogRows::cellBytes(int row, int column) const
{
    if (row < 0 || row >= count())
        return {};
    return m_rows[size_t(row)].cellBytes(column);
}

QString LogRows::text(int row, int column) const
{
    return QString::fromUtf8(cellBytes(row, column));
}

// One dataChanged spans from the first to the last changed row in the column, covering any
// unmarked rows between them.
void LogRows::setCellOfRows(const std::vector<bool>& rows, int column, const QString& text)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < count() && size_t(i) < rows.size(); ++i) {
        if (!rows[size_t(i)])
            continue;
        m_rows[size_t(i)].setCell(column, text);
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        emit dataChanged(index(first, column), index(last, column), { Qt::DisplayRole, Qt::EditRole });
}

void LogRows::removeMarkedRows(const std::vector<bool>& rows)
{
    auto marked = [&rows](size_t i) { return i < rows.size() && rows[i]; };
    // The marked rows as blocks [first, last], from the end backwards.
    std::vector<std::pair<int, int>> blocks;
    // Walking up from the last row, adjacent marks extend the current block downward: marks at 2,
    // 3, 4 and 7 give [7,7] then [2,4]. Removing them in this order leaves the row numbers of
    // later blocks unchanged.
    for (int i = count() - 1; i >= 0; --i) {
        if (!marked(size_t(i)))
            continue;
        if (!blocks.empty() && blocks.back().first == i + 1)
            blocks.back().first = i;
        else
            blocks.emplace_back(i, i);
    }
    if (blocks.empty())
        return;
    // Scattered rows go in one pass rather than one removal (and one move of the rest) each.
    constexpr size_t kBlocksRemovedSingly = 64;
    // With more than 64 blocks, a single reset compacts the kept rows in place in their order,
    // instead of one erase per block moving the tail each time; views lose selections as with any
    // reset.
    if (blocks.size() > kBlocksRemovedSingly) {
        beginResetModel();
        size_t kept = 0;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (!marked(i))
                m_rows[kept++] = std::move(m_rows[i]);
        m_rows.resize(kept);
        endResetModel();
        return;
    }
    // A removal per block keeps the persistent indexes and selections of the surviving rows.
    for (const auto& [first, last] : blocks) {
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
    }
}

int LogRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int LogRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : core::kResultsLogFieldCount;
}

QVariant LogRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && rightAligned(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool LogRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The row is checked here, while the column goes unchecked to the record's setCell.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= count())
        return false;
    m_rows[size_t(index.row())].setCell(index.column(), value.toString());
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

Qt::ItemFlags LogRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the Notes cell is edited in place, and only when the controller opens it.
    if (index.column() == kNotesColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant LogRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.value(section);
    if (role == Qt::TextAlignmentRole && rightAligned(section))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void LogRows::sort(int column, Qt::SortOrder order)
{
    const int n = count();
    // Fewer than two rows or a column out of range leave the order as it is.
    if (n < 2 || column < 0 || column >= core::kResultsLogFieldCount)
        return;
    // sorted begins as 0..n-1 and ends as the old row numbers in their new order; stable_sort
    // keeps ties in their current order.
    std::vector<int> sorted(size_t(n), 0);
    std::iota(sorted.begin(), sorted.end(), 0);
    const bool ascending = order == Qt::AscendingOrder;
    if (logSortKey(column, {})) {
        // Keys are computed once per row rather than in each comparison, and descending uses >
        // instead of reversing, so ties keep their order both ways.
        std::vector<double> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[size_t(i)] = *logSortKey(column, cellBytes(i, column));
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            return ascending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(a)] > keys[size_t(b)];
        });
    } else if (std::all_of(m_rows.begin(), m_rows.end(),
                   [column](const core::ResultsLogRecord& row) { return ascii(row.cellBytes(column)); })) {
        // Plain ASCII cells (the usual case): their lower case side by side in one block, so the
        // comparisons stay in a small stretch of memory.
        qsizetype total = 0;
        // Row i's lowered bytes lie from starts[i] to starts[i+1]: cells "Ab" and "c" give "abc"
        // with starts {0,2,3}.
        for (int i = 0; i < n; ++i)
            total += cellBytes(i, column).size();
        QByteArray lowered(total, Qt::Uninitialized);
        std::vector<qsizetype> starts(static_cast<size_t>(n) + 1);
        char* out = lowered.data();
        for (int i = 0; i < n; ++i) {
            starts[size_t(i)] = out - lowered.constData();
            for (const char c : cellBytes(i, column))
                *out++ = char(lowerAscii(c));
        }
        starts[size_t(n)] = total;
        auto key = [&](int row) {
            return QByteArrayView(lowered).sliced(
                starts[size_t(row)], starts[size_t(row) + 1] - starts[size_t(row)]);
        };
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const int result = compareBytes(key(a), key(b));
            return ascending ? result < 0 : result > 0;
        });
    } else {
        // Used when some cell is not ASCII: Unicode-aware comparison of the decoded texts,
        // ignoring case.
        std::vector<QString> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[size_t(i)] = text(i, column);
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const int result = QString::compare(keys[size_t(a)], keys[size_t(b)], Qt::CaseInsensitive);
            return ascending ? result < 0 : result > 0;
        });
    }
    reorder(sorted);
}

void LogRows::reorder(const std::vector<int>& order)
{
    // order[i] is the old row that lands at row i, and newRow is its inverse, used for the
    // persistent indexes: order {2,0,1} gives newRow {1,2,0}.
    const size_t n = order.size();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(n);
    for (size_t i = 0; i < n; ++i)
        newRow[size_t(order[i])] = int(i);
    // The records change places in cycles, without a second list of them.
    std::vector<bool> placed(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start])
            continue;
        // With order {2,0,1}, row 0 is saved, takes old row 2, row 2 takes old row 1, and row 1
        // reaches from == start and takes the saved record, so each record moves once.
        core::ResultsLogRecord moving = std::move(m_rows[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = size_t(order[at]);
            if (from == start) {
                m_rows[at] = std::move(moving);
                break;
            }
            m_rows[at] = std::move(m_rows[from]);
            at = from;
        }
    }
    // Persistent indexes move between layoutAboutToBeChanged and layoutChanged, as Qt's layout
    // change requires, and invalid ones stay as they are.
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex& index : old)
        moved.append(index.isValid() ? createIndex(newRow[size_t(index.row())], index.column()) : index);
    changePersistentIndexList(old, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace logview
