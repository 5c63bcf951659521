#pragma once
// Creation of the page controls of the main window.
class Window_Main;

// Creates every control of the six pages into the window's page panels (the frame exists
// already), each with its properties first and its handlers connected after, so creating the
// controls raises no handler.
void Layout_CreatePageControls(Window_Main& w);
// Runs the Open handlers of the page controls, before the window's own open sequence.
void Layout_RunControlOpenHandlers(Window_Main& w);
