// The general and advanced settings sub-pages: the handlers that setting their controls raises.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/SpeedUnit.h"
#include "settingspages/SettingsPagesController.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace settingspages {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("settingspages"));
}

void Controller::CheckBox_SharedSettings_Action()
{
    const bool shared = w.CheckBox_SharedSettings->isChecked();
    Globals::gSharedSettings = shared;
    Globals::SharedSettings = core::InterfaceSettingsRecord::withField(
        Globals::SharedSettings, core::RecordField::Chosen, QString::fromLatin1(shared ? "True" : "False"));
    // Selecting the current row again raises the loader, which shows the record now in use.
    w.Vq_Dropdown_MAC->setSelected(w.Vq_Dropdown_MAC->Selected());
}

void Controller::CheckBox_DeleteFile_Action()
{
    Globals::gDeleteFile = w.CheckBox_DeleteFile->isChecked();
}

void Controller::CheckBox_LogResults_Action()
{
    const bool on = w.CheckBox_LogResults->isChecked();
    w.CheckBox_LogAllThree->setEnabled(on);
    w.TextField_LogFolder->setEnabled(on);
    w.PushButton_LogFolder->setEnabled(on);
}

void Controller::CheckBox_BinaryMode_Action()
{
    const bool binary = w.CheckBox_BinaryMode->isChecked();
    const int unit = w.Vq_Dropdown_CalculateAs->Selected();
    w.Vq_Dropdown_CalculateAs->Clear();
    for (const QString& caption : core::speedUnitCaptions(binary))
        w.Vq_Dropdown_CalculateAs->Append(caption);
    Globals::gPacketMemorySize = binary ? 1048576 : 1000000;
    w.Vq_Dropdown_CalculateAs->setSelected(unit);

    // Moving the sliders away and back makes their handlers redraw the labels in the new units.
    if (w.ScrollBar_Max->value() != 0) {
        const int min = w.ScrollBar_Min->value();
        const int max = w.ScrollBar_Max->value();
        w.ScrollBar_Max->setValue(1);
        w.ScrollBar_Min->setValue(min);
        w.ScrollBar_Max->setValue(max);
    }
    Globals::gPacketSizeL = Globals::GetLowPacketSize();
    Globals::gPacketSizeH = Globals::GetHighPacketSize();
    const int below = w.ScrollBar_EmailBelow->value();
    w.ScrollBar_EmailBelow->setValue(1);
    w.ScrollBar_EmailBelow->setValue(below);
    Globals::gEmailBelow = Globals::GetEmailBelowSize();
}

// Not kept in the settings nor carried by the command line: every run starts at the default.
void Controller::Vq_Dropdown_Cache_Open()
{
    for (const char* item : { "Default (Recommended)", "No Cache", "Use Write Cache Only",
             "Use Read Cache Only", "Use Both Write/Read Cache" })
        w.Vq_Dropdown_Cache->Append(QString::fromLatin1(item));
    w.Vq_Dropdown_Cache->setSelected(0);
}

void Controller::Vq_Dropdown_PacketCreation_Open()
{
    w.Vq_Dropdown_PacketCreation->Append(QStringLiteral("Create New"));
    w.Vq_Dropdown_PacketCreation->Append(QStringLiteral("Overwrite (Recommended)"));
    w.Vq_Dropdown_PacketCreation->setSelected(1);
}

void Controller::Vq_Dropdown_PacketCreation_Change()
{
    GenerateCommandLineArgs();
}

} // namespace settingspages
