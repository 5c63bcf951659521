#pragma once
// Rows of plain text cells behind a list view. A whole rebuild is one model reset and appended
// rows are one insertion, so a list that is rebuilt often or grows without limit stays cheap.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

namespace widgets {

class TextRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextRows(int columns, QObject* parent = nullptr);

    void setHeadings(const QStringList& headings);
    // The text assistive tools read for a cell when it differs from the stored one (rows that carry
    // drawing marks are read as they are drawn); none: the stored text.
    void setAccessibleText(std::function<QString(const QString&)> shown)
    {
        m_accessibleText = std::move(shown);
    }
    // Replaces every row (one reset).
    void setRows(QList<QStringList> rows);
    // Adds rows at `row` (-1: at the end) in one insertion.
    void insertTextRows(int row, const QList<QStringList>& rows);
    void clear() { setRows({}); }

    int count() const { return int(m_rows.size()); }
    // The cell's text; empty outside the rows or columns.
    QString text(int row, int column) const;

    // Reorders the rows by `less` (row indexes before the sort), keeping equal rows in their
    // order; selections and the current row follow their rows.
    void sortRows(const std::function<bool(int a, int b)>& less);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int m_columns;
    QStringList m_headings;
    QList<QStringList> m_rows;
    std::function<QString(const QString&)> m_accessibleText;
};

} // namespace widgets
