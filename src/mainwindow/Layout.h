#pragma once
// Creation of the page controls of the main window.
class Window_Main;

// Creates every control of the six pages into the window's page panels, properties before events.
void Layout_CreatePageControls(Window_Main& w);
// Runs the Open handlers of the page controls, before the window's own open sequence.
void Layout_RunControlOpenHandlers(Window_Main& w);
