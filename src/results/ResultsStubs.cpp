// Empty bodies of the results view's handlers that are not built yet (per-packet table, charts,
// info window copies). Each one built removes its line here.
#include "results/ResultsController.h"

namespace results {

void Controller::Listbox_Details_Open() { }
bool Controller::Listbox_Details_CellBackgroundPaint(QPainter&, const QRect&, int, int)
{
    return false;
}
bool Controller::Listbox_Details_CompareRows(int, int, int, int&)
{
    return false;
}
void Controller::ChartView1_Open() { }
void Controller::ChartView_Printer_Open() { }
bool Controller::Listbox_InfoWindow_CellTextPaint(QPainter&, const QRect&, int, int, int, int)
{
    return false;
}
void Controller::PushButton_CopyAllDetailsToClipboard_Action() { }
void Controller::PushButton_CopySelDetailsToClipboard_Action() { }
void Controller::PushButton_ClearDetails_Action() { }
void Controller::PopulateDetailListbox() { }
void Controller::UpdateChart() { }
void Controller::UpdateChart_Printer() { }

} // namespace results
