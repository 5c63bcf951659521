// The results page's tabs, "Clr Results", and the summary's log button.
#include "results/ResultsController.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/ShellIcons.h"
#include "results/ResultsRoutines.h"
#include "widgets/BevelButton.h"
#include "widgets/ChartView.h"
#include "widgets/PagePanel.h"

#include "core/ResultStatistics.h"

#include <QLabel>
#include <QRadioButton>

#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <span>

using namespace Globals;

namespace results {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("results"));
}

void Controller::BevelButton_Results_Action()
{
    w.BevelButton_Chart->setValue(false);
    w.BevelButton_Details->setValue(false);
    w.PagePanel2->setValue(0);
}

void Controller::BevelButton_Chart_Action()
{
    w.BevelButton_Results->setValue(false);
    w.BevelButton_Details->setValue(false);
    w.PagePanel2->setValue(1);
    UpdateChart();
}

void Controller::BevelButton_Details_Action()
{
    w.BevelButton_Results->setValue(false);
    w.BevelButton_Chart->setValue(false);
    w.PagePanel2->setValue(2);
    PopulateDetailListbox();
}

void Controller::PushButton_ShowPrinterChart_Action()
{
    w.PagePanel2->setValue(3);
}

void Controller::PushButton_Clear_Action()
{
    clearResults(false);
}

void Controller::clearResults(bool keepDate)
{
    for (QLabel* l : { w.Label_Read1, w.Label_Read2, w.Label_Read3, w.Label_Read4, w.Label_Read5,
             w.Label_ReadSpeed, w.Label_Write1, w.Label_Write2, w.Label_Write3, w.Label_Write4,
             w.Label_Write5, w.Label_WriteSpeed })
        l->clear();
    if (!keepDate)
        w.Label_Date->clear();
    w.Label_Status->clear();
    for (QString* s : { &SpeedRead_Avg, &SpeedRead_Max, &SpeedRead_Min, &TimeRead_Avg, &TimeRead_Max,
             &TimeRead_Min, &TimeToComplete_Read, &TimeToComplete_Write, &PacketSizeR_Avg, &PacketSizeR_Max,
             &PacketSizeR_Min, &SpeedWrite_Avg, &SpeedWrite_Max, &SpeedWrite_Min, &TimeWrite_Avg,
             &TimeWrite_Max, &TimeWrite_Min, &PacketSizeW_Avg, &PacketSizeW_Max, &PacketSizeW_Min })
        s->clear();
    testStatus_.clear();
    gRemoteIP.clear();
    rTPP.clear();
    wTPP.clear();
    rPS.clear();
    wPS.clear();
    PopulateDetailListbox();
    w.ChartView1->hide();
    w.ProgressBar_Read->setValue(0);
    w.ProgressBar_Write->setValue(0);
    w.PushButton_Save->setEnabled(false);
}

void Controller::BevelButton_Log_Open()
{
    w.BevelButton_Log->setIcon(ShellIcons::picture(ShellIcons::PencilPlus));
    w.BevelButton_Log->setIconSize(QSize(16, 16));
}

void Controller::BevelButton_Log_Action()
{
    Globals::LogPacketResults(testStatus_);
}

double Controller::bitsPerSecond(bool write) const
{
    const QList<quint64>& sizes = write ? wPS : rPS;
    const QList<double>& times = write ? wTPP : rTPP;
    const auto st = core::packetStatistics(std::span<const quint64>(sizes.constData(), size_t(sizes.size())),
        std::span<const double>(times.constData(), size_t(times.size())));
    if (!st)
        return 0;
    const core::Statistic shown = w.RadioButton_Maximum->isChecked() ? core::Statistic::Maximum
        : w.RadioButton_Minimum->isChecked()                         ? core::Statistic::Minimum
                                                                     : core::Statistic::Average;
    const double value = double(st->bytes(shown)) / (st->seconds(shown) / 8);
    // Rounded half away from zero, as the summary's picture rounds; what the summary cannot show is 0.
    return std::isfinite(value) ? std::round(value) : 0;
}

} // namespace results
