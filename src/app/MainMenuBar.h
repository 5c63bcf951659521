#pragma once
// The menu bar of the main window: File (Quit) and Edit (Undo, Cut, Copy, Paste, Delete, Select All).
// The edit items act on the text control that has the keyboard focus.
class QMainWindow;
class QMenuBar;

// Builds the menus into the window's menu bar (once per window) and returns it.
QMenuBar* installMainMenuBar(QMainWindow* window);
