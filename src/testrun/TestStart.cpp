// Start Test and Cancel: checks, the testing display, the four channels and the helper.
#include "testrun/TestRunController.h"

#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/SetupPageSettings.h"
#include "core/ProgramStop.h"
#include "core/SettingsFile.h"
#include "core/TextBool.h"
#include "protocol/ChannelMessage.h"
#include "protocol/SocketFolder.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "settingspanel/SettingsController.h"
#include "testrun/HelperChannel.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QShortcut>

using namespace Globals;

namespace {

const char* const kMountMessage = "Please mount the shared folder first, then use the volume name";
const char* const kPacketsMessage = "Number of packets must be between 1 and 1000";
const char* const kSecondsMessage = "Number of seconds must be between 1 and 1000";
// The button's help tag says what a press does now, for the pointer and for screen readers alike.
const char* const kStartTag = "Start the test now";
const char* const kCancelTag = "Cancel the test now";
const char* const kBarMessage
    = "The test location, server address, TCP port and network interface may not contain \"|\".";

// A path as it would be typed on a shell command line: special characters escaped.
QString shellForm(const QString& path)
{
    QString out;
    for (QChar c : path) {
        if (!(c.isLetterOrNumber() || c == '/' || c == '.' || c == '_' || c == '-'))
            out += '\\';
        out += c;
    }
    return out;
}

// A bad input ends a silent run (no one is there to correct it); otherwise the user is told.
bool refuse(const QString& message, QWidget* focus = nullptr)
{
    Vq_MsgBox(message);
    if (gSilent) {
        TestRun::quit(2, message);
        return false;
    }
    if (focus)
        focus->setFocus();
    return false;
}

void setCacheFlags(const MainControls& w, const QString& location)
{
    const int kind = int(GetDriveType(location));
    switch (w.Vq_Dropdown_Cache->Selected()) {
    case 0:
        if (kind == 1) {
            gCacheWrite = false;
            gCacheRead = false;
        } else if (kind == 2) {
            gCacheWrite = true;
            gCacheRead = false;
        }
        break;
    case 1:
        gCacheWrite = gCacheRead = false;
        break;
    case 2:
        gCacheWrite = true;
        gCacheRead = false;
        break;
    case 3:
        gCacheWrite = false;
        gCacheRead = true;
        break;
    case 4:
        gCacheWrite = gCacheRead = true;
        break;
    default:
        break;
    }
}

// The fields both parameter messages carry, from the shared state.
template <typename Parameters> void fillSizes(Parameters& p)
{
    p.packetMemorySize = gPacketMemorySize;
    p.chunkSize = qint64(gChunkSize);
    p.packetSizeL = qint64(gPacketSizeL);
    p.packetSizeH = qint64(gPacketSizeH);
    p.seconds = gSeconds;
    p.packets = gPackets;
    p.testRead = gTestRead;
    p.flushBuffers = false; // nothing in the program sets it
}

// The parameters are fixed at Start, so the helper gets what the arrays were sized for.
QByteArray parametersSnapshot(const MainControls& w, bool server)
{
    if (server) {
        protocol::ServerTestParameters p;
        p.macAddress = w.Vq_Dropdown_MAC->Caption();
        p.serverAddress = gTestLocation;
        p.port = w.TextField_PortTCP->text();
        fillSizes(p);
        p.testWrite = gTestWrite;
        return protocol::message(protocol::code::ServerParameters, p.toPayload());
    }
    protocol::FolderTestParameters p;
    p.testLocation = gTestLocation;
    fillSizes(p);
    p.cacheWrite = gCacheWrite;
    p.cacheRead = gCacheRead;
    p.deleteFile = gDeleteFile;
    p.packetOverwrite = w.Vq_Dropdown_PacketCreation ? w.Vq_Dropdown_PacketCreation->Selected() : -1;
    return protocol::message(protocol::code::FolderParameters, p.toPayload());
}

// A test file name in the folder that is not there yet (the helper refuses to use an existing one).
QString testFilePath(QString folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    QString path;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path = folder + QStringLiteral("Kavo_%1.dat").arg(QRandomGenerator::global()->bounded(100, 1000));
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            break;
    }
    return path;
}

} // namespace

namespace TestRun {

// Escape cancels a running test, as the Start button is then the window's cancel button.
QShortcut* Controller::escapeShortcut()
{
    if (!escape_) {
        escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), &w.mainWindow());
        escape_->setEnabled(false);
        app::connectHandler(escape_.data(), &QShortcut::activated, this, "Escape", [this] {
            if (session_.cancellable())
                PushButton_Start_Action();
        });
    }
    return escape_;
}

void Controller::showTestingState()
{
    w.PushButton_Start->setText(QStringLiteral("Cancel"));
    w.PushButton_Start->setToolTip(QString::fromLatin1(kCancelTag));
    w.PushButton_Start->setDefault(false);
    w.PushButton_Start->setAutoDefault(false);
    escapeShortcut()->setEnabled(true);
    w.PushButton_Print->hide();
    w.PushButton_Save->hide();
    w.PushButton_Clear->hide();
    w.Label_ReadProgress->show();
    w.Label_WriteProgress->show();
    w.ProgressBar_Write->show();
    w.ProgressBar_Read->show();
    w.PushButton_Start0->setEnabled(false);
    w.PushButton_Open->setEnabled(false);
}

