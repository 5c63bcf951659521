// The info window page and the results log page.
#include "core/DetailTable.h"
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"
#include "widgets/TextRows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace layout {

void createInfoPage(Window_Main& w)
{
    // Page 2 of the main panel holds the info window.
    QWidget* page = w.PagePanel_Main->page(2);
    button(w.PushButton_CopyAllDetailsToClipboard, "PushButton_CopyAllDetailsToClipboard", page,
        { 456, 390, 189, 22 }, QStringLiteral("Copy all to Clipboard"),
        QStringLiteral("Copy all info to clipboard"), RB);
    button(w.PushButton_CopySelDetailsToClipboard, "PushButton_CopySelDetailsToClipboard", page,
        { 238, 390, 189, 22 }, QStringLiteral("Copy selected to Clipboard"),
        QStringLiteral("Select rows to copy first"), RB);
    button(w.PushButton_ClearDetails, "PushButton_ClearDetails", page, { 20, 390, 189, 22 },
        QStringLiteral("Clear/Refresh Info Window"), QStringLiteral("Clear all info from this window"), RB);

    // A single column of text rows with a hidden header, anchored on all four sides.
    QTreeView* info
        = textList(w.Listbox_InfoWindow, "Listbox_InfoWindow", page, { 20, 99, 625, 284 }, 1, ALL);
    info->setHeaderHidden(true);
    // The rows' bold marks are drawn, never read out.
    static_cast<widgets::TextRows*>(info->model())->setAccessibleText(core::withoutBoldMarkers);
    // One column as wide as the list, or as its longest row (then it scrolls sideways).
    info->header()->setStretchLastSection(true);
    info->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Extended selection lets the user pick rows for the copy-selected button.
    info->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No macOS focus rectangle is drawn around the list.
    info->setAttribute(Qt::WA_MacShowFocusRect, false);
}

void createLogPage(Window_Main& w)
{
    // Page 3 of the main panel holds the results log.
    QWidget* page = w.PagePanel_Main->page(3);
    // The list has no model yet, so its header has no sections until a model is set on it, and
    // setColumnWidths on it would set nothing.
    QTreeView* log = modelList(w.Listbox_Log, "Listbox_Log", page, { 20, 99, 625, 284 }, ALL);
    log->setSelectionMode(QAbstractItemView::ExtendedSelection);

    button(w.PushButton_LoadLog, "PushButton_LoadLog", page, { 535, 390, 110, 22 },
        QStringLiteral("Load Log"), {}, RB);
    button(w.PushButton_LogShowAll, "PushButton_LogShowAll", page, { 166, 390, 110, 22 },
        QStringLiteral("All Columns"), {}, RB);
    // The only log control anchored left and bottom: it sits at the left edge, under the list.
    check(w.CheckBox_AutoFitColumns, "CheckBox_AutoFitColumns", page, { 20, 390, 145, 22 },
        QStringLiteral("Auto Fit Columns"), false, {}, LB);
    button(w.PushButton_SaveLog, "PushButton_SaveLog", page, { 412, 390, 110, 22 },
        QStringLiteral("Save Changes"), {}, RB);
    // Created disabled, so Save Changes cannot be pressed until something enables it.
    w.PushButton_SaveLog->setEnabled(false);
    button(w.PushButton_ClearLog, "PushButton_ClearLog", page, { 289, 390, 110, 22 },
        QStringLiteral("Clear Log"), {}, RB);
}

} // namespace layout
