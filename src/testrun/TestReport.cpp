// The block of rows that every test, finished, cancelled or failed, leaves in the info window.
#include "testrun/TestRunController.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/SetupPageSettings.h"
#include "core/NumberText.h"
#include "core/SpeedUnit.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "widgets/Vq_Dropdown.h"

#include <QRadioButton>

using namespace Globals;

namespace TestRun {

void Controller::makeResults()
{
    core::TestResults& r = session_.results;
    r.gStatus = session_.gStatus;
    r.gError = session_.gError;
    // The view makes the texts for the unit and statistic chosen; the test's value takes them back.
    results_.show(r);
    r = results_.shown();
}

void Controller::addReportRows()
{
    // The end of the test has already fixed gTimer (now seconds) and made the test's results value.
    const auto row = [](const QString& text) { AddDetails(text, -1); };

    const core::TestResults& r = session_.results;
    // What the test ran with, whatever the setup page shows by the time it ends.
    const core::TestSettings s = SettingsOrSetupPage(r, w);
    row(QStringLiteral("<B>Date: </B> ") + r.date);
    row(QStringLiteral("<B>Folder or Server IP: </B>") + s.location);
    if (!r.gRemoteIP.isEmpty())
        row(QStringLiteral("<B>Reported IP Address: </B>") + r.gRemoteIP);
    if (r.gPing != 0)
        row(QStringLiteral("<B>RTT to Kavo Server: </B>")
            + QString::fromStdString(core::formatPicture(r.gPing, "#####0.0####")) + QStringLiteral(" sec"));
    row(QStringLiteral("<B>Packet Size: </B> ") + s.packetSizeMinLabel + QStringLiteral(" to ")
        + s.packetSizeMaxLabel);
    row(QStringLiteral("<B>Packet Size Avg: </B> ") + r.writeSummary.size + QStringLiteral(" Bytes"));
    if (!s.sizedTest())
        row(QStringLiteral("<B>Seconds: </B> ") + s.seconds);
    row(QStringLiteral("<B>Packets: </B> ") + s.packetsText);
    row(QStringLiteral("<B>Total Test Time: </B>") + QString::number(session_.gTimer)
        + QStringLiteral(" sec"));
    if (w.RadioButton_Average->isChecked())
        row(QStringLiteral("<B>Throughput: </B> Average"));
    else if (w.RadioButton_Maximum->isChecked())
        row(QStringLiteral("<B>Throughput: </B> Maximum"));
    else
        row(QStringLiteral("<B>Throughput: </B> Minimum"));
    row(QStringLiteral("<B>Write: </B> ") + r.writeSummary.timeToComplete + QStringLiteral(" (")
        + r.writeSummary.bitsPerSecond + QLatin1Char(')'));
    row(QStringLiteral("<B>Read: </B> ") + r.readSummary.timeToComplete + QStringLiteral(" (")
        + r.readSummary.bitsPerSecond + QLatin1Char(')'));
    row(QStringLiteral("<B>Write Speed: </B> ") + r.writeSummary.speed + QLatin1Char(' ')
        + core::speedUnitLabel(w.Vq_Dropdown_CalculateAs->Caption()));
    row(QStringLiteral("<B>Read Speed: </B> ") + r.readSummary.speed + QLatin1Char(' ')
        + core::speedUnitLabel(w.Vq_Dropdown_CalculateAs->Caption()));
    row(s.cacheWrite ? QStringLiteral("<B>Write Cache: </B> Enabled")
                     : QStringLiteral("<B>Write Cache: </B> Disabled"));
    row(s.cacheRead ? QStringLiteral("<B>Read Cache: </B> Enabled")
                    : QStringLiteral("<B>Read Cache: </B> Disabled"));
    row(QStringLiteral("<B>Status: </B> ") + r.gStatus);
    row(QString());
}

} // namespace TestRun
