// Empty bodies for the page-control handlers whose areas are not built yet. An area that
// implements a handler defines it in its own folder and removes the line here.
#include "mainwindow/Window_Main.h"

// Does nothing, so pressing Open changes no state and shows nothing.
void Window_Main::PushButton_Open_Action() { }
void Window_Main::Listbox_Details_Open() { }
// Paints nothing and returns false. The row and column arguments are ignored.
bool Window_Main::Listbox_Details_CellBackgroundPaint(QPainter&, const QRect&, int, int)
{
    return false;
}
// Returns false and leaves the out parameter untouched, so whatever the caller stored there before
// the call is what it reads afterwards.
bool Window_Main::Listbox_Details_CompareRows(int, int, int, int&)
{
    return false;
}
void Window_Main::ChartView1_Open() { }
void Window_Main::ChartView_Printer_Open() { }
void Window_Main::PushButton_Save_Action() { }
void Window_Main::PushButton_Print_Action() { }
void Window_Main::PushButton_CopyAllDetailsToClipboard_Action() { }
void Window_Main::PushButton_CopySelDetailsToClipboard_Action() { }
void Window_Main::PushButton_ClearDetails_Action() { }
// Draws no text for any cell of the info window and returns false.
bool Window_Main::Listbox_InfoWindow_CellTextPaint(QPainter&, const QRect&, int, int, int, int)
{
    return false;
}
// Each of the log list's bool hooks below returns false and reads none of its arguments, so a
// click, a key, a mouse press or a menu action reaches no log code.
bool Window_Main::Listbox_Log_CellClick(int, int, int, int)
{
    return false;
}
void Window_Main::Listbox_Log_CellAction(int, int) { }
bool Window_Main::Listbox_Log_CellBackgroundPaint(QPainter&, const QRect&, int, int)
{
    return false;
}
bool Window_Main::Listbox_Log_ContextualMenuAction(QAction*)
{
    return false;
}
// Adds no item to the menu it is given and returns false.
bool Window_Main::Listbox_Log_ConstructContextualMenu(QMenu&, int, int)
{
    return false;
}
bool Window_Main::Listbox_Log_MouseDown(int, int)
{
    return false;
}
bool Window_Main::Listbox_Log_KeyDown(const QKeyEvent&)
{
    return false;
}
// Like the details comparison, it leaves the int& result untouched.
bool Window_Main::Listbox_Log_CompareRows(int, int, int, int&)
{
    return false;
}
// These button, check box and settings-tab handlers are all empty, including the log folder
// field's focus-out handler.
void Window_Main::PushButton_LoadLog_Action() { }
void Window_Main::PushButton_LogShowAll_Action() { }
void Window_Main::CheckBox_AutoFitColumns_Action() { }
void Window_Main::PushButton_SaveLog_Action() { }
void Window_Main::PushButton_ClearLog_Action() { }
void Window_Main::BevelButton_GeneralSettings_Action() { }
void Window_Main::BevelButton_EmailSettings_Action() { }
void Window_Main::BevelButton_AdvancedSettings_Action() { }
void Window_Main::PushButton_LogFolder_Action() { }
void Window_Main::TextField_LogFolder_LostFocus() { }
void Window_Main::PushButton_SendTestEmail_Action() { }
void Window_Main::PushButton_HelpEmail_Action() { }
void Window_Main::PushButton_Reset_Action() { }
void Window_Main::PushButton_CopyCommandLineArgs_Action() { }
// Both handlers of the auto-start dropdown are empty, so changing its choice stores nothing.
void Window_Main::Vq_Dropdown_Silent_Open() { }
void Window_Main::Vq_Dropdown_Silent_Change() { }
void Window_Main::Label_NetworkScan_Open() { }
void Window_Main::PushButton_NetworkScan_Action() { }
void Window_Main::Listbox_NetworkScan_Open() { }
// The network scan list's hooks return false and leave the comparison's int& untouched, like the
// log list's hooks.
bool Window_Main::Listbox_NetworkScan_CompareRows(int, int, int, int&)
{
    return false;
}
bool Window_Main::Listbox_NetworkScan_CellBackgroundPaint(QPainter&, const QRect&, int, int)
{
    return false;
}
bool Window_Main::Listbox_NetworkScan_CellClick(int, int, int, int)
{
    return false;
}
// Double-click action on a scan row: it does nothing.
void Window_Main::Listbox_NetworkScan_CellAction(int, int) { }
