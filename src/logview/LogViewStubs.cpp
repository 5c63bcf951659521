// Empty bodies of the log page's handlers that are not built yet. Each one built removes its line here.
#include "logview/LogViewController.h"

namespace logview {

bool Controller::Listbox_Log_CellClick(int, int, int, int)
{
    return false;
}
void Controller::Listbox_Log_CellAction(int, int) { }
bool Controller::Listbox_Log_CellBackgroundPaint(QPainter&, const QRect&, int, int)
{
    return false;
}
bool Controller::Listbox_Log_ContextualMenuAction(QAction*)
{
    return false;
}
bool Controller::Listbox_Log_ConstructContextualMenu(QMenu&, int, int)
{
    return false;
}
bool Controller::Listbox_Log_MouseDown(int, int)
{
    return false;
}
bool Controller::Listbox_Log_KeyDown(const QKeyEvent&)
{
    return false;
}
bool Controller::Listbox_Log_CompareRows(int, int, int, int&)
{
    return false;
}
void Controller::PushButton_LoadLog_Action() { }
void Controller::PushButton_LogShowAll_Action() { }
void Controller::CheckBox_AutoFitColumns_Action() { }
void Controller::PushButton_SaveLog_Action() { }
void Controller::PushButton_ClearLog_Action() { }

} // namespace logview
