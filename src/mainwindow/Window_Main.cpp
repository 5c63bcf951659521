/*
 * Builds the main window in a fixed order: it registers itself as the instance, makes the frame
 * and its controls, then the page controls, the areas and the handler wiring. The areas come after
 * every control, and the handlers after the areas. Opening and closing are each guarded by a flag.
 * Open runs the controls' Open handlers and then Event_Open at most once. closeEvent and
 * Event_CloseOnQuit both go through closeOnce, so Event_Close runs once even when both happen. The
 * content area is the central widget. Its height is changed through setContentHeight, which keeps
 * the frame's extra height (the menu bar) on top of it.
 */
#include "mainwindow/Window_Main.h"

#include "app/Connect.h"
#include "cmdline/CommandLineController.h"
#include "email/EmailController.h"
#include "logview/LogViewController.h"
#include "mainwindow/CloseRequests.h"
#include "mainwindow/Layout.h"
#include "multipletests/MultipleTestsController.h"
#include "netscan/NetScanController.h"
#include "results/ResultsController.h"
#include "resultsfiles/ResultsFilesController.h"
#include "settingspages/SettingsPagesController.h"
#include "settingspanel/SettingsController.h"
#include "settingsstore/Prefs.h"
#include "testrun/TestRunController.h"
#include "update/UpdateController.h"
#include "widgets/AnchorLayout.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"
#include "windows/WindowsController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

using namespace widgets;

namespace {

// The content area's starting and minimum size. The window's own height adds the menu bar's height
// to it at construction.
constexpr int kContentWidth = 665;
constexpr int kContentHeight = 434;
const QColor kPanelColour(0xE7, 0xE7, 0xE7);

// Plain-text format keeps a caption from being read as rich text. NoFocus keeps the labels out of
// the tab order.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

// The disabled colour is set too, so a label shows the same colour when it is disabled.
void setTextColour(QLabel* l, const QColor& c)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, c);
    l->setPalette(pal);
}

} // namespace

// Areas are made only after every control exists, since each controller is given the whole window.
// Handlers are connected only after the areas, because the handlers belong to the areas.
// CloseRequests is made last and deleted first in the destructor.
Window_Main::Window_Main(QWidget* parent)
    : QMainWindow(parent)
{
    // The window is the instance from the moment it exists: the layout and the open sequence reach it
    // through instance() while it is being built.
    setInstance(this);
    setObjectName(QStringLiteral("Window_Main"));
    createFrame();
    createFrameControls();
    Layout_CreatePageControls(*this);
    createAreas();
    connectHandlers();
    m_closeRequests = new CloseRequests(*this);
}

void Window_Main::Event_CloseOnQuit()
{
    closeOnce();
}

// m_closed is set before Event_Close runs. Event_Close spins a nested event loop while e-mail
// sends finish, and a close event delivered during that loop returns here at once instead of
// starting the sequence again. m_closing is true only for the length of the sequence.
void Window_Main::closeOnce()
{
    if (m_closed)
        return;
    m_closed = true;
    m_closing = true;
    Event_Close();
    m_closing = false;
}

// The instance is cleared only when it still points at this window, so destroying a window that is
// no longer the registered one leaves the registered pointer alone.
Window_Main::~Window_Main()
{
    // Before the window's own parts go: the requests look at the window.
    delete m_closeRequests;
    if (MainControls::instance() == this)
        setInstance(nullptr);
    // The areas go next (the last made first, as declared), while the controls they point at exist.
}

Window_Main* Window_Main::instance()
{
    return static_cast<Window_Main*>(MainControls::instance());
}

