#include "testrun/TestRun.h"

#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/ProgramStop.h"
#include "core/SecretMask.h"
#include "protocol/SocketFolder.h"
#include "widgets/Timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace TestRun {

namespace {
QString g_helperFolder;
// The outcome of the run, kept by kind so that the exit reason names what ended the run.
int g_worstCode = 0; // of failures (1) and bad input or a missing helper (2)
QString g_failure; // the first reason given for g_worstCode
bool g_cancelled = false; // a test was cancelled and none has finished since
QString g_cancel;
bool g_stopped = false;
QString g_stop; // the first stop signal's reason
bool g_endPending = false; // quit has scheduled the end
bool g_ended = false;

// Tells the event loop to end with the run's code (it ends every loop running at the moment).
void endEventLoop()
{
    g_ended = true;
    if (exitSeam)
        exitSeam(exitCode());
    else
        QCoreApplication::exit(exitCode());
}

// Nobody watches a silent run: why it did not end with 0 goes to standard error and the log.
void explainExit()
{
    if (exitCode() == 0)
        return;
    const QString given = exitReason();
    const QString reason = given.isEmpty() ? QStringLiteral("no reason was recorded") : given;
    const QString line = QStringLiteral("Pelvane ends with exit code %1: %2").arg(exitCode()).arg(reason);
    Globals::AddToDebugFile(line);
    const QByteArray bytes = core::maskCommandLine(line).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// How long a pending end still waits for e-mails under way; a stop signal can bring it closer.
std::chrono::steady_clock::time_point g_mailDeadline;

void endWhenMailIsOut()
{
    if (Globals::gEmailConnections > 0 && std::chrono::steady_clock::now() < g_mailDeadline) {
        QTimer::singleShot(100, qApp, [] { app::guarded("quit", [] { endWhenMailIsOut(); }); });
        return;
    }
    explainExit();
    endEventLoop();
}
}

QString helperFolder()
{
    if (!g_helperFolder.isEmpty())
        return g_helperFolder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Helpers");
}

void setHelperFolder(const QString& folder)
{
    g_helperFolder = folder;
}

QString helperPath()
{
    return QDir(helperFolder()).filePath(QStringLiteral("Kavo_Helper1"));
}

int exitCode()
{
    return std::max(g_worstCode, g_stopped || g_cancelled ? 1 : 0);
}
QString exitReason()
{
    if (g_worstCode > 1)
        return g_failure;
    if (g_stopped)
        return g_stop;
    if (g_worstCode == 1)
        return g_failure;
    return g_cancelled ? g_cancel : QString();
}
void noteOutcome(int code, const QString& reason)
{
    if (code > g_worstCode || (code == g_worstCode && g_failure.isEmpty()))
        g_failure = reason;
    g_worstCode = std::max(g_worstCode, code);
}
void noteCancel(const QString& reason)
{
    if (!g_cancelled)
        g_cancel = reason;
    g_cancelled = true;
}
void noteFinished()
{
    g_cancelled = false;
    g_cancel.clear();
}
void noteStop(const QString& reason)
{
    if (!g_stopped)
        g_stop = reason;
    g_stopped = true;
}
void resetOutcome()
{
    g_worstCode = 0;
    g_failure.clear();
    noteFinished();
    g_stopped = false;
    g_stop.clear();
    g_endPending = false;
    g_ended = false;
    core::ProgramStop::reset();
}

QString signalName(int signum)
{
    switch (signum) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("SIGTERM");
    }
}

int endAfterLoop(int code)
{
    const int signum = core::ProgramStop::signalNumber();
    if (signum == 0 || code != 0)
        return code;
    // The signal came when no event loop was left to handle it (the program was closing): the
    // run did not end by itself all the same, and says so.
    noteStop(QStringLiteral("Stopped by %1 as the program was closing").arg(signalName(signum)));
    explainExit();
    return exitCode();
}

void quit(int code, const QString& reason)
{
    // Asked to end with the outcome noted so far: nothing to add to it.
    if (code > exitCode() || !reason.isEmpty())
        noteOutcome(code, reason);
    core::ProgramStop::advance(core::ProgramStop::State::Closing);
    if (g_endPending)
        return;
    g_endPending = true;
    // Leave the current handler first; a results e-mail under way is let finish (bounded).
    g_mailDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(emailWaitLimitMs);
    QTimer::singleShot(0, qApp, [] { app::guarded("quit", [] { endWhenMailIsOut(); }); });
}

void limitEmailWait(int milliseconds)
{
    emailWaitLimitMs = std::min(emailWaitLimitMs, milliseconds);
    // An end already pending waits no longer than that from now either.
    if (g_endPending)
        g_mailDeadline = std::min(
            g_mailDeadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

void exitNow()
{
    core::ProgramStop::advance(core::ProgramStop::State::Stopping);
    g_endPending = true;
    explainExit();
    endEventLoop();
}

bool ended()
{
    return g_ended;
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
    stopTimer.setSingleShot(true);
    quitTimer.setSingleShot(true);
}

void Session::releaseChannelFolder()
{
    if (channelFolder.isEmpty())
        return;
    QString error;
    if (!protocol::removeTestChannelFolder(channelFolder, &error))
        Globals::AddToDebugFile(QStringLiteral("Test helper channels - ") + error);
    channelFolder.clear();
}

QDateTime testDate()
{
    return clockSeam ? clockSeam() : QDateTime::currentDateTime();
}

double microseconds()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

} // namespace TestRun
