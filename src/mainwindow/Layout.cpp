/*
 * Creates the main window's page controls in a fixed sequence, then adds the keyboard and
 * assistive behaviour that needs those controls to exist. Layout_CreatePageControls calls the page
 * builders declared in LayoutBuild.h, whose order sets which overlapping control lies on top. It
 * then calls installDefaultButtons, setTabOrders and nameControls, which read the window's control
 * pointers and captions. Each of these three dereferences members set by the builders, so they
 * must run after all the builders.
 */
#include "mainwindow/Layout.h"

#include "app/ControlHooks.h"
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/Window_Main.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <initializer_list>
#include <utility>

namespace layout {

// Pages 0 and 1 each have their own start button (PushButton_Start0 and PushButton_Start), so each
// page gets its own default button.
void installDefaultButtons(Window_Main& w)
{
    app::installDefaultButton(w.PagePanel_Main->page(0), w.PushButton_Start0);
    app::installDefaultButton(w.PagePanel_Main->page(1), w.PushButton_Start);
}

namespace {
// Links the widgets pairwise in list order. For { a, b, c } it sets a→b and then b→c. The first
// widget has no predecessor and is skipped, so a list of one widget sets nothing.
void chain(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* next : order) {
        // Skips only the first round, where nothing precedes.
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}
} // namespace

// Each chain covers one page and is independent, so Tab order is never linked from one page's last
// control to the next page. Each entry must already be created, because Qt's setTabOrder works on
// the widgets themselves.
void setTabOrders(Window_Main& w)
{
    chain({ w.RadioButton_IPv4, w.RadioButton_TCP, w.TextField_PortTCP, w.CheckBox_KavoServer,
        w.CheckBox_TestWrite, w.CheckBox_TestRead, w.ComboBox_FolderKavoServer, w.PushButton_Folder,
        w.PushButton_RemoveFromList, w.TextField_Seconds, w.TextField_Packets, w.CheckBox_VaryPacketSize,
        w.TextField_LogNotes, w.PushButton_Open, w.PushButton_Start0 });
    // Results page: the display choice and the buttons come first, and the three sub-page tabs
    // close the chain.
    chain({ w.RadioButton_Average, w.RadioButton_Maximum, w.RadioButton_Minimum, w.BevelButton_Log,
        w.BevelButton_Email, w.Listbox_Details, w.PushButton_Print, w.PushButton_Save, w.PushButton_Clear,
        w.PushButton_Start, w.BevelButton_Results, w.BevelButton_Chart, w.BevelButton_Details });
    // Info window page: the list, then its three buttons in on-screen order from left to right.
    chain({ w.Listbox_InfoWindow, w.PushButton_ClearDetails, w.PushButton_CopySelDetailsToClipboard,
        w.PushButton_CopyAllDetailsToClipboard });
    // Log page: the list, the auto-fit box, then the buttons from left to right.
    chain({ w.Listbox_Log, w.CheckBox_AutoFitColumns, w.PushButton_LogShowAll, w.PushButton_ClearLog,
        w.PushButton_SaveLog, w.PushButton_LoadLog });
    // Settings page: the shown sub-page's controls, then the three tabs.
    chain({ w.RadioButton_DefaultDisplayResults, w.RadioButton_DefaultDisplayChart,
        w.RadioButton_DefaultDisplayDetails, w.CheckBox_LogResults, w.TextField_LogFolder,
        w.PushButton_LogFolder, w.CheckBox_LogAllThree, w.ScrollBar_mTestsQty, w.ScrollBar_mTestsDelay,
        w.CheckBox_SharedSettings, w.CheckBox_DeleteFile, w.CheckBox_BinaryMode, w.CheckBox_CheckForUpdate,
        w.CheckBox_PrintDetails, w.CheckBox_PrintChart, w.CheckBox_EmailEnable, w.RadioButton_EmailManual,
        w.RadioButton_EmailAlways, w.RadioButton_EmailBelow, w.ScrollBar_EmailBelow,
        w.TextField_EmailSMTPserver, w.TextField_EmailUserName, w.TextField_EmailPort,
        w.TextField_EmailPassword, w.TextField_EmailFrom, w.TextField_EmailTo, w.TextField_EmailSubject,
        w.PushButton_SendTestEmail, w.PushButton_HelpEmail, w.PushButton_Reset, w.ScrollBar_ChunkSize,
        w.TextArea_CommandLineArgs, w.PushButton_CopyCommandLineArgs, w.BevelButton_GeneralSettings,
        w.BevelButton_EmailSettings, w.BevelButton_AdvancedSettings });
    // Network scan page: the list, the active-only filter, then the scan button.
    chain({ w.Listbox_NetworkScan, w.CheckBox_ActiveOnly, w.PushButton_NetworkScan });
}

// Pairs each caption with its control through QLabel::setBuddy. The remaining controls, which have
// no adjacent label, get an explicit accessible name taken from related text or a fixed string.
void nameControls(Window_Main& w)
{
    // Captions beside their controls in the same box: the label names its buddy.
    const std::pair<QLabel*, QWidget*> buddies[] = {
        { w.Label1, w.Vq_Dropdown_MAC },
        { w.Label6, w.TextField_PortTCP },
        { w.Label_FolderKavoServer, w.ComboBox_FolderKavoServer },
        { w.Label3, w.ScrollBar_Min },
        { w.Label4, w.ScrollBar_Max },
        { w.Label_Packets, w.TextField_Packets },
        { w.Label34, w.TextField_Seconds },
        { w.Label31, w.TextField_LogNotes },
        { w.Label_LogLocation, w.TextField_LogFolder },
        { w.Label27, w.ScrollBar_mTestsQty },
        { w.Label28, w.ScrollBar_mTestsDelay },
        { w.Label36, w.TextField_EmailSMTPserver },
        { w.Label37, w.TextField_EmailUserName },
        { w.Label38, w.TextField_EmailPassword },
        { w.Label39, w.TextField_EmailPort },
        { w.Label43, w.TextField_EmailFrom },
        { w.Label42, w.TextField_EmailTo },
        { w.Label46, w.TextField_EmailSubject },
        { w.Label41, w.Vq_Dropdown_EmailConnEncrypt },
        { w.Label33, w.Vq_Dropdown_Cache },
        { w.Label35, w.ScrollBar_ChunkSize },
        { w.Label45, w.Vq_Dropdown_PacketCreation },
    };
    // Each pair is one label and the control it names. Every label and control must be non-null.
    for (const auto& [label, control] : buddies)
        label->setBuddy(control);
    // The editable list's own field follows its caption (see the location's handler).
    w.ComboBox_FolderKavoServer->lineEdit()->setAccessibleName(w.Label_FolderKavoServer->text());
    // Controls without a caption of their own.
    w.TextField_PortUDP->setAccessibleName(w.RadioButton_UDP->text());
    // No label text exists for these two dropdowns, so fixed strings name them.
    w.Vq_Dropdown_CalculateAs->setAccessibleName(QStringLiteral("Speed Unit"));
    w.Vq_Dropdown_Silent->setAccessibleName(QStringLiteral("Auto Start"));
    // The caption lies outside the frame that holds the box.
    w.TextArea_CommandLineArgs->setAccessibleName(w.Label44->text());
}

} // namespace layout

// Every builder stores its controls into the window's members. The order therefore matters twice:
// stacking among the builders, and the three finishing steps last, after every pointer they read
// is set.
void Layout_CreatePageControls(Window_Main& w)
{
    using namespace layout;
    // The order of creation decides which of two overlapping controls lies on top.
    createResultsSubPages(w);
    createSetupPage(w);
    createResultsPageControls(w);
    createInfoPage(w);
    createNetworkScanPage(w);
    createEmailSettingsPage(w);
    createGeneralSettingsPage(w);
    createAdvancedSettingsPage(w);
    createSettingsTabs(w);
    createLogPage(w);
    createResultsPageTabs(w);
    createAdvancedSettingsTab(w);
    createPrinterChartButton(w);
    createSetupNoteBox(w);
    // Runs after the setup and results pages exist, since it reads both start buttons.
    installDefaultButtons(w);
    setTabOrders(w);
    // Last: it reads captions such as Label44's text, which the builders have already set and
    // fitted.
    nameControls(w);
}
