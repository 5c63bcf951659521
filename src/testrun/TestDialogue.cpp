// The channels' events: command dialogue, display messages, progress, and a lost helper.
#include "testrun/TestRunController.h"

#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/SetupPageSettings.h"
#include "core/ProgramStop.h"
#include "protocol/ChannelMessage.h"
#include "protocol/SocketFolder.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "testrun/HelperChannel.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace Globals;
using protocol::Channel;
namespace code = protocol::code;

namespace TestRun {

namespace {

// Sets a bar from the last whole value of a progress stream.
void progress(protocol::ProgressReader& reader, HelperChannel* ch, QProgressBar* bar)
{
    // When feed yields no value, the bar keeps its last setting.
    if (const std::optional<int> value = reader.feed(ch->readAll()))
        bar->setValue(*value);
}

// The arrays were sized at Start; entries beyond them are not stored.
template <typename T, typename V> void storeList(QList<T>& array, const std::vector<V>& values)
{
    // With an array of 4 and 6 values, entries 0..3 are stored; with 3 values, entry 3 keeps what
    // it held.
    for (size_t k = 0; k < values.size() && qsizetype(k) < array.size(); ++k)
        array[qsizetype(k)] = T(values[k]);
}

// A list message into its array of the test's results (the arrays were sized at Start); true when
// it brought times, which complete what can be shown.
bool storeResults(const protocol::Message& m, core::TestResults& r)
{
    if (m.code == code::WriteSizes || m.code == code::ReadSizes) {
        std::vector<std::uint64_t> sizes;
        // Size lists also carry gPing, which is read into the results together with the sizes.
        protocol::readSizes(m.payload, &r.gPing, &sizes);
        storeList(m.code == code::WriteSizes ? r.wPS : r.rPS, sizes);
    } else if (m.code == code::WriteTimes || m.code == code::ReadTimes) {
        std::vector<double> times;
        protocol::readTimes(m.payload, &times);
        storeList(m.code == code::WriteTimes ? r.wTPP : r.rTPP, times);
        // Only a times message returns true, so the results are redrawn when times arrive, not for
        // sizes alone.
        return true;
    }
    return false;
}

// A message as the debug log may show it: the start of it, control characters as "?".
QString shownMessage(const protocol::Message& m)
{
    // The code and payload together are cut to their first 80 bytes and read as UTF-8 before
    // control characters are replaced.
    QString text = QString::fromUtf8((m.code + m.payload).left(80));
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return text;
}

} // namespace

// Apart from continuations, Hello and unknown codes, each display message is acknowledged before
// it is acted on. The acknowledgement goes out even when the handling that follows ends the test.
void Controller::handleDisplay(HelperChannel* ch, const protocol::MessageFramer::Framed& m)
{
    Session& s = session_;
    if (m.continuation) {
        // The rest of a list that a read had cut: acknowledged already, only its values change.
        if (storeResults(m, s.results))
            results_.show(s.results);
        return;
    }
    // The display channel's Hello is answered with a request for the folder parameters and is not
    // acknowledged.
    if (m.code == code::Hello) {
        ch->write(protocol::message(code::FolderParameters));
        ch->flush();
        return;
    }
    if (!protocol::MessageFramer::isDisplayCode(m.code)) {
        // Not answered, as the protocol has it; a helper left waiting for its "901" is stopped.
        AddToDebugFile(
            QStringLiteral("Test helper - unknown message on the display channel: ") + shownMessage(m));
        watchHelper(Session::Watch::Unreadable);
        return;
    }
    // A readable message ends an Unreadable or LastMessage watch along with its stop timer; a
    // Cancel watch is left running.
    if (s.watch == Session::Watch::Unreadable || s.watch == Session::Watch::LastMessage) {
        s.watch = Session::Watch::None; // the helper is still talking
        s.stopTimer.stop();
    }
    ch->write(protocol::message(code::Ack));
    ch->flush();
    const QString text = QString::fromUtf8(m.payload);
    if (m.code == code::Status) {
        // An address status carries the remote address after a prefix of 11 characters; any other
        // status is shown.
        if (text.left(11).compare(QLatin1String(protocol::kAddressStatusPrefix), Qt::CaseInsensitive) == 0)
            s.results.gRemoteIP = text.mid(11);
        else
            DisplayStatus(text);
    } else if (m.code == code::Debug) {
        // The helper's own account of what failed (a refused bind or connect) for the debug log;
        // one line, of bounded length, whatever the helper sent.
        QString line = text.left(500);
        for (QChar& c : line) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char(' ');
        }
        AddToDebugFile(QStringLiteral("Test helper - ") + line);
    } else if (m.code == code::Error) {
        // The helper's code is kept. completeTest treats any value above 0 as a failed test and
        // clears the figures.
        s.gError = protocol::readInteger(m.payload);
    } else if (storeResults(m, s.results)) {
        results_.show(s.results);
    }
    // After its last status the helper's next word is "200"; after its error code it may first
    // remove its test file.
    if (m.code == code::Status && text == QLatin1String("Finished..."))
        watchHelper(Session::Watch::LastMessage);
    else if (m.code == code::Error)
        watchHelper(Session::Watch::LastMessage, helperEndAfterErrorMs);
}

