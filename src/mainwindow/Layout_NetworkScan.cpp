// The network scan page.
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace layout {

void createNetworkScanPage(Window_Main& w)
{
    // Page 5 of PagePanel_Main holds this page; the label, progress bar, check box and button form
    // one row along y 390, under the host list.
    QWidget* page = w.PagePanel_Main->page(5);
    label(w.Label_NetworkScan, "Label_NetworkScan", page, { 21, 390, 135, 22 },
        QStringLiteral("Scanning Network..."), LB);
    progress(w.ProgressBar_NetworkScan, "ProgressBar_NetworkScan", page, { 157, 390, 272, 22 }, 381, LB);
    // The progress bar starts hidden and nothing in this file shows it. Its maximum is the 381
    // passed just above.
    w.ProgressBar_NetworkScan->hide();
    check(w.CheckBox_ActiveOnly, "CheckBox_ActiveOnly", page, { 441, 390, 119, 22 },
        QStringLiteral("Active Only"), false, {}, RB);
    button(w.PushButton_NetworkScan, "PushButton_NetworkScan", page, { 565, 390, 80, 22 },
        QStringLiteral("Scan"), {}, RB);

    rect(w.Rectangle27, "Rectangle27", page, { 20, 99, 625, 284 }, ALL);
    w.Rectangle27->setBorderColor(QColor(QRgb(0x878787)));
    // The list is Rectangle27's box shrunk by one on each side (21,100,623,282 inside
    // 20,99,625,284). Its five columns match the five widths set below, which add up to 623.
    QTreeWidget* hosts
        = list(w.Listbox_NetworkScan, "Listbox_NetworkScan", w.Rectangle27, { 21, 100, 623, 282 }, 5, ALL);
    // The third column (the name the scan found) has width 0: hidden, but kept for the notes.
    setColumnWidths(hosts, QStringLiteral("100,150,0,150,223"));
    hosts->setFrameShape(QFrame::NoFrame);
    hosts->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column widths fill the list's width exactly, so the horizontal scroll bar is turned off.
    hosts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace layout
