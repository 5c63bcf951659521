// The results page's tabs, "Clr Results", and the summary's log button.
#include "results/ResultsController.h"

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
    // The round-trip time stays: it describes the test, not its figures. The date and the settings
    // of a cancelled or failed test stay with it; once they go, the outputs show the setup page.
    shown_.clearFigures();
    shown_.gStatus.clear();
    shown_.gError = 0;
    if (!keepDate) {
        shown_.date.clear();
        shown_.settings.reset();
    }
    testStatus_.clear();
    refresh();
    showLocation();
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
    // Logged as the test ended: its status and the figures on view in the unit chosen now.
    core::TestResults r = shown_;
    r.gStatus = testStatus_;
    Globals::LogPacketResults(r);
}

double Controller::bitsPerSecond(const core::TestResults& r, bool write) const
{
    const QList<quint64>& sizes = write ? r.wPS : r.rPS;
    const QList<double>& times = write ? r.wTPP : r.rTPP;
    const auto st = core::packetStatistics(std::span<const quint64>(sizes.constData(), size_t(sizes.size())),
        std::span<const double>(times.constData(), size_t(times.size())));
    if (!st)
        return 0;
    const core::Statistic shown = shownStatistic();
    const double value = double(st->bytes(shown)) / (st->seconds(shown) / 8);
    // Rounded half away from zero, as the summary's picture rounds; what the summary cannot show is 0.
    return std::isfinite(value) ? std::round(value) : 0;
}

} // namespace results
