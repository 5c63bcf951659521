// The results page: the summary, chart, details and printer-chart sub-pages, the buttons and
// progress bars on the right, the location, date and status lines, and the sub-page tabs.
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/Window_Main.h"
#include "widgets/BevelButton.h"
#include "widgets/ChartView.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/Vq_Dropdown.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace layout {

namespace {
// Centres the text both ways and hands back the same label, so a label(...) call can be wrapped in
// place.
QLabel* centred(QLabel* l)
{
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return l;
}

// Sets only what both charts share. Each caller then sets animation time, border, double
// buffering, transparency and auto-deactivation itself. None of those are touched here, so the two
// groups of calls can come in either order.
void chartSettings(widgets::ChartView* c)
{
    c->setType(0);
    c->setMargin(20);
    c->setBorderColor(QColor(QRgb(0xAEAEAE)));
    c->setCrossesBetweenTickMarks(false);
    c->setLegendPosition(0);
    c->setAnimate(false);
    c->setTitle(QString());
}
} // namespace

void createResultsSubPages(Window_Main& w)
{
    // Summary.
    QWidget* summary = w.PagePanel2->page(0);
    // Sub-page 0 of PagePanel2 is the summary; chart, details and printer chart are pages 1, 2 and
    // 3. All of the summary's controls go inside Rectangle1, not straight onto the page.
    rect(w.Rectangle1, "Rectangle1", summary, { 20, 99, 517, 212 }, ALL);
    w.Rectangle1->setBorderColor(QColor(QRgb(0x828790)));
    QWidget* box = w.Rectangle1;

    bevel(w.BevelButton_Email, "BevelButton_Email", box, { 497, 273, 28, 22 }, QString(),
        QStringLiteral("Email results now"));
    w.BevelButton_Email->setBackgroundColor(QColor(QRgb(0xFFFFFF)));
    // The e-mail button starts disabled, and nothing in this file enables it.
    w.BevelButton_Email->setEnabled(false);
    bevel(w.BevelButton_Log, "BevelButton_Log", box, { 465, 273, 28, 22 }, QString(),
        QStringLiteral("Add these results to the log"));
    w.BevelButton_Log->setBackgroundColor(QColor(QRgb(0xFFFFFF)));

    // The read column (Label_Read1 to Label_Read5) runs down from y 129 in steps of 20, so each
    // value lines up with a caption on the left: Read1 with Packet Size at 129, Read2 with Time /
    // Packet at 149, and so on through Read5 with Bits per second at 209. The write column uses
    // the same rows.
    rect(w.Rectangle_Reading, "Rectangle_Reading", box, { 365, 126, 160, 107 });
    label(w.Label_Read1, "Label_Read1", w.Rectangle_Reading, { 373, 129, 144, 20 }, QString());
    label(w.Label_Read2, "Label_Read2", w.Rectangle_Reading, { 373, 149, 144, 20 }, QString());
    label(w.Label_Read3, "Label_Read3", w.Rectangle_Reading, { 373, 169, 144, 20 }, QString());
    label(w.Label_Read4, "Label_Read4", w.Rectangle_Reading, { 373, 189, 144, 20 }, QString());
    label(w.Label_Read5, "Label_Read5", w.Rectangle_Reading, { 373, 209, 144, 20 }, QString());
    // The speed boxes at y 243 share their row with Vq_Dropdown_CalculateAs on the left. The
    // throughput caption at 273 shares its row with the radio buttons.
    rect(w.Rectangle_ReadSpeed, "Rectangle_ReadSpeed", box, { 365, 243, 160, 22 });
    label(w.Label_ReadSpeed, "Label_ReadSpeed", w.Rectangle_ReadSpeed, { 370, 244, 150, 20 }, QString(), LT,
        Bold);
    centred(label(
        w.Label10, "Label10", box, { 195, 106, 158, 20 }, QStringLiteral("Writing (Upload)"), LT, Bold));
    // The three radio buttons share the parent Rectangle9, so Qt's default auto-exclusivity lets
    // only one be checked; Average starts checked. On screen they run Average (203), Maximum
    // (284), Minimum (378), which is not the order they are created in.
    rect(w.Rectangle9, "Rectangle9", box, { 195, 273, 266, 22 });
    radio(w.RadioButton_Maximum, "RadioButton_Maximum", w.Rectangle9, { 284, 275, 88, 18 },
        QStringLiteral("Maximum"), false,
        QStringLiteral("Display results showing the maximum (fastest) of all packets tested"));
    radio(w.RadioButton_Average, "RadioButton_Average", w.Rectangle9, { 203, 275, 78, 18 },
        QStringLiteral("Average"), true,
        QStringLiteral("Display results showing the average of all packets tested"));
    radio(w.RadioButton_Minimum, "RadioButton_Minimum", w.Rectangle9, { 378, 275, 80, 18 },
        QStringLiteral("Minimum"), false,
        QStringLiteral("Display results showing the minimum (slowest) of all packets tested"));
    centred(label(
        w.Label11, "Label11", box, { 365, 106, 158, 20 }, QStringLiteral("Reading (Download)"), LT, Bold));
    label(w.Label13, "Label13", box, { 31, 149, 160, 20 }, QStringLiteral("Time / Packet:"));
    label(w.Label14, "Label14", box, { 31, 169, 160, 20 }, QStringLiteral("Time to complete:"));
    label(w.Label15, "Label15", box, { 31, 189, 160, 20 }, QStringLiteral("Bytes per second:"));
    label(w.Label16, "Label16", box, { 31, 209, 160, 20 }, QStringLiteral("Bits per second:"));
    label(w.Label17, "Label17", box, { 31, 273, 160, 22 }, QStringLiteral("Throughput:"), LT, Bold);
    rect(w.Rectangle_Writing, "Rectangle_Writing", box, { 195, 126, 160, 107 });
    label(w.Label_Write1, "Label_Write1", w.Rectangle_Writing, { 203, 129, 144, 20 }, QString());
    label(w.Label_Write2, "Label_Write2", w.Rectangle_Writing, { 203, 149, 144, 20 }, QString());
    label(w.Label_Write3, "Label_Write3", w.Rectangle_Writing, { 203, 169, 144, 20 }, QString());
    label(w.Label_Write4, "Label_Write4", w.Rectangle_Writing, { 203, 189, 144, 20 }, QString());
    label(w.Label_Write5, "Label_Write5", w.Rectangle_Writing, { 203, 209, 144, 20 }, QString());
    rect(w.Rectangle_WriteSpeed, "Rectangle_WriteSpeed", box, { 195, 243, 160, 22 });
    label(w.Label_WriteSpeed, "Label_WriteSpeed", w.Rectangle_WriteSpeed, { 200, 244, 150, 20 }, QString(),
        LT, Bold);
    label(w.Label12, "Label12", box, { 31, 129, 160, 22 }, QStringLiteral("Packet Size (Bytes):"));
    dropdown(w.Vq_Dropdown_CalculateAs, "Vq_Dropdown_CalculateAs", box, { 31, 243, 160, 22 });
    // Bold is a plain field on the dropdown. It is set after creation rather than passed in, as it
    // is for the labels.
    w.Vq_Dropdown_CalculateAs->Bold = true;

    // Per-packet details.
    QWidget* details = w.PagePanel2->page(2);
    // Unlike the other sub-page frames, this one sets only its bottom-right colour.
    rect(w.Rectangle14, "Rectangle14", details, { 20, 99, 517, 212 }, ALL);
    w.Rectangle14->setBottomRightColor(QColor(QRgb(0xADADAD)));
    // The six columns take 39+80+109+109+89+89 = 515, the list's full width inside its frame.
    QTreeView* d
        = textList(w.Listbox_Details, "Listbox_Details", w.Rectangle14, { 21, 100, 515, 210 }, 6, ALL);
    setColumnWidths(d, QStringLiteral("39,80,109,109,89,89"));
    d->setFrameShape(QFrame::NoFrame);
    d->setSelectionMode(QAbstractItemView::SingleSelection);

    // On-screen chart.
    QWidget* chartPage = w.PagePanel2->page(1);
    // The on-screen chart fills Rectangle15 one pixel in from each side and starts hidden.
    rect(w.Rectangle15, "Rectangle15", chartPage, { 20, 99, 517, 212 }, ALL);
    chart(w.ChartView1, "ChartView1", w.Rectangle15, { 21, 100, 515, 210 }, ALL);
    chartSettings(w.ChartView1);
    w.ChartView1->setAnimationTime(800);
    w.ChartView1->setBorder(false);
    w.ChartView1->setDoubleBuffer(false);
    w.ChartView1->setTransparent(true);
    w.ChartView1->setAutoDeactivate(true);
    w.ChartView1->hide();

    // Printer chart: drawn into pictures for printing and e-mail, never shown.
    chart(w.ChartView_Printer, "ChartView_Printer", w.PagePanel2->page(3), { 21, 100, 515, 210 }, ALL);
    // The printer chart uses the same 515x210 box as ChartView1 but sets each per-chart value the
    // other way: zero animation time, a border, double buffering, no transparency and no
    // auto-deactivation.
    chartSettings(w.ChartView_Printer);
    w.ChartView_Printer->setAnimationTime(0);
    w.ChartView_Printer->setBorder(true);
    w.ChartView_Printer->setDoubleBuffer(true);
    w.ChartView_Printer->setTransparent(false);
    w.ChartView_Printer->setAutoDeactivate(false);
}