// The command dialogue in order: Hello gets the parameters, Echo gets Start, TestEnded completes
// the test, and ResultsReceived gets Quit. Other codes are ignored.
void Controller::handleCommand(HelperChannel* ch, const protocol::Message& m)
{
    Session& s = session_;
    if (m.code == code::Hello) {
        s.greeted = true;
        s.connectTimer.stop();
        ch->write(s.parameters);
        ch->flush();
        // The framer is told how long the echo of the parameters will be: their size less 3.
        s.commandIn->setEchoLength(s.parameters.size() - 3);
    } else if (m.code == code::Echo) {
        ch->write(protocol::message(code::Start));
        ch->flush();
    } else if (m.code == code::TestEnded) {
        if (s.completed) // one end per test, whatever arrives later
            return;
        // Whatever the display channel still holds belongs to this test.
        if (HelperChannel* display = Kavo_Helper_DisplayChannel1) {
            // The id is kept because handling the drained messages may end this test or begin a
            // later session; a changed id means this call owns nothing any more.
            const quint64 id = s.id;
            drain(display, *s.displayIn, false, id);
            if (s.id != id)
                return;
            // A message still partial in the framer is handed out as it stands before the test
            // completes.
            if (auto rest = s.displayIn->flushPending())
                handleDisplay(display, *rest);
        }
        // Draining may already have completed the test, so this is checked again.
        if (!s.completed)
            completeTest();
    } else if (m.code == code::ResultsReceived) {
        ch->write(protocol::message(code::Quit));
        ch->flush();
    }
}

// Takes every complete message out of a channel's framer; an incomplete rest gets a quiet spell.
void Controller::drain(HelperChannel* ch, protocol::MessageFramer& framer, bool command, quint64 id)
{
    // Messages are handled only while the session id is unchanged. If a handler begins a new test,
    // the loop stops and leaves the rest for nobody.
    Session& s = session_;
    framer.append(ch->readAll());
    while (s.id == id) {
        std::optional<protocol::MessageFramer::Framed> m = framer.next();
        if (!m)
            break;
        if (command)
            handleCommand(ch, *m);
        else
            handleDisplay(ch, *m);
    }
    // A partial message starts a 250 ms quiet timer; if nothing more arrives, the quiet handler
    // flushes it as it stands.
    if (s.id == id && framer.hasPending())
        s.quietTimer.start(250);
}

void Controller::helperGone(quint64 id)
{
    // Messages may still be on their way; give them a moment before calling the test lost.
    QTimer::singleShot(lostHelperGraceMs, this, [this, id] {
        app::guarded("lost helper", [&] {
            Session& s = session_;
            // A test that was completed or replaced during the grace period is left alone.
            if (s.id == id && s.running && !s.completed)
                failTest(QString::fromLatin1(kHelperEnded));
        });
    });
}

template <typename C> C* Controller::makeChannel(const QString& folder, Channel which, QString* error)
{
    // A channel that cannot listen is deleted at once and nullptr is returned, with the reason in
    // error.
    auto* ch = new C(this);
    if (!ch->listen(protocol::channelPath(folder, which), error)) {
        delete ch;
        return nullptr;
    }
    return ch;
}

void Controller::onStopTimer(quint64 id)
{
    Session& s = session_;
    if (s.id != id || s.completed)
        return;
    // Which failure is reported depends on the watch that was in force when the stop timer ran
    // out. A stale id or a completed test does nothing.
    switch (s.watch) {
    case Session::Watch::Cancel:
        failTest(QString::fromLatin1(kHelperNoEnd), QString::fromLatin1(kCancelledHelperStopped));
        break;
    case Session::Watch::LastMessage:
        failTest(QString::fromLatin1(kHelperNoEnd));
        break;
    case Session::Watch::Unreadable:
        failTest(QString::fromLatin1(kHelperUnreadable));
        break;
    case Session::Watch::None:
        break;
    }
}

