// The general and advanced settings sub-pages: the handlers that setting their controls raises.
#include "app/FolderDialog.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/SettingsFile.h"
#include "core/SpeedUnit.h"
#include "settingspages/SettingsPagesController.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

void Controller::BevelButton_GeneralSettings_Action()
{
    w.BevelButton_EmailSettings->setValue(false);
    w.BevelButton_AdvancedSettings->setValue(false);
    w.PagePanel3->setValue(0);
}

void Controller::BevelButton_EmailSettings_Action()
{
    w.BevelButton_GeneralSettings->setValue(false);
    w.BevelButton_AdvancedSettings->setValue(false);
    w.PagePanel3->setValue(1);
}

void Controller::BevelButton_AdvancedSettings_Action()
{
    // Changes made on the other pages reach the text before it shows.
    GenerateCommandLineArgs();
    w.BevelButton_GeneralSettings->setValue(false);
    w.BevelButton_EmailSettings->setValue(false);
    w.PagePanel3->setValue(2);
}

void Controller::setLogFolder(const QString& folder)
{
    Globals::LogFolder = QDir::cleanPath(folder);
    Globals::LogFile = Globals::LogFolder + QStringLiteral("/Kavox_Log.csv");
    w.TextField_LogFolder->setText(QDir::toNativeSeparators(Globals::LogFolder));
}

void Controller::PushButton_LogFolder_Action()
{
    const QString title = QStringLiteral("Browse For Folder");
    const QString prompt = QStringLiteral("Select Log Folder...");
    const QString action = QStringLiteral("Select");
    const QString start = QDir::fromNativeSeparators(w.TextField_LogFolder->text());
    const QString chosen = folderDialogSeam ? folderDialogSeam(title, prompt, action, start)
                                            : app::runFolderDialog(title, prompt, action, start);
    if (chosen.isEmpty())
        return;
    if (core::breaksSettingsLine(chosen)) {
        Globals::Vq_MsgBox(core::lineBreakRefusal(QStringLiteral("The log folder"), chosen));
        return;
    }
    setLogFolder(chosen);
}

void Controller::TextField_LogFolder_LostFocus()
{
    const QString typed = QDir::fromNativeSeparators(w.TextField_LogFolder->text());
    if (typed.isEmpty())
        return;
    // Only an absolute path names a folder; anything else goes back to the folder in use, so that
    // the field (which the settings keep) and the log agree.
    if (core::breaksSettingsLine(typed)) {
        w.TextField_LogFolder->setText(QDir::toNativeSeparators(Globals::LogFolder));
        Globals::Vq_MsgBox(core::lineBreakRefusal(QStringLiteral("The log folder"), typed));
        return;
    }
    if (!QDir::isAbsolutePath(typed)) {
        Globals::AddToDebugFile(QStringLiteral("The log folder was not changed: not a full path: ") + typed);
        w.TextField_LogFolder->setText(QDir::toNativeSeparators(Globals::LogFolder));
        return;
    }
    setLogFolder(typed);
}

void Controller::PushButton_Reset_Action()
{
    // Each control's own handler brings the mirrors, labels and records along. The e-mail settings,
    // the shared-settings choice, the log folder, the start mode and the test location stay.
    w.PushButton_Clear->click();
    w.ScrollBar_ChunkSize->setValue(7);
    w.Vq_Dropdown_Cache->setSelected(0);
    w.CheckBox_VaryPacketSize->setChecked(false);
    w.ScrollBar_Max->setValue(28);
    w.ScrollBar_Min->setValue(28);
    w.TextField_Seconds->setText(QStringLiteral("2"));
    w.CheckBox_TestWrite->setChecked(true);
    w.CheckBox_TestRead->setChecked(true);
    w.Vq_Dropdown_CalculateAs->setSelected(1);
    w.RadioButton_Average->setChecked(true);
    w.RadioButton_DefaultDisplayResults->setChecked(true);
    w.CheckBox_LogAllThree->setChecked(false);
    w.ScrollBar_mTestsQty->setValue(0);
    w.ScrollBar_mTestsDelay->setValue(69);
    w.CheckBox_BinaryMode->setChecked(false);
    w.CheckBox_DeleteFile->setChecked(true);
    w.CheckBox_CheckForUpdate->setChecked(true);
    w.CheckBox_PrintChart->setChecked(true);
    w.CheckBox_PrintDetails->setChecked(false);
    w.TextField_Packets->setText(QStringLiteral("10"));
    w.CheckBox_LogResults->setChecked(true);
    w.Vq_Dropdown_PacketCreation->setSelected(1);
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
