// The per-packet details table and the hidden chart-data list, rebuilt together.
#include "results/ResultsController.h"

#include "app/MainControls.h"
#include "core/DetailTable.h"
#include "core/SpeedUnit.h"
#include "widgets/TextRows.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace results {

namespace {
widgets::TextRows* rowsOf(QTreeView* list)
{
    return list ? dynamic_cast<widgets::TextRows*>(list->model()) : nullptr;
}
} // namespace

QString Controller::unitLabel() const
{
    return core::speedUnitLabel(w.Vq_Dropdown_CalculateAs->Caption());
}

void Controller::Listbox_Details_Open()
{
    if (widgets::TextRows* rows = rowsOf(w.Listbox_Details))
        rows->setHeadings(core::detailHeadings());
}

void Controller::PopulateDetailListbox()
{
    // The directions are those the results hold, whatever the setup page chooses now.
    const core::DetailRows rows = core::detailRows(
        { shown_.wPS, shown_.wTPP, shown_.rPS, shown_.rTPP, shown_.holdsWrite(), shown_.holdsRead(),
            w.Vq_Dropdown_CalculateAs->Selected(), unitLabel(), w.CheckBox_BinaryMode->isChecked() });
    // A rebuild drops any sort: row r holds packet r + 1 again.
    w.Listbox_Details->header()->setSortIndicatorShown(false);
    if (widgets::TextRows* table = rowsOf(w.Listbox_Details))
        table->setRows(rows.table);
    if (widgets::TextRows* chart = rowsOf(w.Listbox_Chart))
        chart->setRows(rows.chart);
}

bool Controller::Listbox_Details_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int)
{
    // Stripes stay with the positions, whatever the sort.
    if (row % 2 == 0)
        g.fillRect(cell, QColor(0xEA, 0xEA, 0xEA));
    return false;
}

bool Controller::Listbox_Details_CompareRows(int row1, int row2, int column, int& result)
{
    const widgets::TextRows* rows = rowsOf(w.Listbox_Details);
    const double a = rows ? core::detailCellNumber(rows->text(row1, column)) : 0;
    const double b = rows ? core::detailCellNumber(rows->text(row2, column)) : 0;
    result = a < b ? -1 : (a > b ? 1 : 0);
    return true;
}

} // namespace results
