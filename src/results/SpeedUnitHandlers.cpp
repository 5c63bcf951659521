// The unit selector and the statistic buttons of the results summary.
#include "app/Globals.h"
#include "core/SpeedUnit.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsRoutines.h"
#include "settings/TestSettingsPanel.h"
#include "widgets/Vq_Dropdown.h"

void Window_Main::Vq_Dropdown_CalculateAs_Open()
{
    for (const QString& caption : core::speedUnitCaptions(false))
        Vq_Dropdown_CalculateAs->Append(caption);
    Vq_Dropdown_CalculateAs->setSelected(core::kDefaultSpeedUnit);
}

void Window_Main::Vq_Dropdown_CalculateAs_Change()
{
    // The unit is kept in the current interface record (not while a record is being loaded).
    settings::recordUpdate(*this, 14, QString::number(Vq_Dropdown_CalculateAs->Selected()));
    Globals::DisplayWriteResults();
    Globals::DisplayReadResults();
}

void Window_Main::RadioButton_Average_Action()
{
    Globals::DisplayWriteResults();
    Globals::DisplayReadResults();
}

void Window_Main::RadioButton_Maximum_Action() { RadioButton_Average_Action(); }

void Window_Main::RadioButton_Minimum_Action() { RadioButton_Average_Action(); }
