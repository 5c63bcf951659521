// Pages and navigation: entering the results page, the header and version texts, and the two buttons
// of the results summary.
#include "app/Globals.h"
#include "mainwindow/AreaServices.h"
#include "mainwindow/ShellIcons.h"
#include "mainwindow/Window_Main.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"

#include <QComboBox>
#include <QLabel>

void Window_Main::PagePanel_Main_Change()
{
    if (PagePanel_Main->value() != 1)
        return;
    // The results page shows where the next test goes, as the setup page has it now.
    Label32->setText(Label_FolderKavoServer->text());
    Label_TestLocation->setText(ComboBox_FolderKavoServer->currentText());
}

void Window_Main::Label_Header_Open()
{
    Label_Header->setText(QStringLiteral("Computer Name: ") + Globals::Vq_ComputerName());
}

void Window_Main::Label_Version_Open()
{
    Label_Version->setText(QStringLiteral("Version ") + Globals::Vq_Version(true));
}

void Window_Main::BevelButton_Email_Open()
{
    BevelButton_Email->setIcon(ShellIcons::picture(ShellIcons::Envelope));
    BevelButton_Email->setIconSize(QSize(16, 16));
}

void Window_Main::BevelButton_Email_Action()
{
    EmailPacketResults(false, false, true);
}

void Window_Main::BevelButton_Log_Open()
{
    BevelButton_Log->setIcon(ShellIcons::picture(ShellIcons::PencilPlus));
    BevelButton_Log->setIconSize(QSize(16, 16));
}

void Window_Main::BevelButton_Log_Action()
{
    Globals::LogPacketResults();
}
