// The results page's tabs and "Clr Results".
#include "app/Globals.h"
#include "mainwindow/Window_Main.h"
#include "widgets/BevelButton.h"
#include "widgets/ChartView.h"
#include "widgets/PagePanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace Globals;

void Window_Main::BevelButton_Results_Action()
{
    BevelButton_Chart->setValue(false);
    BevelButton_Details->setValue(false);
    PagePanel2->setValue(0);
}

void Window_Main::BevelButton_Chart_Action()
{
    BevelButton_Results->setValue(false);
    BevelButton_Details->setValue(false);
    PagePanel2->setValue(1);
    UpdateChart();
}

void Window_Main::BevelButton_Details_Action()
{
    BevelButton_Results->setValue(false);
    BevelButton_Chart->setValue(false);
    PagePanel2->setValue(2);
    PopulateDetailListbox();
}

void Window_Main::PushButton_ShowPrinterChart_Action() { PagePanel2->setValue(3); }

void Window_Main::PushButton_Clear_Action()
{
    for (QLabel* l : { Label_Read1, Label_Read2, Label_Read3, Label_Read4, Label_Read5, Label_ReadSpeed, Label_Write1,
             Label_Write2, Label_Write3, Label_Write4, Label_Write5, Label_WriteSpeed })
        l->clear();
    // The date of a cancelled or failed test stays on view.
    if (!gCancel && gError == 0)
        Label_Date->clear();
    Label_Status->clear();
    for (QString* s : { &SpeedRead_Avg, &SpeedRead_Max, &SpeedRead_Min, &TimeRead_Avg, &TimeRead_Max, &TimeRead_Min,
             &TimeToComplete_Read, &TimeToComplete_Write, &PacketSizeR_Avg, &PacketSizeR_Max, &PacketSizeR_Min,
             &SpeedWrite_Avg, &SpeedWrite_Max, &SpeedWrite_Min, &TimeWrite_Avg, &TimeWrite_Max, &TimeWrite_Min,
             &PacketSizeW_Avg, &PacketSizeW_Max, &PacketSizeW_Min })
        s->clear();
    gStatus.clear();
    gError = 0;
    gCancel = false;
    gRemoteIP.clear();
    rTPP.clear();
    wTPP.clear();
    rPS.clear();
    wPS.clear();
    PopulateDetailListbox();
    ChartView1->hide();
    ProgressBar_Read->setValue(0);
    ProgressBar_Write->setValue(0);
    PushButton_Save->setEnabled(false);
}
