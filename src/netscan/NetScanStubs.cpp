// Empty bodies of the network scan's handlers that are not built yet. Each one built removes its
// line here.
#include "netscan/NetScanController.h"

namespace netscan {

void Controller::Label_NetworkScan_Open() { }
void Controller::PushButton_NetworkScan_Action() { }
void Controller::Listbox_NetworkScan_Open() { }
bool Controller::Listbox_NetworkScan_CompareRows(int, int, int, int&)
{
    return false;
}
bool Controller::Listbox_NetworkScan_CellBackgroundPaint(QPainter&, const QRect&, int, int)
{
    return false;
}
bool Controller::Listbox_NetworkScan_CellClick(int, int, int, int)
{
    return false;
}
void Controller::Listbox_NetworkScan_CellAction(int, int) { }
void Controller::Timer_Shell_NetworkScan_Action() { }
void Controller::Timer_ProgressBar_NetworkScan_Action() { }
void Controller::NetworkScanListbox() { }

} // namespace netscan
