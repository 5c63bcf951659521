// Empty bodies of services that other areas fill in. An area that implements one of these
// deletes its line here (the blank lines keep such deletions from touching each other).
#include "mainwindow/AreaServices.h"
#include "mainwindow/Window_Main.h"


void SecondaryWindows::Window_Help_Show() { }

void SecondaryWindows::Window_Help_Close() { }

void SecondaryWindows::Window_About_ShowModal() { }

void Window_Main::CheckForUpdate(bool) { }

void Window_Main::EmailPacketResults(bool, bool, bool) { }

void Window_Main::GenerateCommandLineArgs() { }

void Window_Main::NetworkScanListbox() { }

void Window_Main::PopulateDetailListbox() { }

void Window_Main::UpdateChart() { }

void Window_Main::UpdateChart_Printer() { }


void Window_Main::Timer_Shell_NetworkScan_Action() { }

void Window_Main::Timer_ProgressBar_NetworkScan_Action() { }
