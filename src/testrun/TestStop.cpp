// A test that must end although its helper does not end it: the stop watch, stopping the helper
// and cleaning up after it, and the stop signals.
#include "testrun/TestRunController.h"

#include "app/Globals.h"
#include "app/Services.h"
#include "core/ProgramStop.h"
#include "email/Kavo_SMTP.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

using namespace Globals;

namespace TestRun {

namespace {

// The test file named at Start, when the helper can no longer remove it itself. The name was
// free at Start and only our helper creates it, so whatever regular file is there is its.
void removeLeftTestFile(const Session& s)
{
    if (s.serverTest || !s.deleteFile || s.completed || s.testFile.isEmpty())
        return;
    const QFileInfo info(s.testFile);
    if (info.isSymLink() || !info.isFile())
        return;
    QFile file(s.testFile);
    if (file.remove())
        AddToDebugFile(QStringLiteral("Removed the test file the test helper left: ") + s.testFile);
    else
        AddToDebugFile(QStringLiteral("Could not remove the test file the test helper left: %1 (%2)")
                           .arg(s.testFile, file.errorString()));
}

} // namespace

void Controller::stopHelper()
{
    const Session& s = session_;
    QProcess* helper = shKavo_Helper;
    if (helper && helper->state() != QProcess::NotRunning) {
        helper->kill();
        // The file is left alone while the helper might still be writing it.
        if (!helper->waitForFinished(3000)) {
            AddToDebugFile(QStringLiteral("The test helper could not be stopped"));
            return;
        }
    }
    removeLeftTestFile(s);
}

void Controller::watchHelper(Session::Watch why, int milliseconds)
{
    Session& s = session_;
    if (!s.running || s.completed)
        return;
    if (s.watch == Session::Watch::Cancel && why != Session::Watch::Cancel)
        return;
    s.watch = why;
    // A program that is stopping gives its helper no more than a cancel's time.
    if (core::ProgramStop::ending())
        milliseconds = std::min(milliseconds, helperStopMs);
    s.stopTimer.start(milliseconds);
}

void Controller::stopAtQuit()
{
    if (session_.running && !session_.completed)
        stopHelper();
    session_.releaseChannelFolder();
}

void stopOnSignal(int signum, Controller* testRun)
{
    static int received = 0;
    ++received;
    const bool testRunning = testRun && testRun->session().running && !testRun->session().completed;
    const QString reason = QStringLiteral("Stopped by %1").arg(signalName(signum))
        + (testRunning ? QStringLiteral(" during a test") : QString());
    AddToDebugFile(reason);
    // Whatever an earlier test left, the signal is what ends the run.
    noteStop(reason);
    core::ProgramStop::advance(
        testRunning ? core::ProgramStop::State::StopDuringTest : core::ProgramStop::State::Stopping);

    if (received > 1 || !testRun) {
        // Asked again (or nothing to wind down): end now, leaving nothing of the test behind.
        if (testRun) {
            testRun->stopHelper();
            testRun->session().releaseChannelFolder();
        }
        exitNow();
        return;
    }
    // The program is to end: e-mails under way are given up rather than waited for (a server that
    // has stopped answering would hold the end for minutes), and the wait for them is bounded.
    email::abandonSends();
    limitEmailWait(signalEmailWaitMs);
    if (testRunning) {
        // The test ends as a cancelled one: the helper cleans up, or is stopped after helperStopMs.
        testRun->session().quitAfterTest = true;
        if (!testRun->session().gCancel)
            testRun->cancelRunningTest();
        else
            testRun->watchHelper(Session::Watch::Cancel);
        return;
    }
    // Also a window that was idle: whoever stopped it learns that it did not end by itself.
    quit(exitCode());
}

} // namespace TestRun
