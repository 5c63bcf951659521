/*
 * Shows a repeated-test series in a small tool window with a title bar only. A 500 ms timer reads
 * the main controls' test-quantity scroll bar and series timer, then rewrites both labels from the
 * Series it was given. Once that timer is off it calls ended() and closes. The stop button calls
 * stop() and closes. Closing deletes the window and clears the shared pointer, so the next
 * instance() makes a new one.
 */
#include "windows/Window_MultipleTests.h"

#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/NumberText.h"
#include "widgets/BevelButton.h"
#include "widgets/Timer.h"
#include "windows/PlainLabel.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>

#include <exception>

namespace {

QPointer<Window_MultipleTests> g_window;

using windows::makeLabel;

// Seconds as the countdown shows them: whole, digit groups; a zero still shows "0".
QString countdownText(double seconds)
{
    // An empty result or a lone minus sign, both of which the check handles as zero seconds, is
    // shown as "0".
    const QString text = QString::fromStdString(core::formatPicture(seconds, "###,###,###"));
    return text.isEmpty() || text == QLatin1String("-") ? QStringLiteral("0") : text;
}

} // namespace

Window_MultipleTests::Window_MultipleTests(QWidget* parent, Series& series)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , series_(series)
{
    setObjectName(QStringLiteral("Window_MultipleTests"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Multiple Tests"));
    setFixedSize(368, 81);

    Label1 = makeLabel(this, "Label1", { 20, 20, 216, 20 }, QStringLiteral("Test  of"));
    Timer1 = new widgets::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setPeriod(500);
    Timer1->setMode(widgets::Timer::ModeMultiple);
    Timer1->setEnabled(true);
    app::connectHandler(
        Timer1, &widgets::Timer::action, this, "Timer1_Action", &Window_MultipleTests::Timer1_Action);
    Label2 = makeLabel(this, "Label2", { 20, 40, 216, 20 }, QStringLiteral("Begin New test in   Seconds"));
    BevelButton1 = new widgets::BevelButton(this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(248, 20, 100, 40);
    BevelButton1->setText(QStringLiteral("Stop Tests"));
    BevelButton1->setFocusPolicy(Qt::StrongFocus);
    app::connectHandler(BevelButton1, &widgets::BevelButton::clicked, this, "BevelButton1_Action",
        &Window_MultipleTests::BevelButton1_Action);
    setTabOrder(Label1, Label2);
    setTabOrder(Label2, BevelButton1);

    // Centred over the parent: the parent's centre minus half of 368 x 81, that is minus (184,
    // 40).
    if (parent) // centred over the main window
        move(parent->geometry().center() - QPoint(width() / 2, height() / 2));
    Event_Open();
}

Window_MultipleTests* Window_MultipleTests::instance(Series& series)
{
    if (!g_window) {
        MainControls* controls = MainControls::instance();
        g_window = new Window_MultipleTests(controls ? &controls->mainWindow() : nullptr, series);
        // In a silent run the window exists and its timer runs, but it is never shown.
        if (!Globals::gSilent)
            g_window->show();
    }
    return g_window;
}

Window_MultipleTests* Window_MultipleTests::existing()
{
    return g_window;
}

void Window_MultipleTests::closeEvent(QCloseEvent* event)
{
    // A closed window is gone for the accessor at once, even before it is deleted.
    if (g_window == this)
        g_window = nullptr;
    QWidget::closeEvent(event);
}

void Window_MultipleTests::Event_Open()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
    setPalette(pal);
    setAutoFillBackground(true);
}

void Window_MultipleTests::Timer1_Action()
{
    try {
        MainControls* w = MainControls::instance();
        // Without the main controls there is nothing to report, so the window closes.
        if (!w) {
            close();
            return;
        }
        const QScrollBar* qty = w->ScrollBar_mTestsQty;
        // The scroll bar at its maximum stands for an endless series; any other value is the
        // number of tests.
        const QString count
            = qty->value() == qty->maximum() ? QStringLiteral("Indefinate") : QString::number(qty->value());
        QString line1 = QStringLiteral("Test ") + QString::number(series_.testNumber())
            + QStringLiteral(" of ") + count;
        if (Label2->text().left(4).compare(QLatin1String("Test"), Qt::CaseInsensitive) != 0) {
            if (w->Timer_MultipleTests->period() != 2500) {
                line1 += QStringLiteral(" - Finished");
                const double left = series_.secondsToNextTest();
                Label2->setText(QStringLiteral("Begin new test in ") + countdownText(left)
                    + QStringLiteral(" seconds..."));
            } else {
                Label2->setText(QStringLiteral("Finished."));
            }
        }
        Label1->setText(line1);
        // The main series timer being off ends the series: ended() first, then close.
        if (!w->Timer_MultipleTests->isEnabled()) {
            series_.ended();
            close();
        }
    } catch (const std::exception& e) {
        // A failure is only logged; the timer keeps firing and the next tick tries again.
        Globals::AddToDebugFile(QStringLiteral("Multiple Tests window: ") + QString::fromLocal8Bit(e.what()));
    }
}

void Window_MultipleTests::BevelButton1_Action()
{
    // stop() runs before close(), which deletes the window together with its timer.
    series_.stop();
    close();
}
