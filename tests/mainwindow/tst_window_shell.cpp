// The main window's open and close sequences, its pages and its toolbar, on the real window.
#include "app/Globals.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "logview/LogViewController.h"
#include "mainwindow/Window_Main.h"
#include "testrun/HelperChannel.h"
#include "testrun/TestRunController.h"
#include "widgets/AnchorLayout.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// One captured dialog: the message and title that a seam received instead of showing a box or
// asking a question.
struct Box {
    QString message;
    QString title;
};

// Returns this process's user plus system CPU time in seconds. Whole seconds and microseconds are
// summed separately; for example, 1 s 700000 µs user and 0 s 500000 µs system give 1 + 1.2 = 2.2.
double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Name of the environment variable that marks the child process; when it is set and not empty,
// main runs only TestNoNetwork.
const char* const kNoNetworkChild = "PELVANE_TEST_NO_NETWORK_CHILD";

} // namespace

// Each private slot is a test that QTest runs in declaration order, calling init before it and
// cleanup after it, so every test starts from reset globals and capturing seams and ends with its
// window deleted.
class TestWindowShell : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openSequence();
    void freshRunDefaults();
    void settingsSavedUnlessSilent();
    void noNetworkMessageInEmptyNamespace();
    void toolbarEntries();
    void toolbarNavigation();
    void unsavedLogQuestion_data();
    void unsavedLogQuestion();
    void helpMenuChoices();
    void helpArrowRows_data();
    void helpArrowRows();
    void helpTagFollowsPointer();
    void displayTypeRelaysWindow_data();
    void displayTypeRelaysWindow();
    void resultsPageTakesLocation();
    void closeWaitsForEmailsWithoutSpinning();

private:
    // Message boxes shown during a test, in order, captured by the seam set in init.
    QList<Box> m_boxes;
    // Yes/no questions asked during a test; each one is answered with m_answer.
    QList<Box> m_questions;
    bool m_answer = false;
    // The window of the current test. cleanup deletes it, so a test that deletes it itself must
    // open a new one before it ends.
    Window_Main* m_window = nullptr;
    // Builds the window and runs its Open sequence, keeping it in m_window so that cleanup frees
    // it.
    Window_Main* openWindow();
};

// Resets every global that an earlier Open or close may have changed. It routes message boxes and
// questions into the lists, so no modal dialog blocks a test.
void TestWindowShell::init()
{
    m_boxes.clear();
    m_questions.clear();
    m_answer = false;
    // Cleared here so that a true value after openWindow can only come from this test's Open.
    Globals::gAllOpen = false;
    Globals::gSilent = false;
    Globals::gEmailConnections = 0;
    Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { m_boxes.append({ m, t }); });
    Globals::setYesNoSeam([this](const QString& m, const QString& t) {
        m_questions.append({ m, t });
        return m_answer;
    });
}

void TestWindowShell::cleanup()
{
    // Deleting a null pointer does nothing, so tests that never open a window also pass through
    // here.
    delete m_window;
    m_window = nullptr;
}

Window_Main* TestWindowShell::openWindow()
{
    m_window = new Window_Main;
    m_window->Open();
    return m_window;
}

