#include "results/ResultsRoutines.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/SetupPageSettings.h"
#include "core/ResultStatistics.h"
#include "core/ResultsLog.h"
#include "core/SpeedUnit.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace Globals {

namespace {

QString fieldText(const QLineEdit* field)
{
    return field ? field->text() : QString();
}

core::ResultsLogStatistic average(const core::TestResults& r)
{
    return { QStringLiteral("Avg"), r.PacketSizeW_Avg, r.PacketSizeR_Avg, r.SpeedWrite_Avg, r.SpeedRead_Avg,
        r.TimeWrite_Avg, r.TimeRead_Avg };
}
core::ResultsLogStatistic fastest(const core::TestResults& r)
{
    return { QStringLiteral("Max"), r.PacketSizeW_Max, r.PacketSizeR_Max, r.SpeedWrite_Max, r.SpeedRead_Max,
        r.TimeWrite_Max, r.TimeRead_Max };
}
core::ResultsLogStatistic slowest(const core::TestResults& r)
{
    return { QStringLiteral("Min"), r.PacketSizeW_Min, r.PacketSizeR_Min, r.SpeedWrite_Min, r.SpeedRead_Min,
        r.TimeWrite_Min, r.TimeRead_Min };
}

// The packets that ran, in the direction that ran more of them: the count the statistics
// were made of, not the text of the packets field ("1e9", "2.7").
qint64 packetsThatRan(const core::TestResults& r)
{
    auto counted = [](const QList<quint64>& sizes, const QList<double>& times) -> qint64 {
        const auto stats = core::packetStatistics(std::span<const quint64>(sizes.constData(), sizes.size()),
            std::span<const double>(times.constData(), times.size()));
        return stats ? qint64(stats->count) : 0;
    };
    return std::max(counted(r.wPS, r.wTPP), counted(r.rPS, r.rTPP));
}

} // namespace

bool LogPacketResults(const core::TestResults& r, QString* failure)
{
    if (r.gStatus.isEmpty() || LogFile.isEmpty())
        return true;
    MainControls* w = MainControls::instance();
    if (!w)
        return true;

    // The test's own settings; the unit and the note are the window's, as the user sees them now.
    const core::TestSettings s = SettingsOrSetupPage(r, *w);
    core::ResultsLogCommon c;
    c.dateTime = r.date;
    c.computer = Vq_ComputerName();
    c.ipv4 = s.ipv4Address;
    c.mac = s.macAddress;
    c.location = s.location;
    c.packetSizeMin = s.packetSizeMinLabel;
    c.packetSizeMax = s.packetSizeMaxLabel;
    c.packets = QString::number(packetsThatRan(r));
    c.roundTripSeconds = r.gPing;
    c.timeToCompleteWrite = r.TimeToComplete_Write;
    c.timeToCompleteRead = r.TimeToComplete_Read;
    c.unitLabel = core::speedUnitLabel(
        w->Vq_Dropdown_CalculateAs ? w->Vq_Dropdown_CalculateAs->Caption() : QString());
    c.status = r.gStatus;
    c.notes = fieldText(w->TextField_LogNotes);

    QList<QStringList> rows;
    if (w->CheckBox_LogAllThree && w->CheckBox_LogAllThree->isChecked()) {
        rows << core::resultsLogFields(c, average(r)) << core::resultsLogFields(c, fastest(r))
             << core::resultsLogFields(c, slowest(r));
    } else if (w->RadioButton_Maximum && w->RadioButton_Maximum->isChecked()) {
        rows << core::resultsLogFields(c, fastest(r));
    } else if (w->RadioButton_Minimum && w->RadioButton_Minimum->isChecked()) {
        rows << core::resultsLogFields(c, slowest(r));
    } else {
        rows << core::resultsLogFields(c, average(r));
    }

    QString error;
    if (core::appendResultsLog(LogFile, rows, &error))
        return true;
    // Reported, not thrown, so the caller's follow-up of the test goes on. A silent run has
    // nobody to tell: the box routine traces it instead of showing it.
    Vq_MsgBox(QStringLiteral("The results could not be added to the log.\n\n") + error,
        QStringLiteral("Results Log"));
    if (failure)
        *failure = error;
    return false;
}

} // namespace Globals
