#pragma once
// Command-line options applied to the window's controls (the start-up action is
// cmdline::Controller::TimerMain_Action, CommandLineController.h).
#include "core/CommandOptions.h"

struct MainControls;

namespace cmdline {

// Writes one option into the window's controls as the user would set them (their handlers run).
// A test set-up option whose value is out of range, or a MAC that no row shows, changes nothing;
// options of other areas are left to them. Every skipped option leaves one line in the debug log.
void applyOption(MainControls& w, const core::CommandOption& option);

} // namespace cmdline