// The order follows the members' declaration order, so each controller is given only controllers
// made before it. Members are destroyed in reverse, so those controllers outlive it. The lambda
// holds a raw pointer to the results controller; results_ is declared before resultsFiles_ and
// email_, so it is destroyed after both of them.
void Window_Main::createAreas()
{
    settings_ = std::make_unique<settings::Controller>(*this);
    results_ = std::make_unique<results::Controller>(*this);
    email_ = std::make_unique<email::Controller>(*this);
    logView_ = std::make_unique<logview::Controller>(*this);
    resultsFiles_ = std::make_unique<resultsfiles::Controller>(*this);
    // Saving, printing and the e-mail button take the results on view from the results area.
    const auto resultsOnView
        = [results = results_.get()]() -> const core::TestResults& { return results->shown(); };
    resultsFiles_->setResultsOnView(resultsOnView);
    email_->setResultsOnView(resultsOnView);
    settingsPages_ = std::make_unique<settingspages::Controller>(*this);
    update_ = std::make_unique<update::Controller>(*this);
    netScan_ = std::make_unique<netscan::Controller>(*this);
    windows_ = std::make_unique<windows::Controller>(*this);
    // The test run is given the settings, results and e-mail controllers, so it must be made after
    // all three.
    testRun_ = std::make_unique<TestRun::Controller>(*this, *settings_, *results_, *email_);
    multipleTests_ = std::make_unique<multipletests::Controller>(*this, *testRun_);
    commandLine_ = std::make_unique<cmdline::Controller>(*this, *testRun_);
    commandLine_->setPassPhraseSource(&Globals::ObfuscatePrefsPW);
}

