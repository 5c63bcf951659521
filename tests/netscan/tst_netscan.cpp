// The network scan page. The host-list tests feed helper lines directly; the scan tests run the
// real Kavo_Helper2 inside the test's own network namespaces: the test process re-runs itself
// under `ip netns exec`, so the only interface it can choose is the namespace's veth.
#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "netscan/NetScanController.h"
#include "netscan/Shell_IPSearch.h"
#include "scanhelper/ScanNetwork.h"
#include "settings/PrefsTestSupport.h"
#include "settingsstore/Prefs.h"
#include "widgets/PagePanel.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

const char* const kNamespaceVar = "PELVANE_SCAN_NET";
const QString kAlpha = "02-50-76-00-00-0A";
const QString kBeta = "02-50-76-00-00-0B";
const QString kQuiet = "02-50-76-00-00-14";

// The network this process runs in, or empty when it runs outside one of its own.
QString ownNetwork()
{
    return qEnvironmentVariable(kNamespaceVar);
}

QStringList rowTexts(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + "/Brenmoor/Pelvane/Kavox_Settings.ini";
}

bool alive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

// Skips a test that scans when this process does not run inside its own test network.
#define REQUIRE_NETWORK()                                                                                    \
    do {                                                                                                     \
        if (ownNetwork().isEmpty())                                                                          \
            QSKIP(qPrintable("no test network: " + scannet::unavailable()));                                 \
    } while (false)

class TstNetScan : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Window_Main> m_w;
    QString m_bundleHelpers = QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers");
    QTemporaryDir m_noHelpers;

    void openWindow()
    {
        closeWindow();
        m_w = std::make_unique<Window_Main>();
        m_w->Open();
        m_w->show();
        m_w->PagePanel_Main->setValue(5);
        // The start-up work (command line, controls enabled) is done before the user's first press.
        QVERIFY(QTest::qWaitFor([&] { return !m_w->TimerMain->isRunning(); }, 60000));
    }
    void closeWindow()
    {
        if (!m_w)
            return;
        m_w->close();
        m_w.reset();
    }
    netscan::Controller& scan() { return m_w->netScan(); }
    QTreeWidget* list() { return m_w->Listbox_NetworkScan; }

    // Presses Scan and waits for the completed state (127 helpers and their probes take long on a
    // busy machine).
    bool scanAndWait(int timeoutMs = 240000)
    {
        m_w->PushButton_NetworkScan->click();
        QTest::qWait(0);
        return QTest::qWaitFor(
            [&] { return m_w->Label_NetworkScan->text().startsWith("Network Scanning Completed on "); },
            timeoutMs);
    }
    // A clicked Name or Notes cell, text typed into its editor and Return.
    void typeInto(int row, int column, const QString& text)
    {
        QTreeWidgetItem* item = list()->topLevelItem(row);
        QVERIFY(item);
        list()->scrollToItem(item);
        const QRect cell = list()->visualItemRect(item);
        const int x = list()->header()->sectionViewportPosition(column) + 5;
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
        QLineEdit* editor = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (editor = list()->viewport()->findChild<QLineEdit*>()) != nullptr; }, 60000));
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(0);
    }
    // Active Only checked and unchecked with the mouse: the list is built twice, all hosts shown.
    void rebuildByActiveOnly()
    {
        QCheckBox* box = m_w->CheckBox_ActiveOnly;
        QStyleOptionButton option;
        option.initFrom(box);
        const QPoint at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(box, Qt::LeftButton, {}, at);
        QVERIFY(!box->isChecked());
    }
    int rowOf(const QString& address) { return int(rowTexts(list(), 0).indexOf(address)); }
    void feed(const QString& lines)
    {
        list()->clear();
        scan().Shell_IPSearch_Result = lines;
        scan().CheckBox_ActiveOnly_Action();
    }

