// The application object's open handler: the start-up that builds the main window. It belongs to
// the program itself (built into the Pelvane executable with main.cpp), above every area.
#include "app/App.h"
#include "app/Globals.h"
#include "app/MainMenuBar.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/StartupArgs.h"
#include "mainwindow/Window_Main.h"

void App::Event_Open(const QStringList& rawArguments)
{
    setQuitOnLastWindowClosed(true);

    Globals::SharedSettings = core::InterfaceSettingsRecord::sharedStartValue();
    Globals::gSharedSettings = true;

    const core::StartupArgs parsed = core::parseStartupArgs(rawArguments);
    CommandArgs = parsed.args;
    if (parsed.silent)
        Globals::gSilent = true;
    if (parsed.autoStart)
        AutoStart = true;

    // The window lives for the whole run; it is built hidden, opened, and shown only in an ordinary run.
    auto* window = new Window_Main();
    installMainMenuBar(window);
    window->Open();
    if (!Globals::gSilent)
        window->show();
}
