#pragma once
// The start-up action: once the main window has opened and read the settings, the command-line
// options are applied to the window's controls and, in a silent or automatic-start run, the test is
// started. The action itself is Window_Main::TimerMain_Action.
#include "core/CommandOptions.h"

class Window_Main;

namespace cmdline {

// Writes one option into the window's controls as the user would set them (their handlers run).
// A test set-up option whose value is out of range, or a MAC that no row shows, changes nothing;
// options of other areas are left to them. Every skipped option leaves one line in the debug log.
void applyOption(Window_Main& w, const core::CommandOption& option);

// The work of the action, once: prepares the controls, applies every argument in order, turns the
// write test on for a folder test and, when silent or asked to start by itself, pushes Start.
void runStartupAction(Window_Main& w, const QStringList& arguments, bool silent, bool autoStart);

} // namespace cmdline
