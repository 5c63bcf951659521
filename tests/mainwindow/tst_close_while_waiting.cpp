// Close requests while the window waits for a file that another program holds (flock): the
// settings it saves as it closes, and the row a finished test adds to the results log. The
// program's own application object, start-up and event loop run, so a window that closes ends the
// run as it does in the program. The title bar's close button and Ctrl+Q come the way the window
// system hands them over; the program's real message box is read and answered by mouse.
#include "ProgramWindow.h"
#include "WindowInput.h"
#include "settings/PrefsTestSupport.h"
#include "update/VersionServer.h"

#include "app/App.h"
#include "core/ProgramStop.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

using namespace prefstest;

namespace {

constexpr int kHomeButton = 0;
constexpr int kSettingsButton = 6;
constexpr int kSettingsPage = 4;

// What a user asks of the window, handed over as the window system does: the title bar's close
// button, or Ctrl+Q typed on the window.
void ask(QWidget* window, const QString& request)
{
    QWindow* handle = window->windowHandle();
    if (request == QLatin1String("close")) {
        QWindowSystemInterface::handleCloseEvent(handle);
    } else {
        QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
        QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Q, Qt::ControlModifier);
    }
}

// The program's message boxes as they show: each one's title and text, how many stayed until they
// were answered with a click on OK a little later, and whether the main window was still open
// behind each until then. `onShown` runs when a box shows.
class BoxWatch : public QObject {
public:
    explicit BoxWatch(QWidget* window)
        : window_(window)
    {
        connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start(10);
    }

    QStringList texts;
    QStringList titles;
    int answered = 0;
    bool windowOpenBehind = true;
    std::function<void()> onShown;

private:
    void look()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible() || seen_.contains(box))
                continue;
            seen_ << box;
            texts << box->text();
            titles << box->windowTitle();
            windowOpenBehind = windowOpenBehind && window_->isVisible();
            if (onShown)
                onShown();
            QPointer<QMessageBox> shown(box);
            QTimer::singleShot(300, this, [this, shown] {
                if (!shown || !shown->isVisible())
                    return;
                windowOpenBehind = windowOpenBehind && window_->isVisible();
                ++answered;
                QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
            });
        }
    }

    QWidget* window_;
    QTimer poll_;
    QList<QPointer<QMessageBox>> seen_;
};

// The other program: holds `path` locked (flock, which makes it when missing) until killed.
bool holdLocked(QProcess& holder, const QString& path)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        return false;
    holder.start(flock, { "--exclusive", "--close", path, "sh", "-c", "echo locked; read x" });
    return holder.waitForReadyRead(10000) && holder.readLine() == "locked\n";
}

// The program's start-up, as main() runs it, on a settings file that turns the update check off.
Window_Main* startProgram()
{
    resetRun();
    writeFile(settingsPath(), "[General Settings]\nLog=False\nCheckForUpdate=False\nDeleteFile=True\n");
    qobject_cast<App*>(qApp)->Event_Open({});
    return Window_Main::instance();
}

// Log Results on, and a test of two 1 kB packets on a folder, as a user sets them; the test's
// helper is the real one.
void setUpLoggedFolderTest(Window_Main& window)
{
    TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    windowinput::toolbar(window, kSettingsButton);
    windowinput::click(window.BevelButton_GeneralSettings);
    windowinput::click(window.CheckBox_LogResults);
    QVERIFY(window.CheckBox_LogResults->isChecked());
    windowinput::toolbar(window, kHomeButton);
    const QString folder = settingsFolder() + "/../target";
    QVERIFY(QDir().mkpath(folder));
    windowinput::typeInto(window.ComboBox_FolderKavoServer->lineEdit(), folder);
    windowinput::typeInto(window.TextField_Packets, QStringLiteral("2"));
    QTest::keyClick(window.ScrollBar_Min, Qt::Key_Home);
    QTest::keyClick(window.ScrollBar_Min, Qt::Key_Right);
    QCOMPARE(window.ScrollBar_Min->value(), 1);
    QCOMPARE(window.ScrollBar_Max->value(), 1);
}

// The program started with a logged folder test set up, its window active, and its results log
// held locked by another program.
struct LockedLogRun {
    Window_Main* window = nullptr;
    QString logFile;
    QByteArray before; // the log as the other program holds it
    QProcess holder;
    ~LockedLogRun()
    {
        holder.kill();
        holder.waitForFinished(5000);
    }
};

