#include "results/ResultsRoutines.h"

#include "app/Globals.h"
#include "app/MainControls.h"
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

QString labelText(const QLabel* label)
{
    return label ? label->text() : QString();
}
QString fieldText(const QLineEdit* field)
{
    return field ? field->text() : QString();
}

core::ResultsLogStatistic average()
{
    return { QStringLiteral("Avg"), PacketSizeW_Avg, PacketSizeR_Avg, SpeedWrite_Avg, SpeedRead_Avg,
        TimeWrite_Avg, TimeRead_Avg };
}
core::ResultsLogStatistic fastest()
{
    return { QStringLiteral("Max"), PacketSizeW_Max, PacketSizeR_Max, SpeedWrite_Max, SpeedRead_Max,
        TimeWrite_Max, TimeRead_Max };
}
core::ResultsLogStatistic slowest()
{
    return { QStringLiteral("Min"), PacketSizeW_Min, PacketSizeR_Min, SpeedWrite_Min, SpeedRead_Min,
        TimeWrite_Min, TimeRead_Min };
}

// The packets that ran, in the direction that ran more of them: the count the statistics
// were made of, not the text of the packets field ("1e9", "2.7").
qint64 packetsThatRan()
{
    auto counted = [](const QList<quint64>& sizes, const QList<double>& times) -> qint64 {
        const auto stats = core::packetStatistics(std::span<const quint64>(sizes.constData(), sizes.size()),
            std::span<const double>(times.constData(), times.size()));
        return stats ? qint64(stats->count) : 0;
    };
    return std::max(counted(wPS, wTPP), counted(rPS, rTPP));
}

} // namespace

bool LogPacketResults(const QString& status, QString* failure)
{
    if (status.isEmpty() || LogFile.isEmpty())
        return true;
    MainControls* w = MainControls::instance();
    if (!w)
        return true;

    core::ResultsLogCommon c;
    c.dateTime = labelText(w->Label_Date);
    c.computer = Vq_ComputerName();
    c.ipv4 = labelText(w->Label_IPv4Address);
    c.mac = w->Vq_Dropdown_MAC ? w->Vq_Dropdown_MAC->Caption() : QString();
    c.location = w->ComboBox_FolderKavoServer ? w->ComboBox_FolderKavoServer->currentText() : QString();
    c.packetSizeMin = labelText(w->Label_PacketSizeMin);
    c.packetSizeMax = labelText(w->Label_PacketSizeMax);
    c.packets = QString::number(packetsThatRan());
    c.roundTripSeconds = gPing;
    c.timeToCompleteWrite = TimeToComplete_Write;
    c.timeToCompleteRead = TimeToComplete_Read;
    c.unitLabel = core::speedUnitLabel(
        w->Vq_Dropdown_CalculateAs ? w->Vq_Dropdown_CalculateAs->Caption() : QString());
    c.status = status;
    c.notes = fieldText(w->TextField_LogNotes);

    QList<QStringList> rows;
    if (w->CheckBox_LogAllThree && w->CheckBox_LogAllThree->isChecked()) {
        rows << core::resultsLogFields(c, average()) << core::resultsLogFields(c, fastest())
             << core::resultsLogFields(c, slowest());
    } else if (w->RadioButton_Maximum && w->RadioButton_Maximum->isChecked()) {
        rows << core::resultsLogFields(c, fastest());
    } else if (w->RadioButton_Minimum && w->RadioButton_Minimum->isChecked()) {
        rows << core::resultsLogFields(c, slowest());
    } else {
        rows << core::resultsLogFields(c, average());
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
