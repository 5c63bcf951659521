#pragma once
// The one main window of Pelvane: the frame, every control (MainControls), the pages, the toolbar
// and one object per area of the program. The window wires each control to the handler of the
// area that owns it, in one place (Window_Main_Wiring.cpp); its own handlers are those of the
// frame, the pages' navigation and the toolbar.
//
// Life of the window:
//   auto* w = new Window_Main;   // frame, controls and areas created, hidden; no handler has run
//   w->Open();                   // every control's Open handler, then the open sequence (Event_Open)
//   w->show() / keep it hidden   // the start-up decides (a silent run never shows it)
// Closing the window runs the close sequence (Event_Close) once.
#include "app/MainControls.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class CloseRequests;
class QMenu;
class QPainter;
class QUrl;

namespace TestRun {
class Controller;
}
namespace cmdline {
class Controller;
}
namespace email {
class Controller;
}
namespace logview {
class Controller;
}
namespace multipletests {
class Controller;
}
namespace netscan {
class Controller;
}
namespace results {
class Controller;
}
namespace resultsfiles {
class Controller;
}
namespace settings {
class Controller;
}
namespace settingspages {
class Controller;
}
namespace update {
class Controller;
}
namespace windows {
class Controller;
}

class Window_Main : public QMainWindow, public MainControls {
    Q_OBJECT
public:
    explicit Window_Main(QWidget* parent = nullptr);
    ~Window_Main() override;

    // The window while it exists (from the start of its construction until it is destroyed), else null.
    static Window_Main* instance();

    // Runs the controls' Open handlers, then the window's open sequence. Call once, after construction.
    void Open();

    QMainWindow& mainWindow() override { return *this; }
    QWidget* contentArea() const override { return m_content; }
    int contentHeight() const override;
    void setContentHeight(int height) override;
    int contentMinimumHeight() const override;
    void setContentMinimumHeight(int height) override;

    // The areas, each owning its handlers and its state.
    settings::Controller& settings() { return *settings_; }
    results::Controller& results() { return *results_; }
    email::Controller& email() { return *email_; }
    logview::Controller& logView() { return *logView_; }
    resultsfiles::Controller& resultsFiles() { return *resultsFiles_; }
    settingspages::Controller& settingsPages() { return *settingsPages_; }
    update::Controller& update() { return *update_; }
    netscan::Controller& netScan() { return *netScan_; }
    windows::Controller& windows() { return *windows_; }
    TestRun::Controller& testRun() { return *testRun_; }
    multipletests::Controller& multipleTests() { return *multipleTests_; }
    cmdline::Controller& commandLine() { return *commandLine_; }

    // The window's own properties.
    QMenu* Menu_Help = nullptr;
    qint64 MinHeight0 = 0;

    // Window events.
    void Event_Open();
    void Event_Close();
    void Event_Resizing();
    // A run that quits without closing its window still ends through the close sequence.
    void Event_CloseOnQuit();
    // True while the close sequence runs.
    bool closing() const { return m_closing; }

    // Frame and page handlers (pages, header).
    void PagePanel_Main_Change();
    void Label_Header_Open();
    void Label_Version_Open();

    // Toolbar handlers.
    void TBCanvas1_Open();
    void TBCanvas1_PaintMore(int index, QPainter* g, int x, int y, int w, int h);
    void TBCanvas1_DisplayChanged(int newHeight);
    void TBCanvas1_Action(const QString& name);
    void TBCanvas1_HelpTagText(const QString& text);

    // Seam for tests: opens a web address (default: the user's browser); false when none opened it.
    static inline std::function<bool(const QUrl&)> openUrlSeam;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createFrame();
    void createFrameControls();
    void createAreas();
    // Window_Main_Wiring.cpp: every control's handler, and the controls' Open handlers.
    void connectHandlers();
    void runControlOpenHandlers();

    // Runs the close sequence once.
    void closeOnce();

    QWidget* m_content = nullptr;
    bool m_closed = false;
    bool m_closing = false;
    CloseRequests* m_closeRequests = nullptr;
    bool m_opened = false;

    // In the order of making: an area gets the ones it uses before it (and outlives none of them).
    std::unique_ptr<settings::Controller> settings_;
    std::unique_ptr<results::Controller> results_;
    std::unique_ptr<email::Controller> email_;
    std::unique_ptr<logview::Controller> logView_;
    std::unique_ptr<resultsfiles::Controller> resultsFiles_;
    std::unique_ptr<settingspages::Controller> settingsPages_;
    std::unique_ptr<update::Controller> update_;
    std::unique_ptr<netscan::Controller> netScan_;
    std::unique_ptr<windows::Controller> windows_;
    std::unique_ptr<TestRun::Controller> testRun_;
    std::unique_ptr<multipletests::Controller> multipleTests_;
    std::unique_ptr<cmdline::Controller> commandLine_;
};
