// The channels' events: command dialogue, display messages, progress, and a lost helper.
#include "testrun/TestDialogue.h"

#include "app/Globals.h"
#include "mainwindow/Window_Main.h"
#include "protocol/ChannelMessage.h"
#include "protocol/SocketFolder.h"
#include "results/ResultsRoutines.h"
#include "testrun/HelperChannel.h"
#include "testrun/TestRun.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>


using namespace Globals;
using protocol::Channel;
namespace code = protocol::code;

namespace TestRun {

namespace {

    // Sets a bar from the last whole value of a progress stream.
    void progress(protocol::ProgressReader& reader, HelperChannel* ch, QProgressBar* bar)
    {
        if (const std::optional<int> value = reader.feed(ch->readAll()))
            bar->setValue(*value);
    }

    // The arrays were sized at Start; entries beyond them are not stored.
    template <typename T, typename V> void storeList(QList<T>& array, const std::vector<V>& values)
    {
        for (size_t k = 0; k < values.size() && qsizetype(k) < array.size(); ++k)
            array[qsizetype(k)] = T(values[k]);
    }

    void handleDisplay(Window_Main& w, HelperChannel* ch, const protocol::Message& m)
    {
        if (m.code == code::Hello) {
            ch->write(protocol::message(code::FolderParameters));
            ch->flush();
            return;
        }
        static const QByteArray known[] = { "900", "905", "910", "920", "930", "940", "997" };
        if (std::find(std::begin(known), std::end(known), m.code) == std::end(known))
            return;
        ch->write(protocol::message(code::Ack));
        ch->flush();
        const QString text = QString::fromUtf8(m.payload);
        if (m.code == code::Status) {
            if (text.left(11).compare(QLatin1String(protocol::kAddressStatusPrefix), Qt::CaseInsensitive) == 0)
                gRemoteIP = text.mid(11);
            else
                DisplayStatus(text);
        } else if (m.code == code::Debug) {
            qDebug().noquote() << "Kavo_Helper1:" << text;
        } else if (m.code == code::WriteSizes || m.code == code::ReadSizes) {
            std::vector<std::uint64_t> sizes;
            protocol::readSizes(m.payload, &gPing, &sizes);
            storeList(m.code == code::WriteSizes ? wPS : rPS, sizes);
        } else if (m.code == code::WriteTimes || m.code == code::ReadTimes) {
            std::vector<double> times;
            protocol::readTimes(m.payload, &times);
            if (m.code == code::WriteTimes) {
                storeList(wTPP, times);
                DisplayWriteResults();
            } else {
                storeList(rTPP, times);
                DisplayReadResults();
            }
        } else if (m.code == code::Error) {
            gError = protocol::readInteger(m.payload);
        }
        Q_UNUSED(w);
    }

    void handleCommand(Window_Main& w, HelperChannel* ch, const protocol::Message& m)
    {
        Session& s = Session::current();
        if (m.code == code::Hello) {
            s.greeted = true;
            s.connectTimer.stop();
            ch->write(s.parameters);
            ch->flush();
            s.commandIn->setEchoLength(s.parameters.size() - 3);
        } else if (m.code == code::Echo) {
            ch->write(protocol::message(code::Start));
            ch->flush();
        } else if (m.code == code::TestEnded) {
            if (!s.completed) // one end per test, whatever arrives later
                completeTest(w);
        } else if (m.code == code::ResultsReceived) {
            ch->write(protocol::message(code::Quit));
            ch->flush();
        }
    }

    // Takes every complete message out of a channel's framer; an incomplete rest gets a quiet spell.
    void drain(Window_Main& w, HelperChannel* ch, protocol::MessageFramer& framer, bool command, quint64 id)
    {
        Session& s = Session::current();
        framer.append(ch->readAll());
        while (s.id == id) {
            std::optional<protocol::Message> m = framer.next();
            if (!m)
                break;
            if (command)
                handleCommand(w, ch, *m);
            else
                handleDisplay(w, ch, *m);
        }
        if (s.id == id && framer.hasPending())
            s.quietTimer.start(250);
    }

