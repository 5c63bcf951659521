// The start-up action on the live main window: test set-up options reach the setup page's controls
// through their handlers, the action runs once after the open sequence, bad options leave a debug
// line (never an e-mail password), and an automatic start runs a real test with the window shown.
#include "app/App.h"
#include "app/Globals.h"
#include "cmdline/CommandLineController.h"
#include "cmdline/StartupAction.h"
#include "core/InterfaceSettingsRecord.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "testrun/TestRun.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kMac0 = QStringLiteral("02:00:00:00:00:B2");
const QString kMac1 = QStringLiteral("02:00:00:00:00:A1");
} // namespace

class TstStartupAction : public QObject {
    Q_OBJECT

    QTemporaryDir m_prefs;
    std::unique_ptr<Window_Main> m_w;

    Window_Main* openWindow()
    {
        m_w.reset();
        Globals::gAllOpen = false;
        Globals::gCritical = false;
        Globals::SharedSettings = core::InterfaceSettingsRecord::sharedStartValue();
        Globals::gSharedSettings = true;
        m_w = std::make_unique<Window_Main>();
        m_w->Open();
        return m_w.get();
    }

    // A fresh window with the arguments applied as the start-up does it, without starting a test.
    Window_Main* started(const QStringList& args)
    {
        Window_Main* w = openWindow();
        w->commandLine().runStartupAction(args, false, false);
        return w;
    }