// The menuBar() call creates the menu bar, so its size hint can be added to the window height on
// the next line. With a content area of 434 and a menu bar hint of 24, the window starts 458 high.
// The window is centred on the primary screen's available area, and is left where it is when no
// screen is reported.
void Window_Main::createFrame()
{
    setWindowTitle(QStringLiteral("Pelvane"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint | Qt::WindowFullscreenButtonHint);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ContentArea"));
    m_content->setAutoFillBackground(true);
    QPalette pal = m_content->palette();
    pal.setColor(QPalette::Window, kPanelColour);
    m_content->setPalette(pal);
    m_content->setMinimumSize(kContentWidth, kContentHeight);
    m_content->setMaximumSize(32000, 32000);
    m_content->resize(kContentWidth, kContentHeight);
    setContentRoot(m_content);
    setCentralWidget(m_content);
    menuBar(); // the menu bar is visible; the start-up fills it
    resize(kContentWidth, kContentHeight + menuBar()->sizeHint().height());
    if (layout())
        layout()->activate(); // the window's minimum size follows the content area's from now on
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
}

// PagePanel_Main has six pages. PagePanel2 (four pages) sits on page 1 and PagePanel3 (three
// pages) on page 4. From the top: the toolbar takes 0 to 55, the header band 55 to 77, the pages
// 79 to 414, and the version and help labels sit at 414.
void Window_Main::createFrameControls()
{
    // Ranges before values: a page panel's page count, then its page.
    PagePanel_Main = new PagePanel(6, m_content);
    PagePanel_Main->setObjectName(QStringLiteral("PagePanel_Main"));
    placeInWindow(PagePanel_Main, 0, 79, 665, 335);
    setAnchors(PagePanel_Main, AnchorAll);

    PagePanel2 = new PagePanel(4, PagePanel_Main->page(1));
    PagePanel2->setObjectName(QStringLiteral("PagePanel2"));
    placeInWindow(PagePanel2, 18, 97, 521, 216);
    setAnchors(PagePanel2, AnchorAll);

    PagePanel3 = new PagePanel(3, PagePanel_Main->page(4));
    PagePanel3->setObjectName(QStringLiteral("PagePanel3"));
    placeInWindow(PagePanel3, 18, 93, 629, 294);
    setAnchors(PagePanel3, AnchorAll);

    Rectangle_Header = new Rectangle(m_content);
    Rectangle_Header->setObjectName(QStringLiteral("Rectangle_Header"));
    Rectangle_Header->setBorderWidth(0);
    Rectangle_Header->setBorderColor(QColor(0, 0, 0));
    Rectangle_Header->setFillColor(QColor(0x32, 0x65, 0x65));
    placeInWindow(Rectangle_Header, 0, 55, 665, 22);
    setAnchors(Rectangle_Header, AnchorLeft | AnchorTop | AnchorRight);

    Label_Header = makeLabel(Rectangle_Header, "Label_Header", QStringLiteral("Computer Name:"));
    QFont bold = Label_Header->font();
    bold.setBold(true);
    Label_Header->setFont(bold);
    setTextColour(Label_Header, QColor(0xFF, 0xFF, 0xFF));
    placeInWindow(Label_Header, 9, 55, 342, 22);

    // Non-visual members: only TimerMain runs from the start.
    TimerMain = new Timer(this);
    TimerMain->setObjectName(QStringLiteral("TimerMain"));
    // Every 100 ms and repeating. The network-scan and multiple-tests timers are created switched
    // off.
    TimerMain->setPeriod(100);
    TimerMain->setMode(Timer::ModeMultiple);

    Timer_Shell_NetworkScan = new Timer(this);
    Timer_Shell_NetworkScan->setObjectName(QStringLiteral("Timer_Shell_NetworkScan"));
    Timer_Shell_NetworkScan->setPeriod(1000);
    Timer_Shell_NetworkScan->setMode(Timer::ModeOff);

    Timer_ProgressBar_NetworkScan = new Timer(this);
    Timer_ProgressBar_NetworkScan->setObjectName(QStringLiteral("Timer_ProgressBar_NetworkScan"));
    Timer_ProgressBar_NetworkScan->setPeriod(20);
    Timer_ProgressBar_NetworkScan->setMode(Timer::ModeOff);

    Label_Version = makeLabel(m_content, "Label_Version", QStringLiteral("Version"));
    setTextColour(Label_Version, QColor(0xAE, 0xAE, 0xAE));
    placeInWindow(Label_Version, 20, 414, 200, 22);
    setAnchors(Label_Version, AnchorLeft | AnchorBottom);

    Label_Help = makeLabel(m_content, "Label_Help", QString());
    QFont italic = Label_Help->font();
    italic.setItalic(true);
    italic.setPointSize(10);
    Label_Help->setFont(italic);
    Label_Help->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(Label_Help, QColor(0x00, 0xA5, 0xFF));
    placeInWindow(Label_Help, 220, 414, 425, 20);
    setAnchors(Label_Help, AnchorRight | AnchorBottom);
    Label_Help->hide(); // shown by the start-up work of the main timer

    Timer_MultipleTests = new Timer(this);
    Timer_MultipleTests->setObjectName(QStringLiteral("Timer_MultipleTests"));
    Timer_MultipleTests->setPeriod(1000);
    Timer_MultipleTests->setMode(Timer::ModeOff);

    TBCanvas1 = new TBCanvas(m_content);
    TBCanvas1->setObjectName(QStringLiteral("TBCanvas1"));
    TBCanvas1->setBackgroundColor(QColor(0xF4, 0xF4, 0xF4));
    TBCanvas1->setMouseOverColor(QColor(0xEA, 0xEA, 0xEA));
    TBCanvas1->setSelectedColor(QColor(0xE0, 0xE0, 0xE0));
    TBCanvas1->setSelectedColor2(QColor(0, 0, 0));
    TBCanvas1->setSelectedTextColor(QColor(0, 0, 0));
    TBCanvas1->setButtonType(1);
    TBCanvas1->setInitialValue(-1);
    TBCanvas1->setTextSeparatorWidth(18);
    placeInWindow(TBCanvas1, 0, 0, 665, 55);
    setAnchors(TBCanvas1, AnchorLeft | AnchorTop | AnchorRight);
}

// The flag makes any later call do nothing, so no Open handler or open sequence runs twice.
void Window_Main::Open()
{
    if (m_opened)
        return;
    m_opened = true;
    // Every control's Open handler runs before the window's own open sequence, in creation order:
    // the pages' controls, then the frame's.
    runControlOpenHandlers();
    Event_Open();
}

int Window_Main::contentHeight() const
{
    return m_content->height();
}

void Window_Main::setContentHeight(int height)
{
    // extra is the window's height beyond the content area. With a 458-high window and a 434-high
    // content area, extra is 24, and setContentHeight(500) resizes the window to 524.
    const int extra = this->height() - m_content->height();
    resize(width(), height + extra);
    // A hidden window gets its resize events only when shown: size the content area now so the
    // anchored controls follow at once.
    if (m_content->height() != height) {
        m_content->resize(m_content->width(), height);
        applyAnchors(m_content);
    }
}

int Window_Main::contentMinimumHeight() const
{
    return m_content->minimumHeight();
}

void Window_Main::setContentMinimumHeight(int height)
{
    m_content->setMinimumHeight(height);
}

void Window_Main::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first, then Event_Resizing schedules a repaint.
    QMainWindow::resizeEvent(event);
    Event_Resizing();
}

void Window_Main::closeEvent(QCloseEvent* event)
{
    closeOnce();
    // The close is always accepted; nothing here can cancel it.
    event->accept();
}
