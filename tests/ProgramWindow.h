#pragma once
// The main window exactly as the program opens it (App::Event_Open): the start value of the shared
// settings record, the window, its menu bar, its open sequence (settings read) and, unless the run
// is silent, shown. Window tests start from it and reach controls through key and mouse events.
#include "app/Globals.h"
#include "app/MainMenuBar.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/ProgramStop.h"
#include "mainwindow/Window_Main.h"
#include "widgets/Timer.h"

#include <QTest>
#include <memory>

namespace programwindow {

inline std::unique_ptr<Window_Main> open()
{
    // A window closed before ended its run (core::ProgramStop): this one starts another.
    core::ProgramStop::reset();
    Globals::SharedSettings = core::InterfaceSettingsRecord::sharedStartValue();
    Globals::gSharedSettings = true;
    auto window = std::make_unique<Window_Main>();
    installMainMenuBar(window.get());
    window->Open();
    if (!Globals::gSilent)
        window->show();
    return window;
}

// Waits for the start-up action, which runs at the main timer's first firing after the open
// sequence and then stops that timer; true once it has run.
inline bool startupDone(Window_Main& w)
{
    return QTest::qWaitFor([&] { return !w.TimerMain->isRunning(); }, 30000);
}

} // namespace programwindow
