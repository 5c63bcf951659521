// The main window shell: construction, frame and anchoring.
#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "widgets/AnchorLayout.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

// Tests the main window built directly, without the program's open handlers: what construction
// alone sets up, the fixed frame geometry, how a resize moves the anchored controls, and how the
// global packet-size getters read the sliders. Each test makes its own Window_Main, which is
// reported by Window_Main::instance() while it lives and no longer once destroyed. init runs
// before every test, so each starts with the open flag cleared and with dialogs routed to the
// seams.
class TestWindowMain : public QObject {
    Q_OBJECT
private slots:
    void init();
    void constructionRunsNoHandler();
    void frameGeometry();
    void resizeKeepsAnchors();
    void packetSizesFromSliders();
};

void TestWindowMain::init()
{
    // Cleared here so a window from an earlier test cannot leave it set; constructionRunsNoHandler
    // expects it still false after construction.
    Globals::gAllOpen = false;
    // Message boxes are swallowed and yes/no questions answered No, so no modal dialog can stop
    // the run.
    Globals::setMsgBoxSeam([](const QString&, const QString&) {});
    Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
}

void TestWindowMain::constructionRunsNoHandler()
{
    // The inner block bounds the window's lifetime, so the check after it shows that destruction
    // clears the instance again.
    QCOMPARE(Window_Main::instance(), nullptr);
    {
        Window_Main w;
        QCOMPARE(Window_Main::instance(), &w);
        QCOMPARE(w.objectName(), QStringLiteral("Window_Main"));
        QVERIFY(w.isHidden());
        // Open handlers have not run: the layout's placeholder texts stand, no toolbar buttons.
        QCOMPARE(w.Label_Header->text(), QStringLiteral("Computer Name:"));
        QCOMPARE(w.Label_Version->text(), QStringLiteral("Version"));
        QCOMPARE(w.TBCanvas1->count(), 0);
        QCOMPARE(w.Menu_Help, nullptr);
        QCOMPARE(w.MinHeight0, 0);
        QVERIFY(!Globals::gAllOpen);
        QCOMPARE(w.ScrollBar_Min->value(), 0);
        QCOMPARE(w.TextField_Packets->text(), QString());

        // Of the four timers checked, only the main one runs from construction, repeating every
        // 100 ms; the other three have their periods set but are not started.
        QCOMPARE(w.TimerMain->period(), 100);
        QVERIFY(w.TimerMain->isRunning());
        QCOMPARE(w.TimerMain->mode(), int(widgets::Timer::ModeMultiple));
        for (widgets::Timer* t :
            { w.Timer_MultipleTests, w.Timer_Shell_NetworkScan, w.Timer_ProgressBar_NetworkScan })
            QVERIFY(!t->isRunning());
        QCOMPARE(w.Timer_MultipleTests->period(), 1000);
        QCOMPARE(w.Timer_Shell_NetworkScan->period(), 1000);
        QCOMPARE(w.Timer_ProgressBar_NetworkScan->period(), 20);

        QCOMPARE(w.PagePanel_Main->pageCount(), 6);
        QCOMPARE(w.PagePanel2->pageCount(), 4);
        QCOMPARE(w.PagePanel3->pageCount(), 3);
        QCOMPARE(w.PagePanel_Main->value(), 0);
        // The sub-panels sit on pages of the main panel, PagePanel2 on page 1 and PagePanel3 on
        // page 4, so their window positions include the main panel's offset.
        QCOMPARE(w.PagePanel2->parentWidget(), w.PagePanel_Main->page(1));
        QCOMPARE(w.PagePanel3->parentWidget(), w.PagePanel_Main->page(4));
        for (const char* name :
            { "PagePanel_Main", "PagePanel2", "PagePanel3", "Rectangle_Header", "Label_Header",
                "Label_Version", "Label_Help", "TBCanvas1", "TimerMain", "Timer_MultipleTests" })
            QVERIFY2(w.findChild<QObject*>(QLatin1String(name)), name);
    }
    QCOMPARE(Window_Main::instance(), nullptr);
}