void TestWindowShell::openSequence()
{
    Window_Main* w = openWindow();
    QVERIFY(Globals::gAllOpen);
    QCOMPARE(w->MinHeight0, 379);
    QCOMPARE(w->Label_Header->text(),
        QStringLiteral("Computer Name: ") + QString::fromLatin1(QSysInfo::machineHostName().toLatin1()));
    QCOMPARE(w->Label_Version->text(), QStringLiteral("Version " PELVANE_VERSION));
    QVERIFY(!w->Timer_MultipleTests->isEnabled());
    QVERIFY(w->TimerMain->isRunning());
    QCOMPARE(w->PagePanel_Main->value(), 0);
    QCOMPARE(w->PagePanel2->value(), 0);
    QCOMPARE(w->PagePanel3->value(), 0);
    QCOMPARE(w->ScrollBar_Min->value(), 28);
    QCOMPARE(w->Rectangle17->topLeftColor(), QColor(0xE7, 0xE7, 0xE7));

    // Fresh home: the check runs once today and the debug log shows the steps in order.
    QCOMPARE(Globals::gDateLastChecked, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The debug log path below is built from this folder; an empty folder would point it at the
    // working directory instead.
    QVERIFY2(!Globals::prefsFolder.isEmpty(), "the settings store has not located its folder");
    QFile debug(QDir(Globals::prefsFolder).filePath(QStringLiteral("Kavox_Debug.txt")));
    QVERIFY(debug.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList messages;
    // Keeps only the text after the first tab on each line, so the part before the tab plays no
    // role in the comparison.
    for (const QString& line :
        QString::fromUtf8(debug.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        messages << line.section(QLatin1Char('\t'), 1);
    const QStringList steps { QStringLiteral("Reading Prefs File"), QStringLiteral("Prefs are loaded"),
        QStringLiteral("Checking for Update"), QStringLiteral("Checking for Update...Complete"),
        QStringLiteral("Open Event -Complete") };
    // Checks that the steps appear in order, not that they are adjacent. Each step is searched for
    // only after the previous match. For example, in [A, X, B] with steps [A, B], A is found at 0,
    // and B is searched for from 1 and found at 2. A step that is missing returns -1, which is not
    // greater than at, so the check fails.
    int at = -1;
    for (const QString& step : steps) {
        const int next = messages.indexOf(step, at + 1);
        QVERIFY2(next > at, qPrintable(step));
        at = next;
    }
    // Nothing may be logged after the open completes.
    QCOMPARE(messages.last(), QStringLiteral("Open Event -Complete"));
}

// A first run (no settings file) shows the default test: ten 1 MB packets written and read to a
// folder, shared settings, Mbps, 512 KB chunks, the recommended cache and re-creation choices, and
// no helper until the first Start.
void TestWindowShell::freshRunDefaults()
{
    // Removing the folder and clearing both paths leaves no settings file, so Open must locate its
    // store afresh and start from defaults.
    QDir(Globals::prefsFolder).removeRecursively();
    Globals::prefsFile.clear();
    Globals::prefsFolder.clear();
    // As the start-up sets them before it builds the window.
    Globals::SharedSettings = core::InterfaceSettingsRecord::sharedStartValue();
    Globals::gSharedSettings = true;
    Window_Main* w = openWindow();
    QCOMPARE(w->TextField_Packets->text(), QStringLiteral("10"));
    QCOMPARE(w->TextField_Seconds->text(), QStringLiteral("2"));
    QVERIFY(w->TextField_Seconds->isHidden());
    QCOMPARE(w->ScrollBar_Min->value(), 28);
    QCOMPARE(w->ScrollBar_Max->value(), 28);
    QCOMPARE(w->Label_PacketSizeMin->text(), QStringLiteral("1 MB"));
    QCOMPARE(w->Label_PacketSizeMax->text(), QStringLiteral("1 MB"));
    QCOMPARE(Globals::gPacketSizeL, quint64(1000000));
    QCOMPARE(Globals::gPacketSizeH, quint64(1000000));
    QCOMPARE(Globals::gPackets, 10);
    QVERIFY(!w->CheckBox_VaryPacketSize->isChecked());
    QVERIFY(w->CheckBox_TestWrite->isChecked() && w->CheckBox_TestRead->isChecked());
    QVERIFY(Globals::gTestWrite && Globals::gTestRead);
    QVERIFY(!w->CheckBox_KavoServer->isChecked());
    QCOMPARE(w->Label_FolderKavoServer->text(), QStringLiteral("Folder:"));
    QCOMPARE(w->TextField_PortTCP->text(), QStringLiteral("4456"));
    QVERIFY(w->CheckBox_SharedSettings->isChecked() && Globals::gSharedSettings);
    QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), QStringLiteral("Mbps (Default)"));
    QCOMPARE(w->Label_ChunkSize->text(), QStringLiteral("512 KB"));
    QCOMPARE(Globals::gChunkSize, quint64(512 * 1024));
    QCOMPARE(w->Vq_Dropdown_Cache->Caption(), QStringLiteral("Default (Recommended)"));
    QCOMPARE(w->Vq_Dropdown_PacketCreation->Caption(), QStringLiteral("Overwrite (Recommended)"));
    // Until the first Start there is neither a helper process nor a command channel, and no test
    // is under way.
    QVERIFY(!w->testRun().shKavo_Helper);
    QVERIFY(!w->testRun().Kavo_Helper_CommandChannel1);
    QVERIFY(!w->testRun().testUnderWay());
}

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to
// another missing file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parses the debug log the same way as openSequence, reading the whole file. Callers therefore use
// lastIndexOf to find the latest open when the file holds several.
QStringList debugMessages()
{
    QStringList messages;
    const QString text = QString::fromUtf8(readAll(QDir(Globals::prefsFolder).filePath("Kavox_Debug.txt")));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        messages << line.section(QLatin1Char('\t'), 1);
    return messages;
}

} // namespace

void TestWindowShell::settingsSavedUnlessSilent()
{
    // Uses the same yyyy-MM-dd form as gDateLastChecked, so the text can be found inside the saved
    // settings.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Window_Main* w = openWindow();
    const QString file = Globals::prefsFile;
    QVERIFY(!file.isEmpty());
    // Snapshot taken after Open, so that anything written at close would show up as a difference.
    const QByteArray before = readAll(file);

    // A silent run writes nothing at close.
    w->TBCanvas1->setDisplayType(2);
    Globals::gSilent = true;
    w->close();
    QCOMPARE(readAll(file), before);
    // m_window still points at the deleted window, but openWindow reassigns it before cleanup
    // runs.
    delete m_window;

    // An ordinary close writes the settings, the toolbar style among them.
    Globals::gSilent = false;
    w = openWindow();
    w->TBCanvas1->setDisplayType(2);
    w->close();
    const QByteArray saved = readAll(file);
    QVERIFY(saved.contains("ToolbarStyle=2"));
    QVERIFY(saved.contains(today.toUtf8()));
    delete m_window;

    // Next start on the same day: no second update check; the stored style lays the window out.
    Globals::gDateLastChecked.clear();
    w = openWindow();
    const QStringList messages = debugMessages();
    const int loaded = messages.lastIndexOf(QStringLiteral("Prefs are loaded"));
    QVERIFY(loaded >= 0);
    // Only messages after the latest load count; earlier opens in this run did check for an
    // update.
    QVERIFY(!messages.mid(loaded).contains(QStringLiteral("Checking for Update")));
    QCOMPARE(messages.last(), QStringLiteral("Open Event -Complete"));
    QCOMPARE(Globals::gDateLastChecked, today);
    QCOMPARE(w->TBCanvas1->displayType(), 2);
    QCOMPARE(w->MinHeight0, 379);
    // The minimum content height is the fixed 379 plus the height of toolbar style 2.
    QCOMPARE(w->contentMinimumHeight(), 379 + widgets::TBCanvas::heightForDisplayType(2));
    QCOMPARE(w->PagePanel_Main->y(), widgets::TBCanvas::heightForDisplayType(2) + 22);
    // Close saves the style, and later tests expect style 0, so it is reset before closing.
    w->TBCanvas1->setDisplayType(0); // leave the stored style as the other tests expect it
    w->close();
}

void TestWindowShell::noNetworkMessageInEmptyNamespace()
{
    // unshare -n needs root to create the namespace, so the test is skipped for other users.
    if (geteuid() != 0)
        QSKIP("needs root to create a network namespace");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kNoNetworkChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Runs this same test binary under unshare -n, with the marker variable set, so it starts in a
    // network namespace that has only loopback.
    child.start(QStringLiteral("unshare"), { QStringLiteral("-n"), QCoreApplication::applicationFilePath() });
    // Allows the child up to 60 seconds to finish.
    QVERIFY(child.waitForFinished(60000));
    if (child.exitCode() != 0)
        qWarning().noquote() << child.readAllStandardOutput() << child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray out = child.readAllStandardOutput();
    // QTest prints this PASS line only when the child's single check succeeded.
    QVERIFY(out.contains("PASS   : TestNoNetwork::messageAtOpen()"));
}

// Run by noNetworkMessageInEmptyNamespace in a network namespace of its own, which has no
// interface but loopback.
class TestNoNetwork : public QObject {
    Q_OBJECT
private slots:
    void messageAtOpen();
};

// Installs its own seams because the TestWindowShell fixture does not run in the child process.
void TestNoNetwork::messageAtOpen()
{
    QList<Box> boxes;
    Globals::setMsgBoxSeam([&](const QString& m, const QString& t) { boxes.append({ m, t }); });
    Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
    Window_Main w;
    w.Open();
    // With no usable interface, Open records -1, shows exactly one box and hides Rectangle17, yet
    // still finishes opening.
    QCOMPARE(Globals::gNetworkInterface, -1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).message,
        QStringLiteral(
            "Pelvane did not find a Network Connection.  You can use Pelvane to test local drives or "
            "USB drives, but you will not be able to perform a network test without a network "
            "connection."));
    QCOMPARE(boxes.at(0).title, QStringLiteral("No Network Connections detected"));
    QVERIFY(w.Rectangle17->isHidden());
    QVERIFY(Globals::gAllOpen);
    // Clears the seams so that nothing keeps pointing at the local boxes list once this function
    // returns.
    Globals::setMsgBoxSeam(nullptr);
    Globals::setYesNoSeam(nullptr);
}

