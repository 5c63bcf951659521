// Change handlers that reading the settings file raises, for the settings, e-mail, log and
// scan pages whose own areas have not taken them over. An area that builds its page moves
// the handlers it owns out of this file.
#include "app/Globals.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/ResultsLog.h"
#include "core/SpeedUnit.h"
#include "mainwindow/ControlHooks.h"
#include "mainwindow/Window_Main.h"
#include "settings/PrefsSections.h"
#include "widgets/BevelButton.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

// ---- General settings ----------------------------------------------------------------------------

void Window_Main::CheckBox_SharedSettings_Action()
{
    const bool shared = CheckBox_SharedSettings->isChecked();
    Globals::gSharedSettings = shared;
    Globals::SharedSettings = core::InterfaceSettingsRecord::withField(
        Globals::SharedSettings, core::RecordField::Chosen, QString::fromLatin1(shared ? "True" : "False"));
    // Selecting the current row again raises the loader, which shows the record now in use.
    Vq_Dropdown_MAC->setSelected(Vq_Dropdown_MAC->Selected());
}

void Window_Main::CheckBox_DeleteFile_Action()
{
    Globals::gDeleteFile = CheckBox_DeleteFile->isChecked();
}

void Window_Main::CheckBox_LogResults_Action()
{
    const bool on = CheckBox_LogResults->isChecked();
    CheckBox_LogAllThree->setEnabled(on);
    TextField_LogFolder->setEnabled(on);
    PushButton_LogFolder->setEnabled(on);
}

void Window_Main::CheckBox_BinaryMode_Action()
{
    const bool binary = CheckBox_BinaryMode->isChecked();
    const int unit = Vq_Dropdown_CalculateAs->Selected();
    Vq_Dropdown_CalculateAs->Clear();
    for (const QString& caption : core::speedUnitCaptions(binary))
        Vq_Dropdown_CalculateAs->Append(caption);
    Globals::gPacketMemorySize = binary ? 1048576 : 1000000;
    Vq_Dropdown_CalculateAs->setSelected(unit);

    // Moving the sliders away and back makes their handlers redraw the labels in the new units.
    if (ScrollBar_Max->value() != 0) {
        const int min = ScrollBar_Min->value();
        const int max = ScrollBar_Max->value();
        ScrollBar_Max->setValue(1);
        ScrollBar_Min->setValue(min);
        ScrollBar_Max->setValue(max);
    }
    Globals::gPacketSizeL = Globals::GetLowPacketSize();
    Globals::gPacketSizeH = Globals::GetHighPacketSize();
    const int below = ScrollBar_EmailBelow->value();
    ScrollBar_EmailBelow->setValue(1);
    ScrollBar_EmailBelow->setValue(below);
    Globals::gEmailBelow = Globals::GetEmailBelowSize();
}

// ---- Advanced settings ---------------------------------------------------------------------------

// Not kept in the settings nor carried by the command line: every run starts at the default.
void Window_Main::Vq_Dropdown_Cache_Open()
{
    for (const char* item : { "Default (Recommended)", "No Cache", "Use Write Cache Only",
             "Use Read Cache Only", "Use Both Write/Read Cache" })
        Vq_Dropdown_Cache->Append(QString::fromLatin1(item));
    Vq_Dropdown_Cache->setSelected(0);
}

void Window_Main::Vq_Dropdown_PacketCreation_Open()
{
    Vq_Dropdown_PacketCreation->Append(QStringLiteral("Create New"));
    Vq_Dropdown_PacketCreation->Append(QStringLiteral("Overwrite (Recommended)"));
    Vq_Dropdown_PacketCreation->setSelected(1);
}

void Window_Main::Vq_Dropdown_PacketCreation_Change()
{
    GenerateCommandLineArgs();
}

// ---- E-mail settings -----------------------------------------------------------------------------

void Window_Main::CheckBox_EmailEnable_Action()
{
    const bool on = CheckBox_EmailEnable->isChecked();
    for (QWidget* choice : { static_cast<QWidget*>(RadioButton_EmailAlways),
             static_cast<QWidget*>(RadioButton_EmailBelow), static_cast<QWidget*>(RadioButton_EmailManual) })
        choice->setEnabled(on);
    if (!on || RadioButton_EmailBelow->isChecked()) {
        ScrollBar_EmailBelow->setEnabled(on);
        Label_EmailBelow->setEnabled(on);
    }
    const QList<QWidget*> rest { TextField_EmailSMTPserver, TextField_EmailUserName, TextField_EmailPassword,
        TextField_EmailFrom, TextField_EmailTo, TextField_EmailSubject, TextField_EmailPort,
        Vq_Dropdown_EmailConnEncrypt, PushButton_SendTestEmail, BevelButton_Email };
    for (QWidget* control : rest)
        control->setEnabled(on);
}

void Window_Main::RadioButton_EmailManual_Action()
{
    ScrollBar_EmailBelow->setEnabled(false);
    Label_EmailBelow->setEnabled(false);
}

void Window_Main::RadioButton_EmailAlways_Action()
{
    ScrollBar_EmailBelow->setEnabled(false);
    Label_EmailBelow->setEnabled(false);
}

void Window_Main::RadioButton_EmailBelow_Action()
{
    ScrollBar_EmailBelow->setEnabled(true);
    Label_EmailBelow->setEnabled(true);
}

void Window_Main::Vq_Dropdown_EmailConnEncrypt_Open()
{
    for (const char* caption : { "None", "SSL - SSLTLS", "SSL - STARTTLS", "TLS - SSLTLS", "TLS - STARTTLS" })
        Vq_Dropdown_EmailConnEncrypt->Append(QString::fromLatin1(caption));
    Vq_Dropdown_EmailConnEncrypt->setSelected(0);
}

// ---- Results log list ----------------------------------------------------------------------------

void Window_Main::Listbox_Log_Open()
{
    // The list's columns are the log file's fields; the file's "Write Time " blank stays out of the list.
    QStringList labels = core::resultsLogHeader();
    for (QString& label : labels)
        label = label.trimmed();
    Listbox_Log->setColumnCount(static_cast<int>(labels.size()));
    Listbox_Log->setHeaderLabels(labels);
    for (int column : { 14, 16 })
        Listbox_Log->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    settings::applyLogColumnWidths(*this, Globals::ListboxLogColWidthsUser);
}

// ---- Network scan --------------------------------------------------------------------------------

void Window_Main::CheckBox_ActiveOnly_Action()
{
    Listbox_NetworkScan->clear();
    NetworkScanListbox();
    if (Listbox_NetworkScan->topLevelItemCount() > 0)
        mainwindow::sortListbox(Listbox_NetworkScan, 0, Qt::AscendingOrder);
}
