// Pelvane: measures how fast data moves to a folder or to a Kavo Server.
#include "app/App.h"
#include "app/StopSignals.h"
#include "core/StartupArgs.h"
#include "mainwindow/Window_Main.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"

#include <QByteArray>
#include <QStringList>

#include <csignal>

int main(int argc, char** argv)
{
    // SIGTERM, SIGINT and SIGHUP are caught from the start; the event loop handles them once it runs.
    app::catchStopSignals();

    // The raw arguments, before the toolkit takes out the options it knows.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);

    // A silent run shows nothing and must start without a display; the choice has to be made
    // before the application object exists.
    if (core::parseStartupArgs(raw).silent && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // A peer that goes away must not end the program through a write to its socket.
    std::signal(SIGPIPE, SIG_IGN);

    App app(argc, argv);
    // A stop signal stops a running test cleanly (no test file left) before the program ends.
    app::deliverStopSignals(&app, [](int signum) {
        Window_Main* window = Window_Main::instance();
        TestRun::stopOnSignal(signum, window ? &window->testRun() : nullptr);
    });
    app.Event_Open(raw);
    // An end carried out during the open sequence (a stop signal while the update check waits)
    // ended only the loops running inside it; the main loop is told again as soon as it runs.
    if (TestRun::ended())
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::exit(TestRun::exitCode()); }, Qt::QueuedConnection);
    const int code = app.exec();
    // A stop signal that came while the program was closing ends it with 1 all the same, and says why.
    return TestRun::endAfterLoop(code);
}