void TestWindowShell::toolbarEntries()
{
    Window_Main* w = openWindow();
    struct Expected {
        const char* name;
        const char* caption;
        const char* tag;
    };
    // Eleven entries in toolbar order. Rows of nullptr mark separators at indexes 2, 5, 7 and 9,
    // so the indexes used by push elsewhere count separators too.
    const Expected table[] = {
        { "HomeBtn", "Home", "Start Here" },
        { "ResultsBtn", "Results", "View the results here" },
        { nullptr, nullptr, nullptr },
        { "InfoBtn", "Details", "Show Information Window with details about the test" },
        { "LogBtn", "View Log", "View Log File" },
        { nullptr, nullptr, nullptr },
        { "OptionsBtn", "Options", "Additional Settings and Options" },
        { nullptr, nullptr, nullptr },
        { "NetworkBtn", "Network Scan", "View all devices on your network" },
        { nullptr, nullptr, nullptr },
        { "HelpBtn", "Help", "Click here for help options" },
    };
    widgets::TBCanvas* tb = w->TBCanvas1;
    QCOMPARE(tb->count(), 11);
    for (int i = 0; i < 11; ++i) {
        const Expected& e = table[i];
        QCOMPARE(tb->isSeparator(i), e.name == nullptr);
        if (!e.name)
            continue;
        QCOMPARE(tb->buttonName(i), QLatin1String(e.name));
        QCOMPARE(tb->buttonCaption(i), QLatin1String(e.caption));
        QCOMPARE(tb->buttonHelpTag(i), QLatin1String(e.tag));
        QVERIFY(tb->buttonEnabled(i));
        QCOMPARE(tb->buttonIcon(i).size(), QSize(32, 32));
        // Only the Help entry, at index 10, carries a menu.
        QCOMPARE(tb->buttonMenu(i), i == 10 ? w->Menu_Help : nullptr);
    }
    QCOMPARE(tb->selectedIndex(), 0);
    // Building the toolbar must not have asked any question.
    QVERIFY(m_questions.isEmpty());

    QStringList items, tags;
    // Each action's data is the choice name that TBCanvas1_Action expects after "HelpBtn.", as in
    // "HelpBtn.About" and "HelpBtn.HelpTopicsOnline".
    for (QAction* a : w->Menu_Help->actions()) {
        items << a->text();
        tags << a->data().toString();
    }
    QCOMPARE(items,
        QStringList({ "Help Topics", "Help Topics (Online)", "Check for Update", "About" })); // final build
    QCOMPARE(tags, QStringList({ "HelpTopics", "HelpTopicsOnline", "CheckForUpdates", "About" }));
}