    QString debugLog() const
    {
        QFile f(m_prefs.filePath("Kavox_Debug.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefs.isValid());
        Globals::prefsFolder = m_prefs.path();
        Globals::prefsFile = m_prefs.filePath("Kavox_Settings.ini");
        Globals::setMsgBoxSeam([](const QString&, const QString&) {});
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMac0, "192.168.7.20" },
                { "eth1", kMac1, "10.1.2.3" } };
        });
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    }

    void cleanup()
    {
        App::CommandArgs.clear();
        App::AutoStart = false;
        Globals::gSilent = false;
        m_w.reset();
    }

    void packetSizeSliders_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<quint64>("low");
        QTest::addColumn<quint64>("high");
        QTest::newRow("min above max")
            << QStringList { "min-30", "MAX-20" } << 20 << 20 << quint64(200000) << quint64(200000);
        QTest::newRow("min 0 then max")
            << QStringList { "MIN-0", "MAX-30" } << 30 << 30 << quint64(3000000) << quint64(3000000);
        QTest::newRow("max then higher min")
            << QStringList { "MAX-20", "MIN-30" } << 30 << 30 << quint64(3000000) << quint64(3000000);
        QTest::newRow("fractions cut")
            << QStringList { "MIN-5.9", "MAX-63.9" } << 5 << 63 << quint64(5000) << quint64(9000000000);
        QTest::newRow("later wins") << QStringList { "MIN-5", "MIN-9" } << 9 << 28 << quint64(9000)
                                    << quint64(1000000);
    }
    void packetSizeSliders()
    {
        QFETCH(QStringList, args);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(quint64, low);
        QFETCH(quint64, high);
        Window_Main* w = started(args);
        QCOMPARE(w->ScrollBar_Min->value(), min);
        QCOMPARE(w->ScrollBar_Max->value(), max);
        QVERIFY(w->CheckBox_VaryPacketSize->isChecked());
        QCOMPARE(Globals::gPacketSizeL, low);
        QCOMPARE(Globals::gPacketSizeH, high);
    }

    void sliderOutOfRangeChangesNothing()
    {
        Window_Main* w = started({ "MIN-64", "MAX--1" });
        QCOMPARE(w->ScrollBar_Min->value(), 28);
        QCOMPARE(w->ScrollBar_Max->value(), 28);
        QVERIFY(!w->CheckBox_VaryPacketSize->isChecked()); // not even the vary box
        QVERIFY(debugLog().contains("\tCommand line option skipped - value out of range: MIN-64\n"));
        QVERIFY(debugLog().contains("\tCommand line option skipped - value out of range: MAX--1\n"));
    }

    void minZeroIsATimedTest()
    {
        Window_Main* w = started({ "MIN-0", "SECONDS-3599" });
        QCOMPARE(w->ScrollBar_Max->value(), 0);
        QVERIFY(!w->TextField_Seconds->isHidden());
        QCOMPARE(w->TextField_Seconds->text(), QString("3599"));
        QCOMPARE(Globals::gSeconds, 3599);
    }

    void folderTestAndNumbers()
    {
        Window_Main* w = openWindow();
        w->CheckBox_KavoServer->setChecked(true); // the stored settings said: server test
        const QString folder = m_prefs.filePath("target-1");
        w->commandLine().runStartupAction(
            { "FOLDER-" + folder, "TESTW-False", "PACKETS-2.5", "NOTE-true" }, false, false);
        QVERIFY(!w->CheckBox_KavoServer->isChecked());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), folder);
        QCOMPARE(w->Label_FolderKavoServer->text(), QString("Folder:"));
        QVERIFY(w->CheckBox_TestWrite->isChecked()); // a folder test always writes
        QVERIFY(Globals::gTestWrite);
        QCOMPARE(w->TextField_Packets->text(), QString("2.5"));
        QCOMPARE(Globals::gPackets, 2);
        QCOMPARE(w->TextField_LogNotes->text(), QString("TRUE"));

        // Out of range: nothing changes. A bare NOTE empties the note.
        w->commandLine().runStartupAction(
            { "PACKETS-1001", "SECONDS-3600", "PACKETS-0", "NOTE" }, false, false);
        QCOMPARE(w->TextField_Packets->text(), QString("2.5"));
        QCOMPARE(w->TextField_Seconds->text(), QString::number(Globals::gSeconds));
        QVERIFY(w->TextField_LogNotes->text().isEmpty());
    }

    void serverTestKeepsWriteChoice()
    {
        Window_Main* w = openWindow();
        w->TextField_PortTCP->setText("4456");
        w->commandLine().runStartupAction({ "SERVER-127.0.0.1", "testw-false", "TESTR-yes" }, false, false);
        QVERIFY(w->CheckBox_KavoServer->isChecked());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString("127.0.0.1"));
        QCOMPARE(w->TextField_PortTCP->text(), QString("4456")); // SERVER leaves the port alone
        QVERIFY(!w->CheckBox_TestWrite->isChecked());
        QVERIFY(!w->CheckBox_TestRead->isChecked());
        QVERIFY(!Globals::gTestWrite);
        QVERIFY(!Globals::gTestRead);
        w->commandLine().runStartupAction(
            { "TCPPORT-5001", "UDPPORT-9", "FOLDER-/srv/x", "SERVER-::1" }, false, false);
        QCOMPARE(w->TextField_PortTCP->text(), QString("5001"));
        QVERIFY(w->CheckBox_KavoServer->isChecked());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString("::1"));
    }

    void macChoosesTheInterface()
    {
        Window_Main* w = openWindow();
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 0);
        w->commandLine().runStartupAction({ "mac-" + kMac1.toLower() }, false, false);
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 1);
        QCOMPARE(w->Label_IPv4Address->text(), QString("10.1.2.3"));
        QCOMPARE(Globals::gNetworkInterface, 1);
        w->commandLine().runStartupAction({ "MAC-02:00:00:00:00:FF" }, false, false);
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 1);
        QVERIFY(debugLog().contains("no network interface shows it: MAC-02:00:00:00:00:FF\n"));
    }

    void badOptionsAreLoggedWithoutSecrets()
    {
        Window_Main* w = started(
            { "SMTP3-hunter2pw", "smtp3-other2pw", "CALCAS-2", "bogus-1", "SILENT-TRUE", "PACKETS-7" });
        const QString log = debugLog();
        QVERIFY(!log.contains("hunter2pw"));
        QVERIFY(!log.contains("other2pw"));
        QCOMPARE(log.count("not applied at start-up: SMTP3-********\n"), 2);
        QVERIFY(log.contains("not applied at start-up: CALCAS\n"));
        QVERIFY(log.contains("unknown key: BOGUS\n"));
        QVERIFY(!log.contains("SILENT"));
        QCOMPARE(w->TextField_Packets->text(), QString("7")); // the rest still applies
    }

    void timerRunsTheActionOnceAfterOpening()
    {
        Window_Main* w = openWindow();
        w->TextField_Packets->setEnabled(false);
        w->Label_Help->hide();
        App::CommandArgs = { "NOTE-first" };
        Globals::gAllOpen = false;
        w->commandLine().TimerMain_Action();
        QVERIFY(w->TextField_LogNotes->text().isEmpty());
        QVERIFY(w->TimerMain->isRunning());

        Globals::gAllOpen = true;
        QTRY_VERIFY(!w->TimerMain->isRunning()); // the timer itself fires the work
        QCOMPARE(w->TextField_LogNotes->text(), QString("first"));
        QVERIFY(w->TextField_Packets->isEnabled());
        QVERIFY(w->CheckBox_SharedSettings->isEnabled());
        QVERIFY(w->Label_Help->isVisibleTo(w));

        App::CommandArgs = { "NOTE-second" };
        w->commandLine().TimerMain_Action();
        QCOMPARE(w->TextField_LogNotes->text(), QString("first"));
        QVERIFY(w->PushButton_Start->text() == QLatin1String("Start Test")); // no start without a flag
    }

    void automaticStartRunsTheTestWithTheWindowShown()
    {
        QTemporaryDir target;
        Window_Main* w = openWindow();
        w->show();
        App::AutoStart = true;
        App::CommandArgs = { "SILENT-FALSE", "FOLDER-" + target.path(), "PACKETS-2", "MAX-20", "MIN-20" };
        Globals::gAllOpen = true;
        QTRY_COMPARE(w->PushButton_Start->text(), QString("Cancel"));
        QVERIFY(w->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(w->PushButton_Start->text(), QString("Start Test"), 30000);
        QCOMPARE(Globals::gStatus, QString("Finished..."));
        QCOMPARE(Globals::wPS.size(), 3);
        QCOMPARE(Globals::wPS[1], quint64(200000)); // MIN-20: 200 KB
        QCOMPARE(TestRun::exitCode(), 0);
    }

    void silentRunWithoutLocationEndsAsBadInput()
    {
        Window_Main* w = openWindow();
        TestRun::resetOutcome();
        Globals::gSilent = true;
        w->commandLine().runStartupAction({ "SILENT", "FOLDER-" }, true, false);
        QCOMPARE(TestRun::exitCode(), 2);
        QCOMPARE(w->PushButton_Start->text(), QString("Start Test"));
        TestRun::resetOutcome();
    }
};

QTEST_MAIN(TstStartupAction)
#include "tst_startup_action.moc"
