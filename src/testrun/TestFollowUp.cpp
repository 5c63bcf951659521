// After a finished, failed or cancelled test: printer chart, default results view, log and e-mail.
#include "testrun/TestRunController.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/NumberText.h"
#include "email/EmailController.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using namespace Globals;

namespace TestRun {

namespace {

void showSubPage(MainControls& w, int page)
{
    w.BevelButton_Results->setValue(page == 0);
    w.BevelButton_Chart->setValue(page == 1);
    w.BevelButton_Details->setValue(page == 2);
    w.PagePanel2->setValue(page);
}

} // namespace

ResultsEmail Controller::resultsEmail()
{
    if (!w.CheckBox_EmailEnable->isChecked())
        return ResultsEmail::None;
    if (w.RadioButton_EmailAlways->isChecked())
        return ResultsEmail::Results;
    if (!w.RadioButton_EmailBelow->isChecked())
        return ResultsEmail::None;
    // A cancelled test measured nothing, and a direction that was not tested has no figure to compare.
    const Session& s = session_;
    if (s.gCancel)
        return ResultsEmail::None;
    // The bits per second of the shown statistic, as the summary rounds them; none measured is 0.
    const double threshold = double(gEmailBelow);
    if (s.writeTested && results_.bitsPerSecond(s.results, true) < threshold)
        return ResultsEmail::Alert;
    if (s.readTested && results_.bitsPerSecond(s.results, false) < threshold)
        return ResultsEmail::Alert;
    return ResultsEmail::None;
}

void Controller::followUpResults()
{
    results_.UpdateChart_Printer();

    if (w.RadioButton_DefaultDisplayResults->isChecked()) {
        showSubPage(w, 0);
    } else if (w.RadioButton_DefaultDisplayChart->isChecked()) {
        showSubPage(w, 1);
        results_.UpdateChart();
    } else {
        showSubPage(w, 2);
        results_.PopulateDetailListbox();
    }

    // A run whose row did not reach the log did not do what it was started for.
    QString logFailure;
    if (w.CheckBox_LogResults->isChecked() && !LogPacketResults(session_.results, &logFailure))
        noteOutcome(1, QStringLiteral("The results could not be added to the log: ") + logFailure);

    switch (resultsEmail()) {
    case ResultsEmail::Results:
        email_.EmailPacketResults(session_.results, true, false, false);
        break;
    case ResultsEmail::Alert:
        email_.EmailPacketResults(session_.results, true, true, false);
        break;
    case ResultsEmail::None:
        break;
    }
}

} // namespace TestRun