void TestWindowShell::toolbarNavigation()
{
    Window_Main* w = openWindow();
    widgets::TBCanvas* tb = w->TBCanvas1;
    const QString hint = QStringLiteral("Use <Ctrl> and <Shift> to multi-select - Right Click for options");

    // Toolbar indexes map to pages: 0→0, 1→1, 3→2, 4→3, 6→4 and 8→5. Only the log page, 3, sets
    // the multi-select hint; every other page clears it.
    tb->push(1, false);
    QCOMPARE(w->PagePanel_Main->value(), 1);
    QCOMPARE(w->Label_Help->text(), QString());
    QCOMPARE(tb->selectedIndex(), 1);

    tb->push(4, false);
    QCOMPARE(w->PagePanel_Main->value(), 3);
    QCOMPARE(w->Label_Help->text(), hint);

    // The button of the page already shown changes nothing.
    w->Label_Help->setText(QStringLiteral("marker"));
    tb->push(4, false);
    QCOMPARE(w->PagePanel_Main->value(), 3);
    QCOMPARE(w->Label_Help->text(), QStringLiteral("marker"));

    const struct {
        int index;
        int page;
    } pages[] = { { 3, 2 }, { 6, 4 }, { 8, 5 }, { 0, 0 } };
    for (const auto& p : pages) {
        tb->push(p.index, false);
        QCOMPARE(w->PagePanel_Main->value(), p.page);
        QCOMPARE(w->Label_Help->text(), QString());
    }

    // Names are compared without regard to case; unknown names do nothing.
    w->TBCanvas1_Action(QStringLiteral("resultsbtn"));
    QCOMPARE(w->PagePanel_Main->value(), 1);
    w->TBCanvas1_Action(QStringLiteral("NoSuchBtn"));
    QCOMPARE(w->PagePanel_Main->value(), 1);
    QVERIFY(m_questions.isEmpty());
}

