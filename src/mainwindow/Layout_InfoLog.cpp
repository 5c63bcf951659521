// The info window page and the results log page.
#include "mainwindow/ControlHooks.h"
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace layout {

void createInfoPage(Window_Main& w)
{
    QWidget* page = w.PagePanel_Main->page(2);
    button(w.PushButton_CopyAllDetailsToClipboard, "PushButton_CopyAllDetailsToClipboard", page,
        { 456, 390, 189, 22 }, QStringLiteral("Copy all to Clipboard"),
        QStringLiteral("Copy all info to clipboard"), RB);
    LAYOUT_CONNECT(w, PushButton_CopyAllDetailsToClipboard, &QPushButton::clicked,
        PushButton_CopyAllDetailsToClipboard_Action);
    button(w.PushButton_CopySelDetailsToClipboard, "PushButton_CopySelDetailsToClipboard", page,
        { 238, 390, 189, 22 }, QStringLiteral("Copy selected to Clipboard"),
        QStringLiteral("Select rows to copy first"), RB);
    LAYOUT_CONNECT(w, PushButton_CopySelDetailsToClipboard, &QPushButton::clicked,
        PushButton_CopySelDetailsToClipboard_Action);
    button(w.PushButton_ClearDetails, "PushButton_ClearDetails", page, { 20, 390, 189, 22 },
        QStringLiteral("Clear/Refresh Info Window"), QStringLiteral("Clear all info from this window"), RB);
    LAYOUT_CONNECT(w, PushButton_ClearDetails, &QPushButton::clicked, PushButton_ClearDetails_Action);

    QTreeWidget* info = list(w.Listbox_InfoWindow, "Listbox_InfoWindow", page, { 20, 99, 625, 284 }, 1, ALL);
    info->setHeaderHidden(true);
    // One column as wide as the list, or as its longest row (then it scrolls sideways).
    info->header()->setStretchLastSection(true);
    info->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    info->setSelectionMode(QAbstractItemView::ExtendedSelection);
    info->setAttribute(Qt::WA_MacShowFocusRect, false);
    mainwindow::ListboxHooks hooks;
    hooks.cellTextPaint = [win = &w](QPainter& g, const QRect& cell, int row, int column, int x, int y) {
        bool done = false;
        guarded("Listbox_InfoWindow_CellTextPaint",
            [&] { done = win->Listbox_InfoWindow_CellTextPaint(g, cell, row, column, x, y); });
        return done;
    };
    mainwindow::installListboxHooks(info, std::move(hooks));
}

void createLogPage(Window_Main& w)
{
    QWidget* page = w.PagePanel_Main->page(3);
    QTreeWidget* log = list(w.Listbox_Log, "Listbox_Log", page, { 20, 99, 625, 284 }, 23, ALL);
    log->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mainwindow::ListboxHooks hooks;
    hooks.cellClick = [win = &w](int row, int column, int x, int y) {
        bool done = false;
        guarded("Listbox_Log_CellClick", [&] { done = win->Listbox_Log_CellClick(row, column, x, y); });
        return done;
    };
    hooks.cellAction = [win = &w](int row, int column) {
        guarded("Listbox_Log_CellAction", [&] { win->Listbox_Log_CellAction(row, column); });
    };
    hooks.cellBackgroundPaint = [win = &w](QPainter& g, const QRect& cell, int row, int column) {
        bool done = false;
        guarded("Listbox_Log_CellBackgroundPaint",
            [&] { done = win->Listbox_Log_CellBackgroundPaint(g, cell, row, column); });
        return done;
    };
    hooks.contextualMenuAction = [win = &w](QAction* chosen) {
        bool done = false;
        guarded("Listbox_Log_ContextualMenuAction",
            [&] { done = win->Listbox_Log_ContextualMenuAction(chosen); });
        return done;
    };
    hooks.constructContextualMenu = [win = &w](QMenu& menu, int x, int y) {
        bool done = false;
        guarded("Listbox_Log_ConstructContextualMenu",
            [&] { done = win->Listbox_Log_ConstructContextualMenu(menu, x, y); });
        return done;
    };
    hooks.mouseDown = [win = &w](int x, int y) {
        bool done = false;
        guarded("Listbox_Log_MouseDown", [&] { done = win->Listbox_Log_MouseDown(x, y); });
        return done;
    };
    hooks.keyDown = [win = &w](const QKeyEvent& key) {
        bool done = false;
        guarded("Listbox_Log_KeyDown", [&] { done = win->Listbox_Log_KeyDown(key); });
        return done;
    };
    hooks.compareRows = [win = &w](int row1, int row2, int column, int& result) {
        bool done = false;
        guarded("Listbox_Log_CompareRows",
            [&] { done = win->Listbox_Log_CompareRows(row1, row2, column, result); });
        return done;
    };
    mainwindow::installListboxHooks(log, std::move(hooks));

    button(w.PushButton_LoadLog, "PushButton_LoadLog", page, { 535, 390, 110, 22 },
        QStringLiteral("Load Log"), {}, RB);
    LAYOUT_CONNECT(w, PushButton_LoadLog, &QPushButton::clicked, PushButton_LoadLog_Action);
    button(w.PushButton_LogShowAll, "PushButton_LogShowAll", page, { 166, 390, 110, 22 },
        QStringLiteral("All Columns"), {}, RB);
    LAYOUT_CONNECT(w, PushButton_LogShowAll, &QPushButton::clicked, PushButton_LogShowAll_Action);
    check(w.CheckBox_AutoFitColumns, "CheckBox_AutoFitColumns", page, { 20, 390, 145, 22 },
        QStringLiteral("Auto Fit Columns"), false, {}, LB);
    LAYOUT_CONNECT(w, CheckBox_AutoFitColumns, &QCheckBox::toggled, CheckBox_AutoFitColumns_Action);
    button(w.PushButton_SaveLog, "PushButton_SaveLog", page, { 412, 390, 110, 22 },
        QStringLiteral("Save Changes"), {}, RB);
    w.PushButton_SaveLog->setEnabled(false);
    LAYOUT_CONNECT(w, PushButton_SaveLog, &QPushButton::clicked, PushButton_SaveLog_Action);
    button(w.PushButton_ClearLog, "PushButton_ClearLog", page, { 289, 390, 110, 22 },
        QStringLiteral("Clear Log"), {}, RB);
    LAYOUT_CONNECT(w, PushButton_ClearLog, &QPushButton::clicked, PushButton_ClearLog_Action);
}

} // namespace layout