void createResultsPageControls(Window_Main& w)
{
    QWidget* page = w.PagePanel_Main->page(1);
    button(w.PushButton_Clear, "PushButton_Clear", page, { 560, 255, 80, 22 }, QStringLiteral("Clr Results"),
        QStringLiteral("Clear test results"), RB);
    button(w.PushButton_Save, "PushButton_Save", page, { 560, 133, 80, 22 }, QStringLiteral("Save"),
        QStringLiteral("Save settings and results from this test "), TR);
    // Save starts disabled, like the e-mail button on the summary.
    w.PushButton_Save->setEnabled(false);
    button(w.PushButton_Print, "PushButton_Print", page, { 560, 99, 80, 22 }, QStringLiteral("Print"),
        QStringLiteral("Print test results"), TR);
    button(w.PushButton_Start, "PushButton_Start", page, { 560, 289, 80, 22 }, QStringLiteral("Start Test"),
        QStringLiteral("Start the test now"), RB);
    // The date and status lines sit at y 357 and 377, below the location line at 337 that
    // createResultsPageTabs adds. Captions span x 20 to 120 and values start at 125.
    label(w.Label18, "Label18", page, { 20, 357, 100, 20 }, QStringLiteral("Test Date:"), LB, Bold);
    setTextColor(w.Label18, 0x474747);
    label(w.Label_Date, "Label_Date", page, { 125, 357, 180, 20 }, QString(), LB);
    label(w.Label20, "Label20", page, { 20, 377, 100, 20 }, QStringLiteral("Status:"), LB, Bold);
    setTextColor(w.Label20, 0xCA4200);
    label(w.Label_Status, "Label_Status", page, { 125, 377, 515, 20 },
        QStringLiteral("Waiting to start test"), LB);
    setTextColor(w.Label_Status, 0x0000FF);
    // Each progress label sits just above its bar: 124 then 143 for writing, 196 then 215 for
    // reading. Labels and bars all start hidden, and both bars have a maximum of 100.
    centred(label(w.Label_WriteProgress, "Label_WriteProgress", page, { 549, 124, 100, 18 },
        QStringLiteral("Writing Progress"), TR));
    w.Label_WriteProgress->hide();
    progress(w.ProgressBar_Write, "ProgressBar_Write", page, { 549, 143, 100, 14 }, 100, TR);
    w.ProgressBar_Write->hide();
    centred(label(w.Label_ReadProgress, "Label_ReadProgress", page, { 549, 196, 100, 18 },
        QStringLiteral("Reading Progress"), TR));
    w.Label_ReadProgress->hide();
    progress(w.ProgressBar_Read, "ProgressBar_Read", page, { 549, 215, 100, 14 }, 100, TR);
    w.ProgressBar_Read->hide();

    // Holds the chart's data only; never shown.
    QTreeView* data = textList(w.Listbox_Chart, "Listbox_Chart", page, { 560, 321, 44, 27 }, 3);
    // This list has three columns, no header and fixed section sizes. It sits on page 1 at 560,321
    // and, like the progress bars, starts hidden.
    data->setHeaderHidden(true);
    data->header()->setSectionResizeMode(QHeaderView::Fixed);
    data->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    data->setSelectionMode(QAbstractItemView::SingleSelection);
    data->hide();
}