// Columns: the action, whether it asks about unsaved log changes, and the page shown afterwards.
// Pressing the log button again asks nothing. About asks, but its box leaves the log page, 3, in
// place.
void TestWindowShell::unsavedLogQuestion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("page");
    QTest::newRow("home") << QStringLiteral("HomeBtn") << true << 0;
    QTest::newRow("results") << QStringLiteral("ResultsBtn") << true << 1;
    QTest::newRow("log") << QStringLiteral("LogBtn") << false << 3;
    QTest::newRow("about") << QStringLiteral("HelpBtn.About") << true << 3;
}

void TestWindowShell::unsavedLogQuestion()
{
    QFETCH(QString, name);
    QFETCH(bool, asked);
    QFETCH(int, page);
    Window_Main* w = openWindow();
    // Simulates unsaved log edits: the log page is shown, its save button is enabled and the
    // SaveLog flag is set.
    w->TBCanvas1->push(4, false); // the log page
    w->PushButton_SaveLog->setEnabled(true);
    w->logView().SaveLog = true;
    m_answer = false;
    // The about box is modal: it is closed as soon as it shows.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start();
    w->TBCanvas1_Action(name);
    closer.stop();
    QCOMPARE(w->PagePanel_Main->value(), page);
    // With no question asked, the pending changes are kept.
    if (!asked) {
        QVERIFY(m_questions.isEmpty());
        QVERIFY(w->logView().SaveLog);
        return;
    }
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(m_questions.at(0).title, QStringLiteral("Save Changes To Log File"));
    QCOMPARE(m_questions.at(0).message,
        QStringLiteral(
            "You have made changes to the log file.  Do you want to save these changes?\n\nCAUTION! "
            "Selecting 'No' will cause your changes to be lost."));
    // No: the changes are discarded.
    QVERIFY(!w->logView().SaveLog);
    // Answering No clears both the flag and the save button.
    QVERIFY(!w->PushButton_SaveLog->isEnabled());
}

