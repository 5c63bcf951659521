#pragma once
// Command-line options applied to the window's controls (the start-up action is
// cmdline::Controller::TimerMain_Action, CommandLineController.h).
#include "core/CommandOptions.h"

#include <QByteArray>

#include <functional>

struct MainControls;

namespace cmdline {

// The pass phrase under which an SMTP3 value was scrambled (the settings store's).
using PassPhrase = std::function<QByteArray()>;

// Writes one option into the window's controls as the user would set them (their handlers run).
// An option whose value is out of range, a MAC that no row shows, or a LOGLOC folder that cannot be
// written changes nothing. Every skipped option leaves one line in the debug log. A folder or
// server holding a line break is refused with its reason: in a box, or a silent run ends with 2.
// Without a pass phrase source the built-in phrase is used.
void applyOption(MainControls& w, const core::CommandOption& option, const PassPhrase& passPhrase = {});

} // namespace cmdline
