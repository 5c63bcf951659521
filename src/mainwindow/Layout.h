#pragma once
// Creation of the page controls of the main window.
class Window_Main;

// Creates every control of the six pages into the window's page panels (the frame exists
// already) with its properties. The window connects the handlers afterwards, so creating the
// controls raises no handler.
void Layout_CreatePageControls(Window_Main& w);