void TestWindowShell::helpMenuChoices()
{
    Window_Main* w = openWindow();
    QList<QUrl> opened;
    // Captures the URL instead of opening a browser; returning true reports that the open
    // succeeded.
    Window_Main::openUrlSeam = [&](const QUrl& u) {
        opened << u;
        return true;
    };
    w->TBCanvas1_Action(QStringLiteral("HelpBtn.HelpTopicsOnline"));
    // Cleared before the checks, because a failing QCOMPARE returns at once and would otherwise
    // leave the seam set for later tests.
    Window_Main::openUrlSeam = nullptr;
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).scheme(), QStringLiteral("https"));
    QCOMPARE(opened.at(0).path(), QStringLiteral("/pelvane_doc"));
    // The online help choice leaves the page unchanged.
    QCOMPARE(w->PagePanel_Main->value(), 0);
}

// Columns: toolbar display type, pixel row of the arrow's top edge, and whether the Help entry is
// enabled.
void TestWindowShell::helpArrowRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("big with label") << 0 << 23 << true;
    QTest::newRow("medium with label") << 1 << 21 << true;
    QTest::newRow("big") << 3 << 23 << true;
    QTest::newRow("labels only") << 6 << 13 << true;
    QTest::newRow("labels only, disabled") << 6 << 13 << false;
}

void TestWindowShell::helpArrowRows()
{
    QFETCH(int, type);
    QFETCH(int, row);
    QFETCH(bool, enabled);
    Window_Main* w = openWindow();
    w->TBCanvas1->setDisplayType(type);
    w->TBCanvas1->setButtonEnabled(10, enabled);
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter g(&img);
        w->TBCanvas1_PaintMore(10, &g, 100, 0, 40, 55);
        w->TBCanvas1_PaintMore(9, &g, 0, 0, 40, 55); // other entries: nothing
    }
    // A disabled entry draws its arrow in the palette's disabled window-text colour.
    const QColor ink = enabled ? QColor(Qt::black)
                               : w->TBCanvas1->palette().color(QPalette::Disabled, QPalette::WindowText);
    // X = 100 + 40 - 5 = 135. The checks trace a downward triangle: pixels X to X+5 are inked on
    // its top row; on the next row X+1 to X+4 are inked and X is blank; on the third row X+2 is
    // inked and X+4 is blank; the row above is blank.
    const int X = 100 + 40 - 5;
    QCOMPARE(img.pixelColor(X, row), ink);
    QCOMPARE(img.pixelColor(X + 5, row), ink);
    QCOMPARE(img.pixelColor(X + 1, row + 1), ink);
    QCOMPARE(img.pixelColor(X + 4, row + 1), ink);
    QCOMPARE(img.pixelColor(X, row + 1), QColor(Qt::white));
    QCOMPARE(img.pixelColor(X + 2, row + 2), ink);
    QCOMPARE(img.pixelColor(X + 4, row + 2), QColor(Qt::white));
    QCOMPARE(img.pixelColor(X, row - 1), QColor(Qt::white));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            QCOMPARE(img.pixelColor(x, y), QColor(Qt::white));
}

// The tooltip follows the help tag text. Text that differs only in case keeps the current tip, and
// an empty text clears it.
void TestWindowShell::helpTagFollowsPointer()
{
    Window_Main* w = openWindow();
    w->TBCanvas1_HelpTagText(QStringLiteral("Start Here"));
    QCOMPARE(w->TBCanvas1->toolTip(), QStringLiteral("Start Here"));
    w->TBCanvas1_HelpTagText(QStringLiteral("START HERE")); // same but for case: kept
    QCOMPARE(w->TBCanvas1->toolTip(), QStringLiteral("Start Here"));
    w->TBCanvas1_HelpTagText(QString());
    QCOMPARE(w->TBCanvas1->toolTip(), QString());
}

void TestWindowShell::displayTypeRelaysWindow_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden") << false;
    QTest::newRow("shown") << true;
}