    void helperGone(Window_Main& w, quint64 id)
    {
        // Messages may still be on their way; give them a moment before calling the test lost.
        QTimer::singleShot(lostHelperGraceMs, &w, [&w, id] {
            Session& s = Session::current();
            if (s.id == id && s.running && !s.completed)
                failTest(w, QString::fromLatin1(kHelperEnded));
        });
    }

    template <typename C> C* makeChannel(Window_Main& w, const QString& folder, Channel which, QString* error)
    {
        auto* ch = new C(&w);
        if (!ch->listen(protocol::channelPath(folder, which), error)) {
            delete ch;
            return nullptr;
        }
        return ch;
    }

    void dropPrevious(Window_Main& w)
    {
        HelperChannel* old[] = { w.Kavo_Helper_CommandChannel1, w.Kavo_Helper_DisplayChannel1,
            w.Kavo_Helper_wProgressChannel1, w.Kavo_Helper_rProgressChannel1 };
        for (HelperChannel* ch : old) {
            if (ch) {
                ch->disconnect();
                ch->close();
                ch->deleteLater();
            }
        }
        Session& s = Session::current();
        if (s.helper) {
            // A helper of an earlier test is no longer listened to; it ends when its channels close.
            s.helper->disconnect();
            QProcess* p = s.helper;
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            if (p->state() == QProcess::NotRunning)
                p->deleteLater();
            s.helper = nullptr;
        }
        shKavo_Helper = nullptr;
    }

} // namespace

void beginSession(Window_Main& w, bool serverTest, const QByteArray& parameters)
{
    dropPrevious(w);
    Session& s = Session::current();
    const quint64 id = ++s.id;
    s.running = true;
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
    s.connectTimer.disconnect();
    s.quietTimer.disconnect();

    QString folder, error;
    if (!protocol::socketFolder(&folder, &error)) {
        AddToDebugFile(QStringLiteral("Start Test - socket folder: ") + error);
        failTest(w, QStringLiteral("Error - No private folder for the test helper's channels"));
        return;
    }
    auto* command = makeChannel<Kavo_Helper_CommandChannel>(w, folder, Channel::Command, &error);
    auto* display = command ? makeChannel<Kavo_Helper_DisplayChannel>(w, folder, Channel::Display, &error) : nullptr;
    auto* wProgress
        = display ? makeChannel<Kavo_Helper_wProgressChannel>(w, folder, Channel::WriteProgress, &error) : nullptr;
    auto* rProgress
        = wProgress ? makeChannel<Kavo_Helper_rProgressChannel>(w, folder, Channel::ReadProgress, &error) : nullptr;
    w.Kavo_Helper_CommandChannel1 = command;
    w.Kavo_Helper_DisplayChannel1 = display;
    w.Kavo_Helper_wProgressChannel1 = wProgress;
    w.Kavo_Helper_rProgressChannel1 = rProgress;
    if (!rProgress) {
        AddToDebugFile(QStringLiteral("Start Test - listening failed: ") + error);
        failTest(w, QStringLiteral("Error - Could not open the test helper's channels"));
        return;
    }

    QObject::connect(command, &HelperChannel::dataAvailable, &w,
        [&w, command, id] { drain(w, command, *Session::current().commandIn, true, id); });
    QObject::connect(display, &HelperChannel::dataAvailable, &w,
        [&w, display, id] { drain(w, display, *Session::current().displayIn, false, id); });
    QObject::connect(wProgress, &HelperChannel::dataAvailable, &w,
        [&w, wProgress] { progress(Session::current().wProgress, wProgress, w.ProgressBar_Write); });
    QObject::connect(rProgress, &HelperChannel::dataAvailable, &w,
        [&w, rProgress] { progress(Session::current().rProgress, rProgress, w.ProgressBar_Read); });
    QObject::connect(&s.quietTimer, &QTimer::timeout, &w, [&w, id, command, display] {
        Session& s = Session::current();
        if (s.id != id)
            return;
        if (auto m = s.displayIn->flushPending())
            handleDisplay(w, display, *m);
        if (auto m = s.commandIn->flushPending())
            handleCommand(w, command, *m);
    });
    QObject::connect(command, &HelperChannel::broken, &w, [&w, id] {
        Session& s = Session::current();
        if (s.id != id)
            return;
        if (s.running && !s.completed) {
            helperGone(w, id);
            return;
        }
        if (gSilent && !seriesRunning(w))
            quit(exitCode());
    });

    const QString path = helperPath();
    if (!QFileInfo(path).isFile()) {
        Vq_MsgBox(missingHelperMessage(path));
        noteOutcome(2);
        failTest(w, QString::fromLatin1(kHelperNotStarted));
        return;
    }
    auto* helper = new QProcess(&w);
    s.helper = helper;
    shKavo_Helper = helper;
    QObject::connect(helper, &QObject::destroyed, [helper] {
        if (shKavo_Helper == helper)
            shKavo_Helper = nullptr;
    });
    helper->setProgram(path);
    helper->setArguments({});
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(helper, &QProcess::errorOccurred, &w, [&w, id](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && Session::current().id == id)
            failTest(w, QString::fromLatin1(kHelperNotStarted));
    });
    QObject::connect(helper, &QProcess::finished, &w, [&w, id] { helperGone(w, id); });
    QObject::connect(&s.connectTimer, &QTimer::timeout, &w, [&w, id] {
        Session& s = Session::current();
        if (s.id == id && !s.greeted)
            failTest(w, QString::fromLatin1(kHelperNotConnected));
    });
    helper->start();
    const qint64 pid = helper->processId();
    for (HelperChannel* ch : { static_cast<HelperChannel*>(command), static_cast<HelperChannel*>(display),
             static_cast<HelperChannel*>(wProgress), static_cast<HelperChannel*>(rProgress) })
        ch->setExpectedPeer(pid);
    s.connectTimer.start(connectTimeoutMs);
}

