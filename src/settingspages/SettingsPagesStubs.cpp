// Empty bodies of the settings pages' handlers that are not built yet. Each one built removes its
// line here.
#include "settingspages/SettingsPagesController.h"

namespace settingspages {

void Controller::BevelButton_GeneralSettings_Action() { }
void Controller::BevelButton_EmailSettings_Action() { }
void Controller::BevelButton_AdvancedSettings_Action() { }
void Controller::PushButton_LogFolder_Action() { }
void Controller::TextField_LogFolder_LostFocus() { }
void Controller::PushButton_Reset_Action() { }
void Controller::GenerateCommandLineArgs() { }
void Controller::PushButton_CopyCommandLineArgs_Action() { }
void Controller::Vq_Dropdown_Silent_Open() { }
void Controller::Vq_Dropdown_Silent_Change() { }

} // namespace settingspages