void startWithLockedLog(LockedLogRun& run)
{
    run.window = startProgram();
    QVERIFY(run.window && run.window->isVisible());
    QVERIFY(programwindow::startupDone(*run.window));
    run.logFile = Globals::LogFile;
    QVERIFY(!run.logFile.isEmpty());
    setUpLoggedFolderTest(*run.window);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(holdLocked(run.holder, run.logFile));
    run.before = readAll(run.logFile);
    QApplication::setActiveWindow(run.window);
    QVERIFY(QTest::qWaitForWindowActive(run.window));
}

// Return typed on the window, handed over as the window system does: to the focused control.
void pressReturn(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
}

// The program's event loop, until the program ends or `limitMs` passes (then 99).
int runProgram(int limitMs)
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(limitMs);
    return QApplication::exec();
}

} // namespace

class TstCloseWhileWaiting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(qobject_cast<App*>(qApp));
        // An update check, were one to run, would meet a closed loopback port.
        QVERIFY(VersionServer::writeSource(QStringLiteral("127.0.0.1:9"), QString()));
    }
    void cleanup()
    {
        delete Window_Main::instance();
        core::ProgramStop::reset();
    }

    // A setting changed, the settings file held by another program, and two requests to close:
    // the second comes while the first one's save waits for the file, or while the box that
    // says it failed is showing. Whatever the order, the box shows with its reason, the window
    // closes after it and the run ends; the file stays as the other program has it.
    void secondCloseWhileTheSaveWaits_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("duringTheBox");
        for (const char* first : { "close", "Ctrl+Q" })
            for (const char* second : { "close", "Ctrl+Q" })
                for (const bool box : { false, true })
                    QTest::addRow("%s, then %s %s", first, second, box ? "at the box" : "during the wait")
                        << QString::fromLatin1(first) << QString::fromLatin1(second) << box;
    }
    void secondCloseWhileTheSaveWaits()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, duringTheBox);
        Window_Main* window = startProgram();
        QVERIFY(window && window->isVisible());
        QVERIFY(programwindow::startupDone(*window));
        windowinput::toolbar(*window, kSettingsButton);
        windowinput::click(window->BevelButton_GeneralSettings);
        windowinput::click(window->CheckBox_DeleteFile);
        QVERIFY(!window->CheckBox_DeleteFile->isChecked());

        QProcess holder;
        const auto stopHolder = qScopeGuard([&] {
            holder.kill();
            holder.waitForFinished(5000);
        });
        QVERIFY(holdLocked(holder, settingsPath()));
        const QByteArray before = readAll(settingsPath());
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));

        BoxWatch boxes(window);
        bool secondAsked = false;
        const auto askAgain = [&] {
            if (!secondAsked)
                ask(window, second);
            secondAsked = true;
        };
        if (duringTheBox)
            boxes.onShown = askAgain;
        // The second request comes a little after the save has the file open and waits for it.
        const QString canonical = QFileInfo(settingsPath()).canonicalFilePath();
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            if (duringTheBox || !openHere(canonical))
                return;
            waiting.stop();
            QTimer::singleShot(300, window, askAgain);
        });
        waiting.start(10);
        QTimer::singleShot(0, window, [&] { ask(window, first); });

        const int code = runProgram(60000);
        QCOMPARE(code, 0);
        QVERIFY(secondAsked);
        QCOMPARE(boxes.texts,
            QStringList { "Error saving " + QDir::toNativeSeparators(settingsPath())
                + ".\n\nThe program was ending while another program had it locked.\n\nSettings were not "
                  "saved." });
        QCOMPARE(boxes.answered, 1);
        QVERIFY(boxes.windowOpenBehind);
        QVERIFY(!window->isVisible());
        QCOMPARE(readAll(settingsPath()), before);
    }

    // A finished folder test (the real helper) whose row waits for the results log that another
    // program holds: Ctrl+Q or the close button cuts the wait to the short one of an ending
    // program; the box says the row was not added and why, and the window closes after it.
    void quitWhileATestsRowWaits_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("Ctrl+Q") << "Ctrl+Q";
        QTest::newRow("close") << "close";
    }
    void quitWhileATestsRowWaits()
    {
        QFETCH(QString, request);
        LockedLogRun run;
        startWithLockedLog(run);
        if (QTest::currentTestFailed())
            return;
        Window_Main* window = run.window;
        const QString& logFile = run.logFile;
        const QByteArray& before = run.before;

        BoxWatch boxes(window);
        QElapsedTimer sinceAsked;
        qint64 askedToBox = -1;
        int pageAtClick = -1;
        int pageAtBox = -1;
        boxes.onShown = [&] {
            if (askedToBox < 0 && sinceAsked.isValid())
                askedToBox = sinceAsked.elapsed();
            pageAtBox = window->PagePanel_Main->value();
        };
        QString status;
        const QString canonical = QFileInfo(logFile).canonicalFilePath();
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            if (!openHere(canonical))
                return;
            waiting.stop();
            status = window->Label_Status->text();
            // A click meanwhile is not acted on while the row waits: nothing the user does may
            // start other work on the same file.
            pageAtClick = window->PagePanel_Main->value();
            QTest::mouseClick(window->TBCanvas1, Qt::LeftButton, {},
                window->TBCanvas1->entryRect(kSettingsButton).center());
            QTimer::singleShot(300, window, [&] {
                sinceAsked.start();
                ask(window, request);
            });
        });
        waiting.start(10);
        QTimer::singleShot(0, window, [&] { windowinput::click(window->PushButton_Start0); });

        const int code = runProgram(120000);
        QCOMPARE(code, 0);
        QCOMPARE(status, QStringLiteral("Finished..."));
        QVERIFY(sinceAsked.isValid());
        QCOMPARE(boxes.texts,
            QStringList { "The results could not be added to the log.\n\nThe results log \""
                + QDir::toNativeSeparators(logFile)
                + "\" could not be written: The program was ending while another program had it locked." });
        QCOMPARE(boxes.titles, QStringList { "Results Log" });
        qInfo("box %lld ms after the request", askedToBox);
        QVERIFY2(askedToBox >= 0 && askedToBox < 20000, qPrintable(QString::number(askedToBox)));
        QCOMPARE(boxes.answered, 1);
        QVERIFY(boxes.windowOpenBehind);
        QVERIFY(!window->isVisible());
        QCOMPARE(readAll(logFile), before);
        QVERIFY(pageAtClick != kSettingsPage);
        QCOMPARE(pageAtBox, pageAtClick);
    }

    // The same row waits, and Return is pressed on the focused Start button, the Results page's
    // default button. Like the click, the key is not acted on: no press of Start reaches its
    // handler during the wait, nor once the row is added. A Return after the wait starts a test.
    void returnWhileATestsRowWaits()
    {
        LockedLogRun run;
        startWithLockedLog(run);
        if (QTest::currentTestFailed())
            return;
        Window_Main* window = run.window;
        const QString& logFile = run.logFile;
        QProcess& holder = run.holder;
        const QByteArray& before = run.before;

        BoxWatch boxes(window);
        QPushButton* start = window->PushButton_Start;
        QSignalSpy presses(start, &QPushButton::clicked);
        bool readyForReturn = false;
        int pressesInTheWait = -1;
        quint64 testsInTheWait = 0;
        const QString canonical = QFileInfo(logFile).canonicalFilePath();
        QTimer waiting;
        QTimer keyHandled;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            if (!openHere(canonical))
                return;
            waiting.stop();
            start->setFocus(Qt::OtherFocusReason);
            readyForReturn = start->hasFocus() && start->isDefault() && start->isVisible()
                && start->isEnabled() && start->text() == QLatin1String("Start Test");
            pressReturn(window);
            keyHandled.start(10);
        });
        // Once the window system's queue is empty the key has been delivered; then the other
        // program gives the log up and the row is added.
        QObject::connect(&keyHandled, &QTimer::timeout, [&] {
            if (QWindowSystemInterface::windowSystemEventsQueued() > 0)
                return;
            keyHandled.stop();
            pressesInTheWait = int(presses.count());
            testsInTheWait = window->testRun().startedTests();
            holder.kill();
        });
        waiting.start(10);
        windowinput::click(window->PushButton_Start0);
        const quint64 tests = window->testRun().startedTests();

        QTRY_VERIFY_WITH_TIMEOUT(readAll(logFile) != before && !window->testRun().testUnderWay(), 120000);
        QVERIFY(readyForReturn);
        QCOMPARE(pressesInTheWait, 0);
        QCOMPARE(testsInTheWait, tests);
        QCOMPARE(window->Label_Status->text(), QStringLiteral("Finished..."));
        QCOMPARE(presses.count(), 0);
        QCOMPARE(window->testRun().startedTests(), tests);

        QVERIFY(start->hasFocus());
        pressReturn(window);
        QTRY_COMPARE_WITH_TIMEOUT(window->testRun().startedTests(), tests + 1, 30000);
        QCOMPARE(presses.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!window->testRun().testUnderWay(), 120000);
        QCOMPARE(presses.count(), 1);
        QCOMPARE(boxes.texts, QStringList());

        QTimer::singleShot(0, window, [&] { ask(window, QStringLiteral("close")); });
        QCOMPARE(runProgram(60000), 0);
        QVERIFY(!window->isVisible());
    }
};

int main(int argc, char** argv)
{
    App app(argc, argv);
    TstCloseWhileWaiting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_close_while_waiting.moc"
