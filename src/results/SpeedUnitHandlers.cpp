// The unit selector and the statistic buttons of the results summary.
#include "results/ResultsController.h"

#include "app/MainControls.h"
#include "core/SpeedUnit.h"
#include "widgets/Vq_Dropdown.h"

namespace results {

void Controller::Vq_Dropdown_CalculateAs_Open()
{
    for (const QString& caption : core::speedUnitCaptions(false))
        w.Vq_Dropdown_CalculateAs->Append(caption);
    w.Vq_Dropdown_CalculateAs->setSelected(core::kDefaultSpeedUnit);
}

void Controller::Vq_Dropdown_CalculateAs_Change()
{
    // The unit is kept in the current interface record (not while a record is being loaded).
    emit unitChosen(w.Vq_Dropdown_CalculateAs->Selected());
    refresh();
}

void Controller::RadioButton_Average_Action()
{
    refresh();
}

void Controller::RadioButton_Maximum_Action()
{
    RadioButton_Average_Action();
}

void Controller::RadioButton_Minimum_Action()
{
    RadioButton_Average_Action();
}

} // namespace results
