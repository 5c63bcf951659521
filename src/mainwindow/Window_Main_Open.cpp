// The main window's open and close sequences.
#include "app/Globals.h"
#include "app/Services.h"
#include "core/ProgramStop.h"
#include "email/Kavo_SMTP.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "results/ResultsRoutines.h"
#include "settingsstore/Prefs.h"
#include "testrun/TestRun.h"
#include "update/UpdateController.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/Timer.h"
#include "windows/WindowsController.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <chrono>
#include <optional>

namespace {

const QColor kPanelColour(0xE7, 0xE7, 0xE7);

} // namespace

void Window_Main::Event_Open()
{
    QWidget* content = contentArea();
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, kPanelColour);
    content->setPalette(pal);

    for (widgets::Rectangle* r :
        { Rectangle2, Rectangle3, Rectangle4, Rectangle10, Rectangle11, Rectangle12, Rectangle13 })
        r->setFillColor(kPanelColour);

    // The note's frame takes the panel colour everywhere, so it shows no border.
    Rectangle17->setFillColor(kPanelColour);
    Rectangle17->setTopLeftColor(kPanelColour);
    Rectangle17->setBottomRightColor(kPanelColour);
    if (platform::networkInterfaceCount() < 2)
        Rectangle17->hide();

    Timer_MultipleTests->setEnabled(false);

    ScrollBar_Min->setValue(28);
    TextField_Packets->setText(QString::number(Globals::gPackets));
    TextField_Seconds->setText(QString::number(Globals::gSeconds));

    // Measured before the settings are loaded: they may change the window's size and the toolbar.
    MinHeight0 = Label_Header->height() + PagePanel_Main->height() + Label_Version->height();

    Globals::LoadPrefs();
    Globals::AddToDebugFile(QStringLiteral("Prefs are loaded"));

    Globals::AddDetailsHeader();

    if (Globals::gNetworkInterface == -1) {
        Globals::Vq_MsgBox(
            QStringLiteral("Pelvane did not find a Network Connection.  You can use Pelvane to test local "
                           "drives or USB drives, but you will not be able to perform a network test without "
                           "a network connection."),
            QStringLiteral("No Network Connections detected"));
        Globals::AddToDebugFile(QStringLiteral("No Network Connection"));
    }

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (CheckBox_CheckForUpdate->isChecked() && Globals::gDateLastChecked != today) {
        Globals::AddToDebugFile(QStringLiteral("Checking for Update"));
        // Stored before the check, so a failed or unanswered check also counts for today. A silent
        // run writes no settings at its end, so it stores this date (and only it) at once.
        Globals::gDateLastChecked = today;
        if (Globals::gSilent)
            Globals::SaveDateLastChecked();
        update_->CheckForUpdate(false);
        Globals::AddToDebugFile(QStringLiteral("Checking for Update...Complete"));
    }

    Globals::gAllOpen = true;
    Globals::AddToDebugFile(QStringLiteral("Open Event -Complete"));
}

void Window_Main::Event_Close()
{
    // The program ends with its window: from here a wait for a file that another program holds
    // locked lasts no longer than it does for a stop.
    core::ProgramStop::advance(core::ProgramStop::State::Closing);
    if (!Globals::gSilent)
        Globals::SavePrefs(false);

    // Let e-mail sends under way finish; the event loop sleeps between events instead of spinning.
    // Sends given up because the program is being stopped get a short while to report, no more.
    std::optional<std::chrono::steady_clock::time_point> giveUpAt;
    while (Globals::gEmailConnections > 0) {
        if (email::sendsAbandoned()) {
            const auto now = std::chrono::steady_clock::now();
            if (!giveUpAt)
                giveUpAt = now + std::chrono::milliseconds(TestRun::signalEmailWaitMs);
            else if (now >= *giveUpAt)
                break;
        }
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }

    windows_->Window_MultipleTests_Close();
    windows_->Window_Help_Close();
}

void Window_Main::Event_Resizing()
{
    // Redraw without erasing the background first.
    update();
}
