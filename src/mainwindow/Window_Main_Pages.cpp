// Pages and navigation: entering the results page, the header and version texts.
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsController.h"
#include "widgets/PagePanel.h"

#include <QLabel>

void Window_Main::PagePanel_Main_Change()
{
    if (PagePanel_Main->value() == 1)
        results_->showLocation();
}

void Window_Main::Label_Header_Open()
{
    Label_Header->setText(QStringLiteral("Computer Name: ") + Globals::Vq_ComputerName());
}

void Window_Main::Label_Version_Open()
{
    Label_Version->setText(QStringLiteral("Version ") + Globals::Vq_Version(true));
}
