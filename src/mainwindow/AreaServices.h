#pragma once
// Services of other areas that the window shell calls, under the names the rest of the program uses.
// Each area defines its functions in its own folder and deletes the matching stub in AreaStubs.cpp.

namespace Globals {
// Settings store: reads the settings file into the controls and the shared state (once, at open).
void LoadPrefs();
// Settings store: writes the settings file from the controls and the shared state.
void SavePrefs(bool CreateOnly);
// Results: clears the info window and writes its header rows.
void AddDetailsHeader();
// Results: appends the current results to the results log.
void LogPacketResults();
} // namespace Globals

namespace SecondaryWindows {
// The help window, shown without waiting.
void Window_Help_Show();
// Closes the help window; nothing when it is not open.
void Window_Help_Close();
// The about box, shown modally.
void Window_About_ShowModal();
// Closes the repeated-tests window; nothing when it is not open.
void Window_MultipleTests_Close();
} // namespace SecondaryWindows