// With type 0 the content is 55 + 22 + 335 + 22 = 434 high, and the minimum is 379 + 55. Switching
// to type 6 shifts the header band, the page panel and the version label by h6 - 55 while the page
// height stays 335.
void TestWindowShell::displayTypeRelaysWindow()
{
    QFETCH(bool, shown);
    Window_Main* w = openWindow();
    if (shown) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    QCOMPARE(w->contentHeight(), 434);
    QCOMPARE(w->contentMinimumHeight(), 434);
    const int h6 = widgets::TBCanvas::heightForDisplayType(6);

    w->TBCanvas1->setDisplayType(6);
    // The layout checks follow only after pending events have been handled.
    QCoreApplication::processEvents();
    QCOMPARE(w->TBCanvas1->height(), h6);
    QCOMPARE(w->contentHeight(), 434 + (h6 - 55));
    QCOMPARE(w->contentMinimumHeight(), 379 + h6);
    QCOMPARE(w->Rectangle_Header->y(), h6);
    QCOMPARE(widgets::windowPos(w->Label_Header).y(), h6); // moves with its band
    QCOMPARE(w->PagePanel_Main->y(), h6 + 22);
    QCOMPARE(w->PagePanel_Main->height(), 335);
    QCOMPARE(w->Label_Version->y(), w->contentHeight() - 20); // still 20 above the bottom

    // The bottom edge follows the window again.
    if (shown) {
        // The window is 40 px taller, so the page grows from 335 to 375. QTRY polls because a
        // shown window's resize arrives later.
        w->resize(w->width(), w->height() + 40);
        QTRY_COMPARE(w->PagePanel_Main->height(), 375);
    }

    // The same type again changes nothing; back to type 0 restores the first layout.
    const int before = w->contentHeight();
    w->TBCanvas1->setDisplayType(6);
    QCOMPARE(w->contentHeight(), before);
    w->TBCanvas1->setDisplayType(0);
    QCoreApplication::processEvents();
    QCOMPARE(w->contentMinimumHeight(), 434);
    QCOMPARE(w->Rectangle_Header->y(), 55);
    QCOMPARE(w->contentHeight(), 55 + 22 + w->PagePanel_Main->height() + 22);
}

// Entering page 1 copies the location caption and the folder combo's edit text into the results
// labels. Leaving the page or staying away copies nothing.
void TestWindowShell::resultsPageTakesLocation()
{
    Window_Main* w = openWindow();
    w->Label_FolderKavoServer->setText(QStringLiteral("Folder:"));
    w->ComboBox_FolderKavoServer->setEditText(QStringLiteral("/mnt/share"));
    w->TBCanvas1->push(1, false);
    QCOMPARE(w->Label32->text(), QStringLiteral("Folder:"));
    QCOMPARE(w->Label_TestLocation->text(), QStringLiteral("/mnt/share"));
    // Leaving page 1 changes nothing; coming back copies again.
    w->ComboBox_FolderKavoServer->setEditText(QStringLiteral("/mnt/other"));
    w->TBCanvas1->push(0, false);
    QCOMPARE(w->Label_TestLocation->text(), QStringLiteral("/mnt/share"));
    w->TBCanvas1->push(1, false);
    QCOMPARE(w->Label_TestLocation->text(), QStringLiteral("/mnt/other"));
}

// close waits while an email connection is counted. The single shot clears the count after 400 ms,
// and it can only fire while close keeps handling events. The checks require at least 380 ms of
// wall time but under 0.2 s of CPU time, which rules out a busy loop.
void TestWindowShell::closeWaitsForEmailsWithoutSpinning()
{
    Window_Main* w = openWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    Globals::gEmailConnections = 1;
    QTimer::singleShot(400, [] { Globals::gEmailConnections = 0; });
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = cpuSeconds();
    w->close();
    const double cpu = cpuSeconds() - cpu0;
    QVERIFY(clock.elapsed() >= 380);
    QVERIFY2(cpu < 0.2, qPrintable(QString::number(cpu)));
    QVERIFY(w->isHidden());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Fixes the assumed resolution at 96 DPI, so that font-based pixel sizes do not depend on the
    // display.
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    // In the child's network namespace only its one check runs.
    if (!qEnvironmentVariableIsEmpty(kNoNetworkChild)) {
        TestNoNetwork child;
        return QTest::qExec(&child, argc, argv);
    }
    TestWindowShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_shell.moc"
