// The advanced page's command line: the text that runs the current settings unattended, and the
// button that copies it.
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/CommandLineGenerator.h"
#include "settingspages/SettingsPagesController.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

namespace settingspages {

// Reads every control that the command line carries into one value and changes nothing, so it can
// run at any time.
core::CommandLineSettings Controller::currentCommandLineSettings() const
{
    core::CommandLineSettings s;
    // startMode is the row of the start-mode dropdown, whose rows Vq_Dropdown_Silent_Open appends
    // in order.
    s.startMode = w.Vq_Dropdown_Silent->Selected();
    s.mac = w.Vq_Dropdown_MAC->Caption();
    s.serverTest = w.CheckBox_KavoServer->isChecked();
    s.tcp = w.RadioButton_TCP->isChecked();
    s.tcpPort = w.TextField_PortTCP->text();
    s.udpPort = w.TextField_PortUDP->text();
    s.location = w.ComboBox_FolderKavoServer->currentText();
    s.testWrite = w.CheckBox_TestWrite->isChecked();
    s.testRead = w.CheckBox_TestRead->isChecked();
    // The sliders hand over raw positions, not packet sizes; converting them is left to the
    // generator.
    s.minPosition = w.ScrollBar_Min->value();
    s.maxPosition = w.ScrollBar_Max->value();
    s.packets = w.TextField_Packets->text();
    s.seconds = w.TextField_Seconds->text();
    s.note = w.TextField_LogNotes->text();
    s.unitIndex = w.Vq_Dropdown_CalculateAs->Selected();
    // Statistic: 0 average, 1 maximum, 2 minimum; with no button checked it falls back to 0, the
    // same as average.
    s.statistic = w.RadioButton_Average->isChecked() ? 0
        : w.RadioButton_Maximum->isChecked()         ? 1
        : w.RadioButton_Minimum->isChecked()         ? 2
                                                     : 0;
    s.logResults = w.CheckBox_LogResults->isChecked();
    s.logAllThree = w.CheckBox_LogAllThree->isChecked();
    s.logFolder = w.TextField_LogFolder->text();
    s.testsQty = w.ScrollBar_mTestsQty->value();
    s.testsDelay = w.ScrollBar_mTestsDelay->value();
    s.binary = w.CheckBox_BinaryMode->isChecked();
    s.deleteFile = w.CheckBox_DeleteFile->isChecked();
    s.printDetails = w.CheckBox_PrintDetails->isChecked();
    s.printChart = w.CheckBox_PrintChart->isChecked();
    s.chunkPosition = w.ScrollBar_ChunkSize->value();
    s.packetCreation = w.Vq_Dropdown_PacketCreation->Selected();
    s.emailEnabled = w.CheckBox_EmailEnable->isChecked();
    s.emailAlways = w.RadioButton_EmailAlways->isChecked();
    s.emailBelow = w.RadioButton_EmailBelow->isChecked();
    s.emailBelowPosition = w.ScrollBar_EmailBelow->value();
    s.smtpServer = w.TextField_EmailSMTPserver->text();
    s.smtpUser = w.TextField_EmailUserName->text();
    s.smtpFrom = w.TextField_EmailFrom->text();
    s.smtpTo = w.TextField_EmailTo->text();
    s.smtpSubject = w.TextField_EmailSubject->text();
    s.smtpEncryption = w.Vq_Dropdown_EmailConnEncrypt->Selected();
    s.smtpPort = w.TextField_EmailPort->text();
    return s;
}

void Controller::GenerateCommandLineArgs()
{
    // The whole text is rebuilt from the controls on each call, so anything typed into the text
    // area is replaced.
    w.TextArea_CommandLineArgs->setPlainText(core::generateCommandLine(currentCommandLineSettings()));
}

void Controller::PushButton_CopyCommandLineArgs_Action()
{
    // Copies the text area as it stands, not a fresh generation, so the clipboard gets whatever
    // the advanced page last generated or holds.
    QGuiApplication::clipboard()->setText(w.TextArea_CommandLineArgs->toPlainText());
    Globals::Vq_MsgBox(QStringLiteral("Command Line Arguments have been copied to the clipboard.  Paste "
                                      "directly after Pelvane in command line."),
        QStringLiteral("Success!"));
}

void Controller::Vq_Dropdown_Silent_Open()
{
    // Rows 0, 1 and 2 become no auto start, normal display and silent display, in this order.
    for (const char* item :
        { "Do Not Auto Start", "Auto Start - Normal Display", "Auto Start - Silent Display" })
        w.Vq_Dropdown_Silent->Append(QString::fromLatin1(item));
    // Row 0, no auto start, is the starting choice.
    w.Vq_Dropdown_Silent->setSelected(0);
}

void Controller::Vq_Dropdown_Silent_Change()
{
    // A new start mode changes the shown text at once.
    GenerateCommandLineArgs();
}

} // namespace settingspages
