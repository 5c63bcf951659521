// Every control's handler, in one place: each control's event goes to the area that owns it, and the
// areas' own signals to the areas that follow them. Every connection is guarded (app/Connect.h).
#include "mainwindow/Window_Main.h"

#include "app/Connect.h"
#include "app/ControlHooks.h"
#include "cmdline/CommandLineController.h"
#include "email/EmailController.h"
#include "logview/LogViewController.h"
#include "multipletests/MultipleTestsController.h"
#include "netscan/NetScanController.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "resultsfiles/ResultsFilesController.h"
#include "settingspages/SettingsPagesController.h"
#include "settingspanel/SettingsController.h"
#include "settingsstore/Prefs.h"
#include "testrun/TestRunController.h"
#include "update/UpdateController.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"
#include "windows/WindowsController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>
#include <type_traits>

namespace {
// For an area held by a pointer type with get(), such as results_, this yields the class it points
// to, with the reference removed. The macros below can then form &Class::handler from the area
// variable alone; for results_ that is results::Controller, as the connections at the end of
// connectHandlers name it.
template <typename Area> using AreaOf = std::remove_reference_t<decltype(*std::declval<Area>())>;
} // namespace

// A control's signal to the area's handler of that name.
#define HANDLER(control, signal, area, handler)                                                              \
    app::connectHandler(control, signal, area.get(), #handler, &AreaOf<decltype(area)>::handler)
// A radio button that becomes the chosen one of its group, to the area's handler of that name.
#define CHOSEN(control, area, handler)                                                                       \
    app::connectChosen(control, area.get(), #handler, &AreaOf<decltype(area)>::handler)
// The area's handler of that name as a list box callback (guarded by the list).
#define HOOK(area, handler) std::bind_front(&AreaOf<decltype(area)>::handler, area.get())
// One of the window's own handlers.
#define OWN(control, signal, handler)                                                                        \
    app::connectHandler(control, signal, this, #handler, &Window_Main::handler)

// Each connection is made once here, and the string given with each handler (the macros stringize
// its name) is the label the guard in app/Connect.h receives. A signal connected more than once,
// as aboutToQuit and CheckBox_BinaryMode's toggled are, calls each receiver. The drop-downs' Open
// connections must exist before runControlOpenHandlers raises Open, or those first Opens reach no
// handler.
void Window_Main::connectHandlers()
{
    // The end of the run: the close sequence, then what is left of a test under way.
    OWN(qApp, &QCoreApplication::aboutToQuit, Event_CloseOnQuit);
    // This is connected after the window's own close handler. Qt calls the receivers of one signal
    // in the order they were connected, so the close sequence runs first, then the test run stops,
    // then the scan.
    HANDLER(qApp, &QCoreApplication::aboutToQuit, testRun_, stopAtQuit);
    // The scan's stopAtQuit stops the helper starter timer and every helper that still exists. The
    // scan controller's destructor calls it again.
    HANDLER(qApp, &QCoreApplication::aboutToQuit, netScan_, stopAtQuit);

    // Frame, toolbar and timers.
    OWN(PagePanel_Main, &widgets::PagePanel::changed, PagePanel_Main_Change);
    // The main timer's tick belongs to the command-line area, not to the window.
    HANDLER(TimerMain, &widgets::Timer::action, commandLine_, TimerMain_Action);
    // The collector is enabled once the last helper has started and disabled when the scan
    // completes. Each tick reaps helpers that have ended or passed their deadline.
    HANDLER(Timer_Shell_NetworkScan, &widgets::Timer::action, netScan_, Timer_Shell_NetworkScan_Action);
    // This timer is enabled by the Scan button and disabled when the last helper has started. Each
    // tick shows how many helpers the scan holds.
    HANDLER(Timer_ProgressBar_NetworkScan, &widgets::Timer::action, netScan_,
        Timer_ProgressBar_NetworkScan_Action);
    // Each tick presses Start for the next test unless one is still under way. Once the count
    // passes the quantity slider, the timer is disabled and the series number returns to 0; with
    // the slider at its maximum there is no limit.
    HANDLER(Timer_MultipleTests, &widgets::Timer::action, multipleTests_, Timer_MultipleTests_Action);
    // The toolbar canvas's painting, display, action and help-tag events stay with the window
    // rather than going to an area.
    OWN(TBCanvas1, &widgets::TBCanvas::paintMore, TBCanvas1_PaintMore);
    OWN(TBCanvas1, &widgets::TBCanvas::displayChanged, TBCanvas1_DisplayChanged);
    OWN(TBCanvas1, &widgets::TBCanvas::action, TBCanvas1_Action);
    OWN(TBCanvas1, &widgets::TBCanvas::helpTagText, TBCanvas1_HelpTagText);

    // Setup page.
    CHOSEN(RadioButton_IPv6, settings_, RadioButton_IPv6_Action);
    // CHOSEN reaches only the button that becomes chosen, so switching from IPv6 to IPv4 runs
    // RadioButton_IPv4_Action alone, not both handlers.
    CHOSEN(RadioButton_IPv4, settings_, RadioButton_IPv4_Action);
    // Open is raised by runControlOpenHandlers through Event_Open, after the drop-down has made
    // its empty menu.
    HANDLER(Vq_Dropdown_MAC, &Vq_Dropdown::Open, settings_, Vq_Dropdown_MAC_Open);
    HANDLER(Vq_Dropdown_MAC, &Vq_Dropdown::Change, settings_, Vq_Dropdown_MAC_Change);
    // textChanged is emitted for text set from code as well as typed text, so filling these fields
    // from code also runs the handlers. The e-mail password field uses textEdited, which only
    // typing emits.
    HANDLER(TextField_PortTCP, &QLineEdit::textChanged, settings_, TextField_PortTCP_TextChange);
    HANDLER(TextField_PortUDP, &QLineEdit::textChanged, settings_, TextField_PortUDP_TextChange);
    CHOSEN(RadioButton_UDP, settings_, RadioButton_UDP_Action);
    CHOSEN(RadioButton_TCP, settings_, RadioButton_TCP_Action);
    // valueChanged also fires when code moves a slider, not only when the user does.
    HANDLER(ScrollBar_Max, &QScrollBar::valueChanged, settings_, ScrollBar_Max_ValueChanged);
    HANDLER(ScrollBar_Min, &QScrollBar::valueChanged, settings_, ScrollBar_Min_ValueChanged);
    // toggled fires on both checking and unchecking, and also on setChecked from code.
    HANDLER(CheckBox_TestRead, &QCheckBox::toggled, settings_, CheckBox_TestRead_Action);
    HANDLER(CheckBox_KavoServer, &QCheckBox::toggled, settings_, CheckBox_KavoServer_Action);
    HANDLER(CheckBox_TestWrite, &QCheckBox::toggled, settings_, CheckBox_TestWrite_Action);
    HANDLER(TextField_Packets, &QLineEdit::textChanged, settings_, TextField_Packets_TextChange);
    HANDLER(PushButton_Folder, &QPushButton::clicked, settings_, PushButton_Folder_Action);
    HANDLER(CheckBox_VaryPacketSize, &QCheckBox::toggled, settings_, CheckBox_VaryPacketSize_Action);
    HANDLER(PushButton_RemoveFromList, &QPushButton::clicked, settings_, PushButton_RemoveFromList_Action);
    HANDLER(TextField_Seconds, &QLineEdit::textChanged, settings_, TextField_Seconds_TextChange);
    // The Start buttons on the Setup page and on the Results page both go to the test run. The
    // test run announces each start and end to the repeated tests, as connected further down.
    HANDLER(PushButton_Start0, &QPushButton::clicked, testRun_, PushButton_Start0_Action);
    // Opening a results file goes to the results-files area. That area then asks the results area
    // to clear, fill its details and show, through the signals connected further down.
    HANDLER(PushButton_Open, &QPushButton::clicked, resultsFiles_, PushButton_Open_Action);

    // Results page.
    HANDLER(BevelButton_Email, &QAbstractButton::clicked, email_, BevelButton_Email_Action);
    // The Log bevel button belongs to the results area, while the Email one beside it goes to the
    // e-mail area.
    HANDLER(BevelButton_Log, &QAbstractButton::clicked, results_, BevelButton_Log_Action);
    // Of this trio, only the button that becomes chosen calls its handler.
    CHOSEN(RadioButton_Maximum, results_, RadioButton_Maximum_Action);
    CHOSEN(RadioButton_Average, results_, RadioButton_Average_Action);
    CHOSEN(RadioButton_Minimum, results_, RadioButton_Minimum_Action);
    HANDLER(Vq_Dropdown_CalculateAs, &Vq_Dropdown::Open, results_, Vq_Dropdown_CalculateAs_Open);
    HANDLER(Vq_Dropdown_CalculateAs, &Vq_Dropdown::Change, results_, Vq_Dropdown_CalculateAs_Change);
    // The same handler is also reached from a changed test option and from the results-files area,
    // both connected further down.
    HANDLER(PushButton_Clear, &QPushButton::clicked, results_, PushButton_Clear_Action);
    // Saving and printing go to the results-files area. Printing asks the results area to draw the
    // printer chart through printerChartWanted.
    HANDLER(PushButton_Save, &QPushButton::clicked, resultsFiles_, PushButton_Save_Action);
    HANDLER(PushButton_Print, &QPushButton::clicked, resultsFiles_, PushButton_Print_Action);
    HANDLER(PushButton_Start, &QPushButton::clicked, testRun_, PushButton_Start_Action);
    // The results, chart and details bevel buttons all belong to the results area.
    HANDLER(BevelButton_Results, &QAbstractButton::clicked, results_, BevelButton_Results_Action);
    HANDLER(BevelButton_Chart, &QAbstractButton::clicked, results_, BevelButton_Chart_Action);
    HANDLER(BevelButton_Details, &QAbstractButton::clicked, results_, BevelButton_Details_Action);
    HANDLER(PushButton_ShowPrinterChart, &QPushButton::clicked, results_, PushButton_ShowPrinterChart_Action);

    // Info window and results log pages.
    HANDLER(PushButton_CopyAllDetailsToClipboard, &QPushButton::clicked, results_,
        PushButton_CopyAllDetailsToClipboard_Action);
    HANDLER(PushButton_CopySelDetailsToClipboard, &QPushButton::clicked, results_,
        PushButton_CopySelDetailsToClipboard_Action);
    HANDLER(PushButton_ClearDetails, &QPushButton::clicked, results_, PushButton_ClearDetails_Action);
    // Every control on the results log page goes to the log view area.
    HANDLER(PushButton_LoadLog, &QPushButton::clicked, logView_, PushButton_LoadLog_Action);
    HANDLER(PushButton_LogShowAll, &QPushButton::clicked, logView_, PushButton_LogShowAll_Action);
    HANDLER(CheckBox_AutoFitColumns, &QCheckBox::toggled, logView_, CheckBox_AutoFitColumns_Action);
    HANDLER(PushButton_SaveLog, &QPushButton::clicked, logView_, PushButton_SaveLog_Action);
    HANDLER(PushButton_ClearLog, &QPushButton::clicked, logView_, PushButton_ClearLog_Action);

    // Network scan page.
    HANDLER(CheckBox_ActiveOnly, &QCheckBox::toggled, netScan_, CheckBox_ActiveOnly_Action);
    // The Scan button returns at once while helpers are being started or any is still held, so
    // only one scan runs at a time.
    HANDLER(PushButton_NetworkScan, &QPushButton::clicked, netScan_, PushButton_NetworkScan_Action);

    // Settings pages.
    HANDLER(CheckBox_EmailEnable, &QCheckBox::toggled, email_, CheckBox_EmailEnable_Action);
    CHOSEN(RadioButton_EmailManual, email_, RadioButton_EmailManual_Action);
    CHOSEN(RadioButton_EmailAlways, email_, RadioButton_EmailAlways_Action);
    CHOSEN(RadioButton_EmailBelow, email_, RadioButton_EmailBelow_Action);
    // This handler is also run by CheckBox_BinaryMode's toggled, so the threshold label refreshes
    // when binary mode changes even though the slider has not moved.
    HANDLER(ScrollBar_EmailBelow, &QScrollBar::valueChanged, email_, ScrollBar_EmailBelow_ValueChanged);
    HANDLER(PushButton_SendTestEmail, &QPushButton::clicked, email_, PushButton_SendTestEmail_Action);
    HANDLER(Vq_Dropdown_EmailConnEncrypt, &Vq_Dropdown::Open, email_, Vq_Dropdown_EmailConnEncrypt_Open);
    HANDLER(PushButton_HelpEmail, &QPushButton::clicked, email_, PushButton_HelpEmail_Action);
    HANDLER(CheckBox_DeleteFile, &QCheckBox::toggled, settingsPages_, CheckBox_DeleteFile_Action);
    HANDLER(CheckBox_SharedSettings, &QCheckBox::toggled, settingsPages_, CheckBox_SharedSettings_Action);
    // Toggling binary mode runs this handler and also, through a second connection further down,
    // the e-mail threshold handler.
    HANDLER(CheckBox_BinaryMode, &QCheckBox::toggled, settingsPages_, CheckBox_BinaryMode_Action);
    HANDLER(CheckBox_LogResults, &QCheckBox::toggled, settingsPages_, CheckBox_LogResults_Action);
    HANDLER(PushButton_LogFolder, &QPushButton::clicked, settingsPages_, PushButton_LogFolder_Action);
    // The delay slider is read only when a series starts, through seriesPeriodMs. Moving it during
    // a running series leaves that series' period unchanged.
    HANDLER(
        ScrollBar_mTestsDelay, &QScrollBar::valueChanged, settingsPages_, ScrollBar_mTestsDelay_ValueChanged);
    // The quantity slider is read at every series tick and after every test. At its maximum the
    // series has no limit; at 0 or below, Start begins no series.
    HANDLER(ScrollBar_mTestsQty, &QScrollBar::valueChanged, settingsPages_, ScrollBar_mTestsQty_ValueChanged);
    HANDLER(ScrollBar_ChunkSize, &QScrollBar::valueChanged, settingsPages_, ScrollBar_ChunkSize_ValueChanged);
    HANDLER(PushButton_Reset, &QPushButton::clicked, settingsPages_, PushButton_Reset_Action);
    HANDLER(PushButton_CopyCommandLineArgs, &QPushButton::clicked, settingsPages_,
        PushButton_CopyCommandLineArgs_Action);
    // Drop-downs with Change connected handle both their first Open and later choices. The cache
    // and e-mail encryption drop-downs have only Open connected here.
    HANDLER(Vq_Dropdown_Silent, &Vq_Dropdown::Open, settingsPages_, Vq_Dropdown_Silent_Open);
    HANDLER(Vq_Dropdown_Silent, &Vq_Dropdown::Change, settingsPages_, Vq_Dropdown_Silent_Change);
    HANDLER(Vq_Dropdown_Cache, &Vq_Dropdown::Open, settingsPages_, Vq_Dropdown_Cache_Open);
    HANDLER(Vq_Dropdown_PacketCreation, &Vq_Dropdown::Open, settingsPages_, Vq_Dropdown_PacketCreation_Open);
    HANDLER(
        Vq_Dropdown_PacketCreation, &Vq_Dropdown::Change, settingsPages_, Vq_Dropdown_PacketCreation_Change);
    // These three bevel buttons choose among the settings pages.
    HANDLER(BevelButton_GeneralSettings, &QAbstractButton::clicked, settingsPages_,
        BevelButton_GeneralSettings_Action);
    HANDLER(BevelButton_EmailSettings, &QAbstractButton::clicked, settingsPages_,
        BevelButton_EmailSettings_Action);
    HANDLER(BevelButton_AdvancedSettings, &QAbstractButton::clicked, settingsPages_,
        BevelButton_AdvancedSettings_Action);

    // The settings store follows what the user types as the e-mail password.
    app::connectHandler(TextField_EmailPassword, &QLineEdit::textEdited, settings_.get(),
        "TextField_EmailPassword_TextEdited", &settings::notePasswordEdited);

    // Focus leaving a field.
    app::onFocusOut(ComboBox_FolderKavoServer, "ComboBox_FolderKavoServer_LostFocus",
        HOOK(settings_, ComboBox_FolderKavoServer_LostFocus));
    // When focus leaves the log folder field, it goes to the settings pages area rather than the
    // settings panel that handles the server folder combo box.
    app::onFocusOut(TextField_LogFolder, "TextField_LogFolder_LostFocus",
        HOOK(settingsPages_, TextField_LogFolder_LostFocus));

    // List boxes.
    app::ListboxHooks details;
    // Each hook is bound to results_.get(), a plain pointer, and the list calls it for as long as
    // the list exists. The results area must therefore outlive Listbox_Details.
    details.cellBackgroundPaint = HOOK(results_, Listbox_Details_CellBackgroundPaint);
    details.compareRows = HOOK(results_, Listbox_Details_CompareRows);
    // The hooks object is moved into the list and is not used again here.
    app::installListboxHooks(Listbox_Details, std::move(details));

    app::ListboxHooks info;
    // The info window list needs only its text painting hook; the other hooks stay unset.
    info.cellTextPaint = HOOK(results_, Listbox_InfoWindow_CellTextPaint);
    app::installListboxHooks(Listbox_InfoWindow, std::move(info));

    app::ListboxHooks log;
    // The log list takes nine hooks, covering clicks, keys, menus, painting and sorting, and the
    // log view area handles all of them.
    log.cellClick = HOOK(logView_, Listbox_Log_CellClick);
    log.cellAction = HOOK(logView_, Listbox_Log_CellAction);
    log.cellBackgroundPaint = HOOK(logView_, Listbox_Log_CellBackgroundPaint);
    log.contextualMenuAction = HOOK(logView_, Listbox_Log_ContextualMenuAction);
    log.constructContextualMenu = HOOK(logView_, Listbox_Log_ConstructContextualMenu);
    log.mouseDown = HOOK(logView_, Listbox_Log_MouseDown);
    log.keyDown = HOOK(logView_, Listbox_Log_KeyDown);
    log.keyTaken = HOOK(logView_, Listbox_Log_KeyTaken);
    log.compareRows = HOOK(logView_, Listbox_Log_CompareRows);
    app::installListboxHooks(Listbox_Log, std::move(log));

    app::ListboxHooks hosts;
    // The host list's sorting, painting and clicks go to the scan area, which also fills the list
    // in NetworkScanListbox.
    hosts.compareRows = HOOK(netScan_, Listbox_NetworkScan_CompareRows);
    hosts.cellBackgroundPaint = HOOK(netScan_, Listbox_NetworkScan_CellBackgroundPaint);
    hosts.cellClick = HOOK(netScan_, Listbox_NetworkScan_CellClick);
    hosts.cellAction = HOOK(netScan_, Listbox_NetworkScan_CellAction);
    app::installListboxHooks(Listbox_NetworkScan, std::move(hosts));

    // Between areas. A changed test option clears the shown results; a chosen unit is kept in the
    // settings record; the repeated tests follow every start and end of a test.
    app::connectHandler(settings_.get(), &settings::Controller::clearResults, results_.get(),
        "PushButton_Clear_Action", &results::Controller::PushButton_Clear_Action);
    // A unit chosen on the results page is stored by the settings area.
    app::connectHandler(results_.get(), &results::Controller::unitChosen, settings_.get(), "recordUnit",
        &settings::Controller::recordUnit);
    // seriesStart returns at once when the quantity slider is 0 or below. Otherwise it starts a
    // new series if the series timer is off, and sets the next test's due time one period from
    // now.
    app::connectHandler(testRun_.get(), &TestRun::Controller::testStarting, multipleTests_.get(),
        "seriesStart", &multipletests::Controller::seriesStart);
    // seriesAfterTest does nothing unless a series runs and its timer is on. After the last
    // counted test it sets the period to 2500 ms: with a quantity of 3, after test 3 the next tick
    // comes soon, counts 4 > 3 and ends the series.
    app::connectHandler(testRun_.get(), &TestRun::Controller::testEnded, multipleTests_.get(),
        "seriesAfterTest", &multipletests::Controller::seriesAfterTest);
    // Saving, opening and printing results files have the results view rebuild what they read.
    app::connectHandler(resultsFiles_.get(), &resultsfiles::Controller::clearWanted, results_.get(),
        "PushButton_Clear_Action", &results::Controller::PushButton_Clear_Action);
    // detailsWanted refills the per-packet details table. The e-mail area asks for the same refill
    // further down.
    app::connectHandler(resultsFiles_.get(), &resultsfiles::Controller::detailsWanted, results_.get(),
        "PopulateDetailListbox", &results::Controller::PopulateDetailListbox);
    // Once a file has been opened, it is shown by the results area.
    app::connectHandler(resultsFiles_.get(), &resultsfiles::Controller::opened, results_.get(), "show",
        &results::Controller::show);
    app::connectHandler(resultsFiles_.get(), &resultsfiles::Controller::printerChartWanted, results_.get(),
        "UpdateChart_Printer", &results::Controller::UpdateChart_Printer);
    // Leaving a location in the results-files area runs the same handler as focus leaving the
    // server folder combo box.
    app::connectHandler(resultsFiles_.get(), &resultsfiles::Controller::locationLeft, settings_.get(),
        "ComboBox_FolderKavoServer_LostFocus", &settings::Controller::ComboBox_FolderKavoServer_LostFocus);
    // The e-mail page's Help button opens the help at its topic.
    app::connectHandler(email_.get(), &email::Controller::helpTopicWanted, windows_.get(),
        "Window_Help_ShowTopic", &windows::Controller::Window_Help_ShowTopic);
    // The results e-mail notes itself in the info window and refills the per-packet table it copies.
    app::connectHandler(email_.get(), &email::Controller::infoRowWanted, results_.get(), "AddDetails",
        [](const QString& text, qint64 row) { Globals::AddDetails(text, row); });
    // This refills the results area's per-packet table before the e-mail copies it.
    app::connectHandler(email_.get(), &email::Controller::detailTableRefreshWanted, results_.get(),
        "PopulateDetailListbox", &results::Controller::PopulateDetailListbox);
    // The threshold label follows the binary mode also where moving the slider changes nothing.
    app::connectHandler(CheckBox_BinaryMode, &QCheckBox::toggled, email_.get(),
        "ScrollBar_EmailBelow_ValueChanged", &email::Controller::ScrollBar_EmailBelow_ValueChanged);
    // A newer version opens the update-available window; the about box's link runs the check.
    app::connectHandler(update_.get(), &update::Controller::newerVersionFound, windows_.get(),
        "Window_UpdateAvailable_ShowModal", &windows::Controller::Window_UpdateAvailable_ShowModal);
    // The lambda calls CheckForUpdate with true, a value the connection itself does not supply. It
    // uses the update_ that is held at the time of the call.
    app::connectHandler(windows_.get(), &windows::Controller::checkForUpdateRequested, update_.get(),
        "CheckForUpdate", [this] { update_->CheckForUpdate(true); });
}

// This needs connectHandlers to have run first. Each area's Open handler runs inside app::guarded
// under its own name, while each drop-down's Event_Open raises Open, which reaches its area only
// through the HANDLER connection made there.
void Window_Main::runControlOpenHandlers()
{
    // In the order of creation: the pages' controls, then the frame's. A drop-down first makes its
    // empty menu, then raises Open.
    app::guarded("BevelButton_Email_Open", [&] { email_->BevelButton_Email_Open(); });
    app::guarded("BevelButton_Log_Open", [&] { results_->BevelButton_Log_Open(); });
    // This reaches the results area's Vq_Dropdown_CalculateAs_Open through the drop-down's Open
    // connection.
    Vq_Dropdown_CalculateAs->Event_Open();
    app::guarded("Listbox_Details_Open", [&] { results_->Listbox_Details_Open(); });
    // The results area sets up both the screen chart and the printer chart.
    app::guarded("ChartView1_Open", [&] { results_->ChartView1_Open(); });
    app::guarded("ChartView_Printer_Open", [&] { results_->ChartView_Printer_Open(); });
    // This reaches the settings area's MAC handler through the drop-down's Open connection.
    Vq_Dropdown_MAC->Event_Open();
    app::guarded("Label_NetworkScan_Open", [&] { netScan_->Label_NetworkScan_Open(); });
    app::guarded("Listbox_NetworkScan_Open", [&] { netScan_->Listbox_NetworkScan_Open(); });
    // The four settings drop-downs are opened in the order they were created.
    Vq_Dropdown_EmailConnEncrypt->Event_Open();
    Vq_Dropdown_Silent->Event_Open();
    Vq_Dropdown_Cache->Event_Open();
    Vq_Dropdown_PacketCreation->Event_Open();
    app::guarded("Listbox_Log_Open", [&] { logView_->Listbox_Log_Open(); });
    // The window's own Open handlers come last, after every page's controls.
    app::guarded("Label_Header_Open", [&] { Label_Header_Open(); });
    app::guarded("Label_Version_Open", [&] { Label_Version_Open(); });
    app::guarded("TBCanvas1_Open", [&] { TBCanvas1_Open(); });
}