// Every signal is cut first, so the old channels' broken and dataAvailable never reach this
// controller while they close. Destruction is left to the event loop.
void Controller::dropPrevious()
{
    HelperChannel* old[] = { Kavo_Helper_CommandChannel1, Kavo_Helper_DisplayChannel1,
        Kavo_Helper_wProgressChannel1, Kavo_Helper_rProgressChannel1 };
    for (HelperChannel* ch : old) {
        if (ch) {
            ch->disconnect();
            ch->close();
            ch->deleteLater();
        }
    }
    if (shKavo_Helper) {
        // A helper of an earlier test is no longer listened to; it ends when its channels close.
        shKavo_Helper->disconnect();
        QProcess* p = shKavo_Helper;
        // A running helper deletes itself when it finishes; one already stopped is deleted now.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        if (p->state() == QProcess::NotRunning)
            p->deleteLater();
        shKavo_Helper = nullptr;
    }
    session_.releaseChannelFolder();
}

// Each test gets a new id. Every handler connected here captures it and does nothing once a later
// session has taken over, so events from an old helper never touch the new test.
void Controller::beginSession(bool serverTest, const QByteArray& parameters)
{
    dropPrevious();
    Session& s = session_;
    const quint64 id = ++s.id;
    s.running = true;
    s.ending = false;
    s.gCancel = false;
    s.gStatus.clear();
    s.gError = 0;
    s.gTimer = TestRun::microseconds();
    s.completed = false;
    s.greeted = false;
    s.serverTest = serverTest;
    s.packets = gPackets;
    s.writeTested = gTestWrite;
    s.readTested = gTestRead;
    s.parameters = parameters;
    s.commandIn.emplace(protocol::MessageFramer::Side::Command);
    s.displayIn.emplace(protocol::MessageFramer::Side::Display);
    s.displayIn->setPackets(s.packets);
    s.wProgress = {};
    s.rProgress = {};
    s.testFile = serverTest ? QString() : gTestLocation;
    s.deleteFile = gDeleteFile;
    s.quitAfterTest = false;
    s.cancelStatus.clear();
    s.watch = Session::Watch::None;
    // Each timer is stopped and stripped of the previous session's handlers before this session's
    // handlers are connected.
    for (QTimer* t : { &s.connectTimer, &s.quietTimer, &s.stopTimer, &s.quitTimer }) {
        t->stop();
        t->disconnect();
    }
    app::connectHandler(
        &s.stopTimer, &QTimer::timeout, this, "helper deadline", [this, id] { onStopTimer(id); });
    // Kills a helper that is still running after its test, and only when it belongs to this
    // session.
    app::connectHandler(&s.quitTimer, &QTimer::timeout, this, "helper quit deadline", [this, id] {
        if (session_.id != id || !shKavo_Helper || shKavo_Helper->state() == QProcess::NotRunning)
            return;
        AddToDebugFile(QStringLiteral("The test helper did not quit after its test and was stopped"));
        shKavo_Helper->kill();
    });

    // A folder of its own for this test's sockets: another run of the program never meets them.
    QString folder, error, tooLong;
    if (!protocol::createTestChannelFolder(&folder, &error, &tooLong)) {
        AddToDebugFile(QStringLiteral("Start Test - socket folder: ") + error);
        failTest(tooLong.isEmpty()
                ? QStringLiteral("Error - No private folder for the test helper's channels")
                : QStringLiteral("Error - The folder path is too long for the test helper's channels: ")
                    + tooLong);
        return;
    }
    s.channelFolder = folder;
    // The channels are opened as a chain: each is tried only if the one before it listened, so
    // error holds the first failure.
    auto* command = makeChannel<Kavo_Helper_CommandChannel>(folder, Channel::Command, &error);
    auto* display
        = command ? makeChannel<Kavo_Helper_DisplayChannel>(folder, Channel::Display, &error) : nullptr;
    auto* wProgress = display
        ? makeChannel<Kavo_Helper_wProgressChannel>(folder, Channel::WriteProgress, &error)
        : nullptr;
    auto* rProgress = wProgress
        ? makeChannel<Kavo_Helper_rProgressChannel>(folder, Channel::ReadProgress, &error)
        : nullptr;
    // All four pointers are stored, null ones included, so the next dropPrevious closes exactly
    // what was opened.
    Kavo_Helper_CommandChannel1 = command;
    Kavo_Helper_DisplayChannel1 = display;
    Kavo_Helper_wProgressChannel1 = wProgress;
    Kavo_Helper_rProgressChannel1 = rProgress;
    // rProgress is non-null only when all four channels listened.
    if (!rProgress) {
        AddToDebugFile(QStringLiteral("Start Test - listening failed: ") + error);
        failTest(QStringLiteral("Error - Could not open the test helper's channels"));
        return;
    }

    app::connectHandler(command, &HelperChannel::dataAvailable, this, "command channel",
        [this, command, id] { drain(command, *session_.commandIn, true, id); });
    app::connectHandler(display, &HelperChannel::dataAvailable, this, "display channel",
        [this, display, id] { drain(display, *session_.displayIn, false, id); });
    app::connectHandler(wProgress, &HelperChannel::dataAvailable, this, "write progress channel",
        [this, wProgress] { progress(session_.wProgress, wProgress, w.ProgressBar_Write); });
    app::connectHandler(rProgress, &HelperChannel::dataAvailable, this, "read progress channel",
        [this, rProgress] { progress(session_.rProgress, rProgress, w.ProgressBar_Read); });
    // The display framer is flushed before the command framer, and the id is checked again in
    // between, since handling a display message may end the test.
    app::connectHandler(&s.quietTimer, &QTimer::timeout, this, "quiet channel", [this, id, command, display] {
        Session& s = session_;
        if (s.id != id)
            return;
        if (auto m = s.displayIn->flushPending())
            handleDisplay(display, *m);
        if (s.id != id)
            return;
        if (auto m = s.commandIn->flushPending())
            handleCommand(command, *m);
    });
    // A command channel lost while the test runs goes through helperGone's grace period. Once the
    // test is over, a silent run ends the program unless a series is running.
    app::connectHandler(command, &HelperChannel::broken, this, "command channel closed", [this, id] {
        Session& s = session_;
        if (s.id != id)
            return;
        if (s.running && !s.completed) {
            helperGone(id);
            return;
        }
        if (gSilent && !seriesRunning(w))
            quit(exitCode());
    });

    const QString path = helperPath();
    if (!QFileInfo(path).isFile()) {
        Vq_MsgBox(missingHelperMessage(path));
        noteOutcome(2, QStringLiteral("The test helper is missing: ") + path);
        failTest(QString::fromLatin1(kHelperNotStarted));
        return;
    }
    auto* helper = new QProcess(this);
    shKavo_Helper = helper;
    helper->setProgram(path);
    helper->setArguments({});
    // The helper learns the socket folder from an environment variable. Its standard output is
    // discarded and its error output goes to this program's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(protocol::kChannelFolderVariable), folder);
    helper->setProcessEnvironment(environment);
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper->setStandardOutputFile(QProcess::nullDevice());
    app::connectHandler(
        helper, &QProcess::errorOccurred, this, "helper error", [this, id](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart && session_.id == id)
                failTest(QString::fromLatin1(kHelperNotStarted));
        });
    app::connectHandler(helper, &QProcess::finished, this, "helper finished", [this, id] { helperGone(id); });
    app::connectHandler(&s.connectTimer, &QTimer::timeout, this, "helper connect time-out", [this, id] {
        Session& s = session_;
        if (s.id == id && !s.greeted)
            failTest(QString::fromLatin1(kHelperNotConnected));
    });
    helper->start();
    // Each channel is given the id of the process just started, which peerIsExpected checks
    // against the connecting peer.
    const qint64 pid = helper->processId();
    for (HelperChannel* ch : { static_cast<HelperChannel*>(command), static_cast<HelperChannel*>(display),
             static_cast<HelperChannel*>(wProgress), static_cast<HelperChannel*>(rProgress) })
        ch->setExpectedPeer(pid);
    // If no Hello arrives on the command channel within connectTimeoutMs, the connect timer fails
    // the test.
    s.connectTimer.start(connectTimeoutMs);
}