void Controller::startTest()
{
    // A run that is ending (a stop signal, the end of a silent run) starts nothing more.
    if (core::ProgramStop::ending())
        return;
    QString location = w.ComboBox_FolderKavoServer->currentText();
    const QString head = location.left(5).toUpper();
    if (head.startsWith(QLatin1String("SMB:")) || head.startsWith(QLatin1String("AFP:"))
        || head.startsWith(QLatin1String("CIFS:"))) {
        refuse(QString::fromLatin1(kMountMessage));
        return;
    }
    if (gSilent && location.isEmpty()) {
        TestRun::quit(
            2, QStringLiteral("No test location was given (use /FOLDER-<folder> or /SERVER-<address>)"));
        return;
    }
    if (location.isEmpty()) {
        settings_.PushButton_Folder_Action();
        location = w.ComboBox_FolderKavoServer->currentText();
    }
    if (location.isEmpty())
        return;
    const bool server = w.CheckBox_KavoServer->isChecked();
    if (location.contains('|')
        || (server
            && (w.TextField_PortTCP->text().contains('|') || w.Vq_Dropdown_MAC->Caption().contains('|')))) {
        refuse(QString::fromLatin1(kBarMessage), w.ComboBox_FolderKavoServer);
        return;
    }
    if (core::breaksSettingsLine(location)) {
        refuse(
            core::lineBreakRefusal(
                server ? QStringLiteral("The server address") : QStringLiteral("The test folder"), location),
            w.ComboBox_FolderKavoServer);
        return;
    }
    if (gPackets < 1 || gPackets > 1000) {
        refuse(QString::fromLatin1(kPacketsMessage), w.TextField_Packets);
        return;
    }
    if (!w.TextField_Seconds->isHidden() && (gSeconds < 1 || gSeconds > 1000)) {
        refuse(QString::fromLatin1(kSecondsMessage), w.TextField_Seconds);
        return;
    }
    if (!server)
        setCacheFlags(w, location);

    if (w.ScrollBar_mTestsQty->value() > 0)
        emit testStarting();
    if (!TestRun::seriesRunning(w))
        w.TBCanvas1->push(1, false);

    showTestingState();
    results_.PushButton_Clear_Action();

    // The test's results start here: arrays sized for the directions it tests, all zero, and the
    // settings it runs with, which its outputs print whatever the setup page shows later.
    core::TestResults& results = session_.results;
    results = core::TestResults();
    results.sizeArrays(gPackets, gTestWrite, gTestRead);
    results.settings = SetupPageSettings(w);

    gTestLocation = server ? location : testFilePath(location);

    w.PagePanel2->setValue(0);
    w.BevelButton_Results->setValue(true);
    w.BevelButton_Chart->setValue(false);
    w.BevelButton_Chart->setEnabled(false);
    w.BevelButton_Details->setValue(false);
    w.BevelButton_Details->setEnabled(false);
    results_.animateNextChart();
    w.mainWindow().update();
    results.date = TestRun::testDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    results_.show(results);
    beginSession(server, parametersSnapshot(w, server));
}

// The idle display that both a cancel and the end of a test restore.
void Controller::restoreControls()
{
    w.PushButton_Start->setText(QStringLiteral("Start Test"));
    w.PushButton_Start->setToolTip(QString::fromLatin1(kStartTag));
    escapeShortcut()->setEnabled(false);
    w.PushButton_Start->setDefault(true);
    w.PushButton_Print->show();
    w.PushButton_Save->show();
    w.PushButton_Clear->show();
    w.Label_ReadProgress->hide();
    w.Label_WriteProgress->hide();
    w.ProgressBar_Write->hide();
    w.ProgressBar_Read->hide();
    w.PushButton_Start0->setEnabled(true);
    w.BevelButton_Chart->setEnabled(true);
    w.BevelButton_Details->setEnabled(true);
}

void Controller::cancelRunningTest()
{
    session_.gCancel = true;
    restoreControls();
    if (Kavo_Helper_CommandChannel1) {
        Kavo_Helper_CommandChannel1->write(protocol::message(protocol::code::Cancel));
        Kavo_Helper_CommandChannel1->flush();
    }
    DisplayStatus(QStringLiteral("Cancelled..."));
    // The helper ends its test at its next check; one that does not is stopped.
    watchHelper(Session::Watch::Cancel);
}

void Controller::showIdleState()
{
    restoreControls();
    w.PushButton_Open->setEnabled(true);
    w.PushButton_Save->setEnabled(true);
}

QString missingHelperMessage(const QString& path)
{
    return QStringLiteral("Can't find Helper App - ") + shellForm(path) + QStringLiteral(", ")
        + QDir::toNativeSeparators(path)
        + QStringLiteral("\n\nPlease send a screen capture of this error to ")
        + QString::fromLatin1(kSupportAddress) + QLatin1Char('.');
}

void Controller::PushButton_Start_Action()
{
    try {
        // The state of the test decides, not the button's caption. While a cancelled test is still
        // ending (its helper has not said "200" yet) a click starts no second test.
        if (session_.cancellable())
            cancelRunningTest();
        else if (session_.busy())
            AddToDebugFile(QStringLiteral("Start Test - the previous test is still ending"));
        else
            startTest();
    } catch (const std::exception& e) {
        AddToDebugFile(QStringLiteral("Start Test failed: ") + QString::fromLocal8Bit(e.what()));
    }
}

void Controller::PushButton_Start0_Action()
{
    PushButton_Start_Action();
}

} // namespace TestRun
