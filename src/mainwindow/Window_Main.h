#pragma once
// The one main window of Pelvane. Its controls are the program's live settings and results display;
// every area reaches them as members of the instance (Window_Main::instance()->PushButton_Start).
//
// Life of the window:
//   auto* w = new Window_Main;   // frame and every control created, hidden; no handler has run
//   w->Open();                   // every control's Open handler, then the open sequence (Event_Open)
//   w->show() / keep it hidden   // the start-up decides (a silent run never shows it)
// Closing the window runs the close sequence (Event_Close) once.
#include "mainwindow/MainControls.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QPainter;
class QUrl;
class Kavo_Helper_CommandChannel;
class Kavo_Helper_DisplayChannel;
class Kavo_Helper_rProgressChannel;
class Kavo_Helper_wProgressChannel;
class Shell_IPSearch;

namespace widgets {
class PagePanel;
class Rectangle;
class TBCanvas;
class Timer;
} // namespace widgets

class Window_Main : public QMainWindow, public MainControls {
    Q_OBJECT
public:
    explicit Window_Main(QWidget* parent = nullptr);
    ~Window_Main() override;

    // The window while it exists (from the start of its construction until it is destroyed), else null.
    static Window_Main* instance();

    // Runs the controls' Open handlers, then the window's open sequence. Call once, after construction.
    void Open();

    // The content area: the origin of the layout's window coordinates (665 x 434 at creation).
    QWidget* contentArea() const { return m_content; }
    // Content height and minimum content height (the window's own heights without the menu bar).
    int contentHeight() const;
    void setContentHeight(int height);
    int contentMinimumHeight() const;
    void setContentMinimumHeight(int height);

    // Frame controls.
    widgets::PagePanel* PagePanel_Main = nullptr; // 0 setup, 1 results, 2 info, 3 log, 4 settings, 5 scan
    widgets::PagePanel* PagePanel2 = nullptr; // on page 1: 0 summary, 1 chart, 2 details, 3 printer chart
    widgets::PagePanel* PagePanel3 = nullptr; // on page 4: 0 general, 1 e-mail, 2 advanced
    widgets::Rectangle* Rectangle_Header = nullptr;
    QLabel* Label_Header = nullptr;
    QLabel* Label_Version = nullptr;
    QLabel* Label_Help = nullptr;
    widgets::TBCanvas* TBCanvas1 = nullptr;
    widgets::Timer* TimerMain = nullptr;
    widgets::Timer* Timer_Shell_NetworkScan = nullptr;
    widgets::Timer* Timer_ProgressBar_NetworkScan = nullptr;
    widgets::Timer* Timer_MultipleTests = nullptr;

    // The window's own properties.
    QList<bool> Listbox_logSelected;
    QPointer<Kavo_Helper_CommandChannel> Kavo_Helper_CommandChannel1;
    QPointer<Kavo_Helper_DisplayChannel> Kavo_Helper_DisplayChannel1;
    QPointer<Kavo_Helper_rProgressChannel> Kavo_Helper_rProgressChannel1;
    QPointer<Kavo_Helper_wProgressChannel> Kavo_Helper_wProgressChannel1;
    QMenu* Menu_Help = nullptr;
    qint64 MinHeight0 = 0;
    QList<QPointer<Shell_IPSearch>> nShell_IPSearch;
    bool SaveLog = false;
    QString Shell_IPSearch_Result;
    qint64 TestNumber = 0;
    double TestTime = 0.0;

    // Window events.
    void Event_Open();
    void Event_Close();
    void Event_Resizing();

    // Frame and page handlers (pages, header, summary buttons).
    void PagePanel_Main_Change();
    void BevelButton_Email_Open();
    void BevelButton_Email_Action();
    void BevelButton_Log_Open();
    void BevelButton_Log_Action();
    void Label_Header_Open();
    void Label_Version_Open();

    // Toolbar handlers.
    void TBCanvas1_Open();
    void TBCanvas1_PaintMore(int index, QPainter* g, int x, int y, int w, int h);
    void TBCanvas1_DisplayChanged(int newHeight);
    void TBCanvas1_Action(const QString& name);
    void TBCanvas1_HelpTagText(const QString& text);

    // Timer handlers (bodies with their areas).
    void TimerMain_Action();
    void Timer_Shell_NetworkScan_Action();
    void Timer_ProgressBar_NetworkScan_Action();
    void Timer_MultipleTests_Action();

    // Methods of other areas (each area defines its own; stubs in AreaStubs.cpp until then).
    void CheckForUpdate(bool reportAlways);
    void EmailPacketResults(bool automatic, bool belowAlert, bool onDemand);
    void GenerateCommandLineArgs();
    void NetworkScanListbox();
    void PopulateDetailListbox();
    void UpdateChart();
    void UpdateChart_Printer();

    // Handlers of the page controls.
#include "mainwindow/MainHandlers.inc"

    // Seam for tests: opens a web address (default: the user's browser).
    static inline std::function<void(const QUrl&)> openUrlSeam;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createFrame();
    void createFrameControls();
    void connectFrameHandlers();

    QWidget* m_content = nullptr;
    bool m_closed = false;
    bool m_opened = false;
};