void Controller::DisplayStatus(const QString& text)
{
    session_.gStatus = text;
    session_.results.gStatus = text;
    results_.showStatus(text);
}

void Controller::failTest(const QString& status, const QString& cancelStatus)
{
    Session& s = session_;
    // A completed test is left as it is. Otherwise the timers and the helper are stopped, the
    // status the test reports is chosen, and the test is completed.
    if (s.completed)
        return;
    s.connectTimer.stop();
    s.stopTimer.stop();
    s.watch = Session::Watch::None;
    stopHelper();
    if (!s.gCancel && s.gError > 0) {
        // The helper's own error stays the test's result: it says what went wrong first.
        AddToDebugFile(QStringLiteral("Test ended: ") + status + QStringLiteral(" (after its error: ")
            + s.gStatus + QLatin1Char(')'));
    } else if (!s.gCancel) {
        AddToDebugFile(QStringLiteral("Test ended: ") + status);
        DisplayStatus(status);
        // This code makes completeTest count the failure as an error.
        s.gError = kHelperLostCode;
    } else {
        // A cancelled test logs its cancel status when one was given, and completeTest shows it in
        // place of "Cancelled...".
        AddToDebugFile(QStringLiteral("Test ended: ") + (cancelStatus.isEmpty() ? status : cancelStatus));
        s.cancelStatus = cancelStatus;
    }
    completeTest();
    if (gSilent && !seriesRunning(w))
        quit(exitCode());
}

