#include "testrun/TestRun.h"

#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "widgets/Timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>

namespace TestRun {

namespace {
    QString g_helperFolder;
    int g_exitCode = 0;
    bool g_quitRequested = false;

    void endWhenMailIsOut(std::chrono::steady_clock::time_point deadline)
    {
        if (Globals::gEmailConnections > 0 && std::chrono::steady_clock::now() < deadline) {
            QTimer::singleShot(
                100, qApp, [deadline] { app::guarded("quit", [&] { endWhenMailIsOut(deadline); }); });
            return;
        }
        if (exitSeam)
            exitSeam(exitCode());
        else
            QCoreApplication::exit(exitCode());
    }
}

QString helperFolder()
{
    if (!g_helperFolder.isEmpty())
        return g_helperFolder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Helpers");
}

void setHelperFolder(const QString& folder) { g_helperFolder = folder; }

QString helperPath() { return QDir(helperFolder()).filePath(QStringLiteral("Kavo_Helper1")); }

int exitCode() { return g_exitCode; }
void noteOutcome(int code) { g_exitCode = std::max(g_exitCode, code); }
void resetOutcome()
{
    g_exitCode = 0;
    g_quitRequested = false;
}

bool quitRequested() { return g_quitRequested; }

void quit(int code)
{
    noteOutcome(code);
    if (g_quitRequested)
        return;
    g_quitRequested = true;
    // Leave the current handler first; a results e-mail under way is let finish (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(emailWaitLimitMs);
    QTimer::singleShot(0, qApp, [deadline] { app::guarded("quit", [&] { endWhenMailIsOut(deadline); }); });
}

bool seriesRunning(const MainControls& w)
{
    return w.Timer_MultipleTests && w.Timer_MultipleTests->isRunning();
}

Session::Session(QObject* parent)
    : QObject(parent)
{
    connectTimer.setSingleShot(true);
    quietTimer.setSingleShot(true);
}

double microseconds()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

} // namespace TestRun