void failTest(Window_Main& w, const QString& status)
{
    Session& s = Session::current();
    if (s.completed)
        return;
    s.connectTimer.stop();
    if (s.helper && s.helper->state() != QProcess::NotRunning)
        s.helper->kill();
    AddToDebugFile(QStringLiteral("Test ended: ") + status);
    if (!gCancel) {
        DisplayStatus(status);
        gError = kHelperLostCode;
    }
    completeTest(w);
    if (gSilent && !seriesRunning(w))
        quit(exitCode());
}

void completeTest(Window_Main& w)
{
    Session& s = Session::current();
    s.completed = true;
    s.running = false;
    s.connectTimer.stop();

    showIdleState(w);
    if (gCancel) {
        w.PushButton_Clear_Action();
        DisplayStatus(QStringLiteral("Cancelled..."));
        gCancel = true;
    }
    if (gError > 0) {
        const QString status = gStatus;
        const qint64 error = gError;
        w.PushButton_Clear_Action();
        gStatus = status;
        gError = error;
        w.Label_Status->setText(gStatus);
    }
    gPacketSizeL = GetLowPacketSize();
    gPacketSizeH = GetHighPacketSize();
    gTimer = (microseconds() - gTimer) / 1000000.0;

    const bool finished = gStatus.compare(QLatin1String("Finished..."), Qt::CaseInsensitive) == 0;
    noteOutcome(finished && !gCancel && gError <= 0 ? 0 : 1);
    if (reportRows)
        reportRows(w);
    if (finished || gError > 0 || gCancel) {
        if (followUp)
            followUp(w);
    }
    if (seriesRunning(w) && seriesStep)
        seriesStep(w);
    gCancel = false;
    gError = 0;

    const QString unit = w.Vq_Dropdown_CalculateAs->Caption().left(5).trimmed();
    const QString texts = w.Label_WriteSpeed->text() + ' ' + unit + '|' + w.Label_ReadSpeed->text() + ' ' + unit;
    if (HelperChannel* ch = w.Kavo_Helper_CommandChannel1) {
        ch->write(protocol::message(code::ResultsTexts, texts.toUtf8()));
        ch->flush();
    }
}

} // namespace TestRun