void Controller::completeTest()
{
    Session& s = session_;
    // The test is marked completed first, so a failTest or TestEnded arriving after this changes
    // nothing.
    s.completed = true;
    s.running = false;
    s.connectTimer.stop();
    s.stopTimer.stop();
    s.watch = Session::Watch::None;
    // Every channel is connected or given up by now: the sockets' folder has done its work.
    s.releaseChannelFolder();

    // ending stays true through the reporting below and is cleared only after testEnded.
    s.ending = true;
    showIdleState();
    // A cancelled or failed test leaves no figures; its date stays on view.
    if (s.gCancel) {
        s.results.clearFigures();
        results_.clearResults(true);
        s.gError = 0; // a cancelled test reports no error code
        DisplayStatus(s.cancelStatus.isEmpty() ? QStringLiteral("Cancelled...") : s.cancelStatus);
        s.cancelStatus.clear();
    }
    // A cancel has already set gError to 0, so this branch runs only for a failure.
    if (s.gError > 0) {
        s.results.clearFigures();
        results_.clearResults(true);
        results_.showStatus(s.gStatus);
    }
    gPacketSizeL = GetLowPacketSize();
    gPacketSizeH = GetHighPacketSize();
    // gTimer held the start in microseconds and now becomes the duration in seconds: 3,500,000 µs
    // gives 3.5.
    s.gTimer = (microseconds() - s.gTimer) / 1000000.0;
    results_.setTestStatus(s.gStatus);

    // Only a final status of "Finished..." counts as finished, compared without regard to case.
    const bool finished = s.gStatus.compare(QLatin1String("Finished..."), Qt::CaseInsensitive) == 0;
    // The folder or server the test ran on, not what has been typed since.
    const QString where = SettingsOrSetupPage(s.results, w).location;
    if (s.gCancel)
        noteCancel(QStringLiteral("The test of \"%1\" was cancelled").arg(where));
    else if (s.gError > 0)
        noteOutcome(1,
            QStringLiteral("The test of \"%1\" failed (error %2): %3")
                .arg(where)
                .arg(s.gError)
                .arg(s.gStatus));
    else if (!finished)
        noteOutcome(1, QStringLiteral("The test of \"%1\" did not finish: %2").arg(where, s.gStatus));
    else
        noteFinished();
    makeResults();
    addReportRows();
    // The follow-up runs for a finished, failed or cancelled test, but not for one that stopped on
    // another status without an error.
    if (finished || s.gError > 0 || s.gCancel)
        followUpResults();
    emit testEnded();
    // These are reset only after testEnded, so its listeners still see the test's gCancel and
    // gError.
    s.gCancel = false;
    s.gError = 0;
    s.ending = false;

    const QString unit = w.Vq_Dropdown_CalculateAs->Caption().left(5).trimmed();
    // The speeds of the statistic on view, from the test's results value.
    const core::Statistic shown = results_.shownStatistic();
    // The text is the write speed, a space and the unit, then '|', then the read speed, a space
    // and the unit; the unit is the first five characters of the caption, trimmed.
    const QString texts
        = s.results.writeSpeed(shown) + ' ' + unit + '|' + s.results.readSpeed(shown) + ' ' + unit;
    if (HelperChannel* ch = Kavo_Helper_CommandChannel1) {
        ch->write(protocol::message(code::ResultsTexts, texts.toUtf8()));
        ch->flush();
    }
    if (shKavo_Helper && shKavo_Helper->state() != QProcess::NotRunning)
        s.quitTimer.start(core::ProgramStop::ending() ? std::min(helperQuitMs, helperStopMs) : helperQuitMs);
    // quitAfterTest ends the program only after the results have been reported and sent.
    if (s.quitAfterTest)
        quit(exitCode());
}

} // namespace TestRun