void TestWindowMain::frameGeometry()
{
    Window_Main w;
    using widgets::windowPos;
    // Vertically the frame stacks up as toolbar 0 to 55, header strip 55 to 77, main panel from 79
    // for 335 pixels, ending at 414 where the version and help labels begin; 414 plus their 20 to
    // 22 pixels fills the 434 height.
    QCOMPARE(w.contentArea()->size(), QSize(665, 434));
    QCOMPARE(QRect(windowPos(w.TBCanvas1), w.TBCanvas1->size()), QRect(0, 0, 665, 55));
    QCOMPARE(QRect(windowPos(w.Rectangle_Header), w.Rectangle_Header->size()), QRect(0, 55, 665, 22));
    QCOMPARE(QRect(windowPos(w.Label_Header), w.Label_Header->size()), QRect(9, 55, 342, 22));
    QCOMPARE(QRect(windowPos(w.PagePanel_Main), w.PagePanel_Main->size()), QRect(0, 79, 665, 335));
    QCOMPARE(QRect(windowPos(w.PagePanel2), w.PagePanel2->size()), QRect(18, 97, 521, 216));
    QCOMPARE(QRect(windowPos(w.PagePanel3), w.PagePanel3->size()), QRect(18, 93, 629, 294));
    QCOMPARE(QRect(windowPos(w.Label_Version), w.Label_Version->size()), QRect(20, 414, 200, 22));
    QCOMPARE(QRect(windowPos(w.Label_Help), w.Label_Help->size()), QRect(220, 414, 425, 20));
    QVERIFY(w.Label_Help->isHidden());
    QCOMPARE(w.Rectangle_Header->fillColor(), QColor(0x32, 0x65, 0x65));
    QCOMPARE(w.Rectangle_Header->borderWidth(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Pelvane"));
}

void TestWindowMain::resizeKeepsAnchors()
{
    Window_Main w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize start = w.size();
    // Not below the layout's size.
    w.resize(300, 200);
    QCoreApplication::processEvents();
    QVERIFY(w.contentArea()->width() >= 665);
    QVERIFY(w.contentArea()->height() >= 434);

    // Growing by 100 by 60 gives 765 by 494; the main panel grows by the same (335 + 60 = 395),
    // PagePanel2 too (521 + 100 = 621, 216 + 60 = 276), the help label moves right and down (220 +
    // 100, 414 + 60), the version label only down, and the header label keeps its size.
    w.resize(start + QSize(100, 60));
    QTRY_COMPARE(w.contentArea()->size(), QSize(765, 494));
    QCOMPARE(w.PagePanel_Main->size(), QSize(765, 395));
    QCOMPARE(widgets::windowPos(w.Label_Help), QPoint(320, 474));
    QCOMPARE(widgets::windowPos(w.Label_Version), QPoint(20, 474));
    QCOMPARE(w.Label_Header->size(), QSize(342, 22));
    QCOMPARE(w.TBCanvas1->width(), 765);
    QCOMPARE(w.Rectangle_Header->width(), 765);
    QCOMPARE(w.PagePanel2->size(), QSize(621, 276));
    QCOMPARE(w.PagePanel_Main->page(5)->size(), QSize(765, 395));
}

void TestWindowMain::packetSizesFromSliders()
{
    // With no window there are no sliders to read, and the getter yields 0.
    QCOMPARE(Globals::GetLowPacketSize(), quint64(0)); // no window
    Window_Main w;

    // In each case the binary flag picks the unit: the same positions 28, 63 and 55 give
    // 1,000,000, 9,000,000,000 and 1,000,000,000 bytes in decimal mode but 1,048,576, 9 times
    // 1,073,741,824 and 1,073,741,824 in binary mode.
    const struct {
        int min, max, below;
        bool binary;
        quint64 low, high, email;
    } cases[] = {
        { 28, 63, 55, false, 1000000ull, 9000000000ull, 1000000000ull },
        { 28, 63, 55, true, 1048576ull, 9ull * 1073741824ull, 1073741824ull },
        { 0, 1, 1, false, 0, 1000, 1000 },
        { 1, 10, 28, true, 1024, 10240, 1048576 },
    };
    // The sliders' own handlers keep min and max in order; only the reading is tested here.
    const QSignalBlocker b1(w.ScrollBar_Min), b2(w.ScrollBar_Max), b3(w.ScrollBar_EmailBelow),
        b4(w.CheckBox_BinaryMode);
    for (const auto& c : cases) {
        w.CheckBox_BinaryMode->setChecked(c.binary);
        w.ScrollBar_Min->setValue(c.min);
        w.ScrollBar_Max->setValue(c.max);
        w.ScrollBar_EmailBelow->setValue(c.below);
        QCOMPARE(Globals::GetLowPacketSize(), c.low);
        QCOMPARE(Globals::GetHighPacketSize(), c.high);
        QCOMPARE(Globals::GetEmailBelowSize(), c.email);
    }
}

QTEST_MAIN(TestWindowMain)
#include "tst_window_main.moc"
