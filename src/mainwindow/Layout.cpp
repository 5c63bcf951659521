#include "mainwindow/Layout.h"

#include "mainwindow/Window_Main.h"

void Layout_CreatePageControls(Window_Main&) { }

void Layout_RunControlOpenHandlers(Window_Main&) { }