private slots:
    void initTestCase()
    {
        Globals::setMsgBoxSeam(
            [](const QString& m, const QString&) { qWarning("message: %s", qPrintable(m)); });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
        if (ownNetwork().isEmpty())
            return;
        // Only the namespace's own interfaces may be seen here: the scan must never reach a real one.
        QStringList names;
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
            names << i.name();
        names.sort();
        QCOMPARE(names, QStringList({ "lo", "scan0" }));
    }
    void init()
    {
        prefstest::resetRun();
        Globals::gNetworkID.clear();
        // Outside the test network no real helper can be started: the interface chosen there
        // would be one of the machine's own.
        netscan::setHelperFolder(ownNetwork().isEmpty() ? m_noHelpers.path() : m_bundleHelpers);
        // Only hangingHelperIsEnded is about the deadline; elsewhere a helper slowed down by a busy
        // machine must still report its hosts.
        netscan::helperDeadlineMs = 240000;
        openWindow();
    }
    void cleanup() { closeWindow(); }

    void pageAtOpen()
    {
        QCOMPARE(m_w->Label_NetworkScan->text(), QString());
        QCOMPARE(rowTexts(list(), 0), QStringList());
        QCOMPARE(list()->headerItem()->text(0), QString("IP Address"));
        QCOMPARE(list()->headerItem()->text(1), QString("Mac Address"));
        QCOMPARE(list()->headerItem()->text(2), QString("Original Name"));
        QCOMPARE(list()->headerItem()->text(3), QString("Name"));
        QCOMPARE(list()->headerItem()->text(4), QString("Notes"));
        QCOMPARE(m_w->PushButton_NetworkScan->text(), QString("Scan"));
    }

    void hostListFromLines()
    {
        Globals::ScanNotes.append({ "00-1b-63-0a-0b-0d", "", "stored note" });
        feed("192.168.1.100=big.local=00-1B-63-0A-0B-0E\n"
             "192.168.1.20=printer.local=00-1B-63-0A-0B-0C\n"
             "192.168.1.31==\n"
             "192.168.1.30=[Unknown Device]=00-1B-63-0A-0B-0D\n"
             "192.168.1.32=nas.local=\n"
             "192.168.1.2=a=b=c=d\n"
             "\n");
        QCOMPARE(rowTexts(list(), 0),
            QStringList({ "192.168.1.2", "192.168.1.20", "192.168.1.30", "192.168.1.32", "192.168.1.100" }));
        const int printer = rowOf("192.168.1.20");
        QTreeWidgetItem* row = list()->topLevelItem(printer);
        QCOMPARE(row->text(1), QString("00-1B-63-0A-0B-0C"));
        QCOMPARE(row->text(2), QString("printer.local"));
        QCOMPARE(row->text(3), QString("printer.local"));
        QCOMPARE(row->text(4), QString());
        QCOMPARE(list()->columnWidth(2), 0);
        // A stored row with an empty name: the reported name and the stored note.
        QTreeWidgetItem* unknown = list()->topLevelItem(rowOf("192.168.1.30"));
        QCOMPARE(unknown->text(3), QString("[Unknown Device]"));
        QCOMPARE(unknown->text(4), QString("stored note"));
        // Text after a third "=" is ignored.
        QCOMPARE(list()->topLevelItem(rowOf("192.168.1.2"))->text(1), QString("b"));

        m_w->CheckBox_ActiveOnly->setChecked(true);
        QCOMPARE(rowTexts(list(), 0),
            QStringList({ "192.168.1.2", "192.168.1.20", "192.168.1.30", "192.168.1.100" }));
    }

    void shading()
    {
        feed("10.0.0.1=a=m1\n10.0.0.2=b=m2\n10.0.0.3=c=m3\n");
        for (int row = 0; row < 3; ++row) {
            QImage image(20, 10, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            QCOMPARE(scan().Listbox_NetworkScan_CellBackgroundPaint(p, QRect(0, 0, 20, 10), row, 1), false);
            p.end();
            QCOMPARE(image.pixel(5, 5), row % 2 == 0 ? qRgb(234, 234, 234) : qRgb(255, 255, 255));
        }
    }

    void activeOnlyWithNothingCollected()
    {
        m_w->CheckBox_ActiveOnly->setChecked(true);
        QCOMPARE(list()->topLevelItemCount(), 0);
        QVERIFY(!list()->header()->isSortIndicatorShown());
    }

    // A note typed on a host with nothing stored for its MAC address stores the note alone; the
    // host keeps its reported name.
    void noteOnAHostWithNothingStored()
    {
        feed("10.0.0.5=printer.local=00-1B-63-0A-0B-0C\n");
        typeInto(0, 4, "second floor");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(
            Globals::ScanNotes, QList<Globals::ScanNoteRow>({ { "00-1B-63-0A-0B-0C", "", "second floor" } }));
        rebuildByActiveOnly();
        QCOMPARE(rowTexts(list(), 3), QStringList({ "printer.local" }));
        QCOMPARE(rowTexts(list(), 4), QStringList({ "second floor" }));
    }

    void editingNamesAndNotes()
    {
        feed("10.0.0.5=printer.local=00-1B-63-0A-0B-0C\n10.0.0.6=nas.local=\n10.0.0.7=printer.local=00-1b-63-"
             "0a-0b-0c\n");
        QCOMPARE(rowTexts(list(), 0), QStringList({ "10.0.0.5", "10.0.0.6", "10.0.0.7" }));
        // A host without MAC address opens no cell; address and MAC cells never open.
        QVERIFY(!scan().Listbox_NetworkScan_CellClick(1, 3, 0, 0));
        QVERIFY(!scan().Listbox_NetworkScan_CellClick(0, 0, 0, 0));
        QVERIFY(!scan().Listbox_NetworkScan_CellClick(0, 1, 0, 0));

        // Unchanged, or only the case changed: nothing stored.
        typeInto(0, 3, "PRINTER.local");
        QCOMPARE(Globals::ScanNotes.size(), 0);

        typeInto(0, 3, "Office | printer = 2");
        QCOMPARE(Globals::ScanNotes.size(), 1);
        QCOMPARE(Globals::ScanNotes[0][0], QString("00-1B-63-0A-0B-0C"));
        QCOMPARE(Globals::ScanNotes[0][1], QString("Office / printer = 2"));
        QCOMPARE(list()->topLevelItem(0)->text(3), QString("Office / printer = 2"));

        typeInto(0, 4, "toner|low = yes");
        QCOMPARE(Globals::ScanNotes.size(), 1);
        QCOMPARE(Globals::ScanNotes[0][2], QString("toner|low = yes"));
        // An edit changes its own cell; the other row of that MAC address shows the stored name and
        // note from the next build of the list on.
        QCOMPARE(rowTexts(list(), 3), QStringList({ "Office / printer = 2", "nas.local", "printer.local" }));
        QCOMPARE(rowTexts(list(), 4), QStringList({ "toner|low = yes", "", "" }));
        rebuildByActiveOnly();
        QCOMPARE(rowTexts(list(), 3),
            QStringList({ "Office / printer = 2", "nas.local", "Office / printer = 2" }));
        QCOMPARE(rowTexts(list(), 4), QStringList({ "toner|low = yes", "", "toner|low = yes" }));

        // The reported name typed back: an empty stored name, the notes stay.
        typeInto(2, 3, "Printer.Local");
        QCOMPARE(Globals::ScanNotes.size(), 1);
        QCOMPARE(Globals::ScanNotes[0][1], QString());
        QCOMPARE(Globals::ScanNotes[0][2], QString("toner|low = yes"));
        QCOMPARE(rowTexts(list(), 3), QStringList({ "Office / printer = 2", "nas.local", "Printer.Local" }));
        rebuildByActiveOnly();
        QCOMPARE(rowTexts(list(), 3), QStringList({ "printer.local", "nas.local", "printer.local" }));
        QCOMPARE(rowTexts(list(), 4), QStringList({ "toner|low = yes", "", "toner|low = yes" }));

        // Saved and read back whole.
        typeInto(0, 3, "Office = printer");
        closeWindow();
        QCOMPARE(Globals::ScanNotes.size(), 1);
        Globals::ScanNotes.clear();
        openWindow();
        QCOMPARE(Globals::ScanNotes.size(), 1);
        QCOMPARE(Globals::ScanNotes[0][1], QString("Office = printer"));
        QCOMPARE(Globals::ScanNotes[0][2], QString("toner|low = yes"));
    }

    void missingHelperCompletesAtFirstTick()
    {
        QTemporaryDir empty;
        netscan::setHelperFolder(empty.path());
        Globals::gNetworkID = "192.0.2";
        int ticks = 0;
        connect(m_w->Timer_Shell_NetworkScan, &widgets::Timer::action, this, [&] { ++ticks; });
        QVERIFY(scanAndWait());
        QCOMPARE(ticks, 1);
        QCOMPARE(list()->topLevelItemCount(), 0);
        QCOMPARE(m_w->PushButton_NetworkScan->text(), QString("Refresh"));
        QVERIFY(m_w->ProgressBar_NetworkScan->isHidden());
        QVERIFY(m_w->Label_NetworkScan->text().startsWith("Network Scanning Completed on "));
        QCOMPARE(m_w->Label_NetworkScan->width(), 425);
        QVERIFY(!m_w->Timer_Shell_NetworkScan->isRunning());
    }

    // Each helper is started with an argument list (never a command line): its network and first
    // address, two addresses, the empty-name rule off and the initial wait of 1000 ms.
    void helpersStartWithTheirArguments()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("Kavo_Helper2"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One write per helper, so lines of helpers running at once do not mix.
        f.write("#!/bin/sh\nprintf '%s|%s|%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" \"$3\" \"$4\" >>\"$0.args\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        netscan::setHelperFolder(dir.path());
        Globals::gNetworkID = "192.0.2";
        QVERIFY(scanAndWait());
        QFile args(dir.filePath("Kavo_Helper2.args"));
        QVERIFY(args.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 127);
        QVERIFY(lines.contains("4|192.0.2.1|2|False|1000"));
        static const QRegularExpression form("^4\\|192\\.0\\.2\\.\\d+\\|2\\|False\\|1000$");
        for (const QString& line : lines)
            QVERIFY2(form.match(line).hasMatch(), qPrintable(line));
    }

    void scanListsTestHosts()
    {
        REQUIRE_NETWORK();
        // The only interface there is: the namespace's veth.
        QCOMPARE(m_w->Vq_Dropdown_MAC->Count(), 1);
        QCOMPARE(m_w->Label_IPv4Address->text(), QString("192.0.2.1"));
        QCOMPARE(Globals::gNetworkID, QString("192.0.2"));

        m_w->PushButton_NetworkScan->click();
        QVERIFY(!m_w->PushButton_NetworkScan->isEnabled());
        QCOMPARE(m_w->Label_NetworkScan->text(), QString("Scanning Network..."));
        QCOMPARE(m_w->Label_NetworkScan->width(), 135);
        QVERIFY(!m_w->ProgressBar_NetworkScan->isHidden());
        QVERIFY(QTest::qWaitFor([&] { return m_w->PushButton_NetworkScan->isEnabled(); }, 240000));
        QVERIFY(m_w->Label_NetworkScan->text().startsWith("Network Scanning Completed on "));

        QCOMPARE(
            rowTexts(list(), 0), QStringList({ "192.0.2.10", "192.0.2.11", "192.0.2.20", "192.0.2.31" }));
        QCOMPARE(rowTexts(list(), 1), QStringList({ kAlpha, kBeta, kQuiet, "" }));
        QCOMPARE(rowTexts(list(), 3),
            QStringList(
                { "alpha.pelvane.test", "beta.pelvane.test", "[Unknown Device]", "gamma.pelvane.test" }));
        // Up to 127 shown while starting, then 2 per collected helper.
        QVERIFY(m_w->ProgressBar_NetworkScan->value() >= 254);
        QVERIFY(m_w->ProgressBar_NetworkScan->isHidden());
        QCOMPARE(m_w->PushButton_NetworkScan->text(), QString("Refresh"));
        // Every probed address reported once: 1 to 254.
        QCOMPARE(scan().Shell_IPSearch_Result.count('\n'), 254);

        m_w->CheckBox_ActiveOnly->setChecked(true);
        QCOMPARE(rowTexts(list(), 0), QStringList({ "192.0.2.10", "192.0.2.11", "192.0.2.20" }));
    }

    void noteFollowsTheHost()
    {
        REQUIRE_NETWORK();
        QVERIFY(scanAndWait());
        typeInto(rowOf("192.0.2.10"), 3, "Office printer");
        QVERIFY(!QTest::currentTestFailed());
        typeInto(rowOf("192.0.2.10"), 4, "second floor");
        QVERIFY(!QTest::currentTestFailed());
        closeWindow();
        Globals::ScanNotes.clear();
        QVERIFY2(QFile(settingsPath()).exists(), qPrintable(Globals::prefsFile));

        // A restart, and the host has a new address.
        QString error;
        QVERIFY2(scannet::run({ "move", ownNetwork(), "h10", "192.0.2.40" }, &error), qPrintable(error));
        openWindow();
        QVERIFY(scanAndWait());
        QVERIFY2(scannet::run({ "move", ownNetwork(), "h10", "192.0.2.10" }, &error), qPrintable(error));
        // The old address still has its name, but no device answers there.
        QCOMPARE(list()->topLevelItem(rowOf("192.0.2.10"))->text(1), QString());
        const int row = rowOf("192.0.2.40");
        QVERIFY(row >= 0);
        QCOMPARE(list()->topLevelItem(row)->text(1), kAlpha);
        QCOMPARE(list()->topLevelItem(row)->text(3), QString("Office printer"));
        QCOMPARE(list()->topLevelItem(row)->text(4), QString("second floor"));
    }

    // A router answering on two addresses: two rows with one MAC address. An edit changes the
    // edited row's cell and that cell's stored value only; the other row shows them at the next
    // build.
    void twoHostsOfOneMac()
    {
        REQUIRE_NETWORK();
        QString error;
        QVERIFY2(scannet::run({ "alias", ownNetwork(), "h11", "192.0.2.12" }, &error), qPrintable(error));
        const auto unalias = qScopeGuard([] {
            scannet::run({ "unalias", ownNetwork(), "h11", "192.0.2.12" });
        });
        QVERIFY(scanAndWait());
        const auto texts = [&](const QString& address) {
            QTreeWidgetItem* row = list()->topLevelItem(rowOf(address));
            return row ? QStringList({ row->text(1), row->text(3), row->text(4) }) : QStringList();
        };
        QCOMPARE(texts("192.0.2.11"), QStringList({ kBeta, "beta.pelvane.test", "" }));
        QCOMPARE(texts("192.0.2.12"), QStringList({ kBeta, "[Unknown Device]", "" }));

        typeInto(rowOf("192.0.2.11"), 3, "Router");
        QVERIFY(!QTest::currentTestFailed());
        typeInto(rowOf("192.0.2.11"), 4, "two addresses");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(Globals::ScanNotes, QList<Globals::ScanNoteRow>({ { kBeta, "Router", "two addresses" } }));
        QCOMPARE(texts("192.0.2.11"), QStringList({ kBeta, "Router", "two addresses" }));
        QCOMPARE(texts("192.0.2.12"), QStringList({ kBeta, "[Unknown Device]", "" }));

        rebuildByActiveOnly();
        QCOMPARE(texts("192.0.2.11"), QStringList({ kBeta, "Router", "two addresses" }));
        QCOMPARE(texts("192.0.2.12"), QStringList({ kBeta, "Router", "two addresses" }));

        // Notes typed on one row, then a name on the other: each edit stores its own cell and
        // keeps what the other row stored.
        typeInto(rowOf("192.0.2.12"), 4, "uplink");
        QVERIFY(!QTest::currentTestFailed());
        typeInto(rowOf("192.0.2.11"), 3, "Gateway");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(Globals::ScanNotes, QList<Globals::ScanNoteRow>({ { kBeta, "Gateway", "uplink" } }));
        QCOMPARE(texts("192.0.2.11"), QStringList({ kBeta, "Gateway", "two addresses" }));
        QCOMPARE(texts("192.0.2.12"), QStringList({ kBeta, "Router", "uplink" }));
        // A name on the second row, then the reported name typed back on the first.
        typeInto(rowOf("192.0.2.12"), 3, "Spare");
        QVERIFY(!QTest::currentTestFailed());
        typeInto(rowOf("192.0.2.11"), 3, "beta.pelvane.test");
        QVERIFY(!QTest::currentTestFailed());
        typeInto(rowOf("192.0.2.12"), 4, "uplink 2");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(Globals::ScanNotes, QList<Globals::ScanNoteRow>({ { kBeta, "", "uplink 2" } }));

        // Refresh, and a restart: both rows show what was stored.
        QVERIFY(scanAndWait());
        QCOMPARE(texts("192.0.2.11"), QStringList({ kBeta, "beta.pelvane.test", "uplink 2" }));
        QCOMPARE(texts("192.0.2.12"), QStringList({ kBeta, "[Unknown Device]", "uplink 2" }));
        typeInto(rowOf("192.0.2.11"), 4, "two ports");
        QVERIFY(!QTest::currentTestFailed());
        typeInto(rowOf("192.0.2.12"), 3, "Router");
        QVERIFY(!QTest::currentTestFailed());
        closeWindow();
        Globals::ScanNotes.clear();
        openWindow();
        QCOMPARE(Globals::ScanNotes, QList<Globals::ScanNoteRow>({ { kBeta, "Router", "two ports" } }));
        QVERIFY(scanAndWait());
        QCOMPARE(texts("192.0.2.11"), QStringList({ kBeta, "Router", "two ports" }));
        QCOMPARE(texts("192.0.2.12"), QStringList({ kBeta, "Router", "two ports" }));
    }

    // Points the scan at a Kavo_Helper2 in folder that sleeps and never prints.
    static bool useHelperThatNeverEnds(const QString& folder)
    {
        QFile f(folder + "/Kavo_Helper2");
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("#!/bin/sh\nexec sleep 600\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        netscan::setHelperFolder(folder);
        return true;
    }

    void hangingHelperIsEnded()
    {
        REQUIRE_NETWORK();
        QTemporaryDir dir;
        QVERIFY(useHelperThatNeverEnds(dir.path()));
        netscan::helperDeadlineMs = 2000;

        m_w->PushButton_NetworkScan->click();
        QVERIFY(QTest::qWaitFor([&] { return m_w->Timer_Shell_NetworkScan->isRunning(); }, 60000));
        // Bounded from the last helper's own start, which the collector's clock counts from: the
        // scan then ends within the 2 s deadline and a collector pass or two, where the 25 s default
        // could not end it before 25 s; 20 s lies between with room for a busy machine.
        QVERIFY(scan().nShell_IPSearch.size() == 127 && scan().nShell_IPSearch.last());
        const qint64 lastStartedAgo = scan().nShell_IPSearch.last()->runningMs();
        QElapsedTimer sinceSeen;
        sinceSeen.start();
        QList<qint64> pids;
        for (const auto& shell : scan().nShell_IPSearch)
            pids << (shell ? shell->processId() : 0);
        QVERIFY(std::all_of(pids.begin(), pids.end(), alive));
        QVERIFY(QTest::qWaitFor([&] { return m_w->PushButton_NetworkScan->isEnabled(); }, 120000));
        const qint64 ran = lastStartedAgo + sinceSeen.elapsed();
        QVERIFY2(ran < 20000,
            qPrintable(QStringLiteral("the scan ended %1 ms after its last helper started").arg(ran)));
        QVERIFY(m_w->Label_NetworkScan->text().startsWith("Network Scanning Completed on "));
        QVERIFY(std::none_of(pids.begin(), pids.end(), alive));
    }

    void closingEndsRunningHelpers()
    {
        REQUIRE_NETWORK();
        QTemporaryDir dir;
        QVERIFY(useHelperThatNeverEnds(dir.path()));

        m_w->PushButton_NetworkScan->click();
        QVERIFY(QTest::qWaitFor([&] { return scan().nShell_IPSearch.size() >= 5; }, 60000));
        QList<qint64> pids;
        for (const auto& shell : scan().nShell_IPSearch)
            pids << (shell ? shell->processId() : 0);
        QVERIFY(std::all_of(pids.begin(), pids.end(), alive));
        closeWindow();
        QVERIFY(std::none_of(pids.begin(), pids.end(), alive));
    }
};

int main(int argc, char** argv)
{
    // A function holds up to two full scans, each bounded above by its own wait.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");
    // Outside a test network of its own, make one and run this same test inside it.
    if (qEnvironmentVariableIsEmpty(kNamespaceVar) && scannet::unavailable().isEmpty()) {
        QCoreApplication app(argc, argv);
        const QString name = scannet::uniqueName("w");
        QString error;
        if (!scannet::up(name, &error)) {
            qCritical("cannot make the test network: %s", qPrintable(error));
            scannet::down(name);
            return 1;
        }
        QProcess inside;
        inside.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kNamespaceVar, name);
        inside.setProcessEnvironment(env);
        inside.start("ip",
            QStringList {
                "netns", "exec", scannet::scanNamespace(name), QCoreApplication::applicationFilePath() }
                + app.arguments().mid(1));
        // Bounded only below the test's own time limit, so the network is still taken down.
        const bool ended = inside.waitForFinished(1700000);
        if (!ended) {
            inside.kill();
            inside.waitForFinished();
        }
        scannet::down(name);
        return ended && inside.exitStatus() == QProcess::NormalExit ? inside.exitCode() : 1;
    }
    QApplication app(argc, argv);
    TstNetScan test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_netscan.moc"