void createResultsPageTabs(Window_Main& w)
{
    QWidget* page = w.PagePanel_Main->page(1);
    label(w.Label32, "Label32", page, { 20, 337, 100, 20 }, QStringLiteral("Kavo Server IP:"), LB, Bold);
    setTextColor(w.Label32, 0x484848);
    label(w.Label_TestLocation, "Label_TestLocation", page, { 125, 337, 429, 20 }, QString(), LB);
    // The tabs sit at x 357, 417 and 477, each 60 wide, so they touch edge to edge. Results is the
    // only one given setValue(true), so it starts as the selected tab.
    bevel(w.BevelButton_Results, "BevelButton_Results", page, { 357, 311, 60, 22 }, QStringLiteral("Results"),
        QStringLiteral("Overall Results of previous test"), RB);
    w.BevelButton_Results->setSticky(true);
    w.BevelButton_Results->setValue(true);
    bevel(w.BevelButton_Chart, "BevelButton_Chart", page, { 417, 311, 60, 22 }, QStringLiteral("Chart"),
        QStringLiteral("Display each packet results using a graphical chart"), RB);
    w.BevelButton_Chart->setSticky(true);
    bevel(w.BevelButton_Details, "BevelButton_Details", page, { 477, 311, 60, 22 }, QStringLiteral("Details"),
        QStringLiteral("Detail Results of each packet"), RB);
    w.BevelButton_Details->setSticky(true);
}

void createPrinterChartButton(Window_Main& w)
{
    // The button ends at x 356 (226+130), one short of the Results tab at 357, and starts hidden.
    button(w.PushButton_ShowPrinterChart, "PushButton_ShowPrinterChart", w.PagePanel_Main->page(1),
        { 226, 311, 130, 22 }, QStringLiteral("Show Printer Chart"));
    w.PushButton_ShowPrinterChart->hide();
}

} // namespace layout
