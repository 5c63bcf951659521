#pragma once
// The rows of the log list: the records as read, one block of bytes each; a cell's text is made
// only when the list asks for it.
#include "core/ResultsLogFile.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>
#include <vector>

namespace logview {

// The sort key of a cell by its column's rule: the last octet (IP Address), the size with its
// unit's factor (packet sizes) or the number (the measured columns); none for a text column.
std::optional<double> logSortKey(int column, QByteArrayView cell);

class LogRows : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kNotesColumn = 22;

    explicit LogRows(QObject* parent = nullptr);

    // Replaces every row (one reset).
    void setRecords(std::vector<core::ResultsLogRecord> records);
    void clear() { setRecords({}); }
    const std::vector<core::ResultsLogRecord>& records() const { return m_rows; }

    int count() const { return int(m_rows.size()); }
    QString text(int row, int column) const;
    QByteArrayView cellBytes(int row, int column) const;
    // Sets one cell of every marked row (one change signal).
    void setCellOfRows(const std::vector<bool>& rows, int column, const QString& text);
    // Removes the marked rows; the others keep their order.
    void removeMarkedRows(const std::vector<bool>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts by the column's keys, read once per row; rows with equal keys keep their order.
    // Selections and the current row follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void reorder(const std::vector<int>& order);

    QStringList m_headings;
    std::vector<core::ResultsLogRecord> m_rows;
};

} // namespace logview
