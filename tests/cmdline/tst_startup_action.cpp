// The start-up action on the live main window: test set-up options reach the setup page's controls
// through their handlers, the action runs once after the open sequence, bad options leave a debug
// line (never an e-mail password), and an automatic start runs a real test with the window shown.
#include "app/App.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "cmdline/CommandLineController.h"
#include "cmdline/StartupAction.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/Rc4Scramble.h"
#include "core/StartupArgs.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "settingspages/SettingsPagesController.h"
#include "settingsstore/Prefs.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include "settings/PrefsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {
// MAC of the first fake interface (eth0) that initTestCase's provider returns; it sits at index 0
// of the MAC dropdown.
const QString kMac0 = QStringLiteral("02:00:00:00:00:B2");
const QString kMac1 = QStringLiteral("02:00:00:00:00:A1");
} // namespace

// Drives CommandLineController's start-up action on a live Window_Main and checks each option
// through the controls and Globals it ends up changing, rather than through the parser alone.
class TstStartupAction : public QObject {
    Q_OBJECT

    QTemporaryDir m_prefs;
    // The window under test; cleanup resets it so no window carries into the next case.
    std::unique_ptr<Window_Main> m_w;

    // Hands m_w to prefstest::reopenWindow and returns the window to use, so later calls in one
    // case give a newly opened window read from the same temporary settings.
    Window_Main* openWindow() { return prefstest::reopenWindow(m_w); }

    // A fresh window with the arguments applied as the start-up does it, without starting a test.
    Window_Main* started(const QStringList& args)
    {
        Window_Main* w = openWindow();
        // Both flags are false here, as in most calls in this file; only the silent-run case
        // passes true first, and there the outcome becomes exit code 2.
        w->commandLine().runStartupAction(args, false, false);
        return w;
    }

    // Reads the whole debug log from the prefs folder on each call; a missing log gives an empty
    // string, so a contains() check fails instead of erroring.
    QString debugLog() const
    {
        QFile f(m_prefs.filePath("Kavox_Debug.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // Runs once, before any case: every later window reads and writes its settings and debug log
    // inside m_prefs.
    void initTestCase()
    {
        QVERIFY(m_prefs.isValid());
        Globals::prefsFolder = m_prefs.path();
        Globals::prefsFile = m_prefs.filePath("Kavox_Settings.ini");
        // Message boxes become a no-op, so a modal dialog raised by a bad option cannot stall the
        // run.
        Globals::setMsgBoxSeam([](const QString&, const QString&) {});
        // Two fixed interfaces replace the machine's real ones, so MAC indexes and the IPv4 label
        // are predictable.
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMac0, "192.168.7.20" },
                { "eth1", kMac1, "10.1.2.3" } };
        });
        // The helper folder is needed only by the automatic-start case, which runs a real test.
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    }

    // App and Globals values are process-wide; without clearing them, an AutoStart or silent flag
    // from one case would fire in the next window.
    void cleanup()
    {
        App::CommandArgs.clear();
        App::AutoStart = false;
        Globals::gSilent = false;
        m_w.reset();
    }

    // Each row gives options and the expected Min/Max slider values plus the byte sizes in
    // gPacketSizeL/H. From these rows the mapping reads: 5 → 5000, 9 → 9000, 20 → 200000, 28 →
    // 1000000, 30 → 3000000, 63 → 9000000000.
    void packetSizeSliders_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<quint64>("low");
        QTest::addColumn<quint64>("high");
        // MIN-30 then MAX-20 end with both at 20: the later max pulls min down with it. Lower-case
        // "min" shows keys match regardless of case.
        QTest::newRow("min above max")
            << QStringList { "min-30", "MAX-20" } << 20 << 20 << quint64(200000) << quint64(200000);
        // MIN-0 drops max to 0 too; the later MAX-30 then lifts both to 30.
        QTest::newRow("min 0 then max")
            << QStringList { "MIN-0", "MAX-30" } << 30 << 30 << quint64(3000000) << quint64(3000000);
        // The reverse order: a later MIN above max pushes max up to it.
        QTest::newRow("max then higher min")
            << QStringList { "MAX-20", "MIN-30" } << 30 << 30 << quint64(3000000) << quint64(3000000);
        // Fractions are cut, not rounded: 5.9 gives 5 and 63.9 gives 63.
        QTest::newRow("fractions cut")
            << QStringList { "MIN-5.9", "MAX-63.9" } << 5 << 63 << quint64(5000) << quint64(9000000000);
        // Only the last MIN counts; max stays at 28, the value a fresh window shows in these
        // cases.
        QTest::newRow("later wins") << QStringList { "MIN-5", "MIN-9" } << 9 << 28 << quint64(9000)
                                    << quint64(1000000);
    }
    // Besides the sliders, the vary-size box and both packet-size globals must move, which shows
    // the options go through the slider handlers.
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

    // 64 lies above the slider range and -1 below it; each is logged with a leading tab, and
    // neither slider nor the vary box is touched.
    void sliderOutOfRangeChangesNothing()
    {
        Window_Main* w = started({ "MIN-64", "MAX--1" });
        QCOMPARE(w->ScrollBar_Min->value(), 28);
        QCOMPARE(w->ScrollBar_Max->value(), 28);
        QVERIFY(!w->CheckBox_VaryPacketSize->isChecked()); // not even the vary box
        QVERIFY(debugLog().contains("\tCommand line option skipped - value out of range: MIN-64\n"));
        QVERIFY(debugLog().contains("\tCommand line option skipped - value out of range: MAX--1\n"));
    }

    // MIN-0 takes max to 0 as well and shows the seconds field; 3599 is accepted, while
    // SECONDS-3600 is refused in the next case.
    void minZeroIsATimedTest()
    {
        Window_Main* w = started({ "MIN-0", "SECONDS-3599" });
        QCOMPARE(w->ScrollBar_Max->value(), 0);
        QVERIFY(!w->TextField_Seconds->isHidden());
        QCOMPARE(w->TextField_Seconds->text(), QString("3599"));
        QCOMPARE(Globals::gSeconds, 3599);
    }

    // The window starts in server mode so that FOLDER visibly switches it back to a folder test.
    void folderTestAndNumbers()
    {
        Window_Main* w = openWindow();
        w->CheckBox_KavoServer->setChecked(true); // the stored settings said: server test
        const QString folder = m_prefs.filePath("target-1");
        w->commandLine().runStartupAction(
            { "FOLDER-" + folder, "TESTW-False", "PACKETS-2.5", "NOTE-true" }, false, false);
        // FOLDER clears the server box and relabels the combo, and write testing is forced on even
        // though TESTW-False came in the same call.
        QVERIFY(!w->CheckBox_KavoServer->isChecked());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), folder);
        QCOMPARE(w->Label_FolderKavoServer->text(), QString("Folder:"));
        QVERIFY(w->CheckBox_TestWrite->isChecked()); // a folder test always writes
        QVERIFY(Globals::gTestWrite);
        // The field keeps the text "2.5" while gPackets holds the cut value 2.
        QCOMPARE(w->TextField_Packets->text(), QString("2.5"));
        QCOMPARE(Globals::gPackets, 2);
        QCOMPARE(w->TextField_LogNotes->text(), QString("TRUE"));

        // Out of range: nothing changes. A bare NOTE empties the note.
        w->commandLine().runStartupAction(
            { "PACKETS-1001", "SECONDS-3600", "PACKETS-0", "NOTE" }, false, false);
        // PACKETS-1001 and PACKETS-0 are both refused, so the field keeps "2.5"; the seconds field
        // still agrees with gSeconds after the refused 3600.
        QCOMPARE(w->TextField_Packets->text(), QString("2.5"));
        QCOMPARE(w->TextField_Seconds->text(), QString::number(Globals::gSeconds));
        QVERIFY(w->TextField_LogNotes->text().isEmpty());
    }

    // In server mode the TESTW and TESTR values are kept, unlike the forced write of a folder
    // test.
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
        // When FOLDER and SERVER come in one call, the later key decides the mode; TCPPORT sets
        // the port field.
        w->commandLine().runStartupAction(
            { "TCPPORT-5001", "UDPPORT-9", "FOLDER-/srv/x", "SERVER-::1" }, false, false);
        QCOMPARE(w->TextField_PortTCP->text(), QString("5001"));
        QVERIFY(w->CheckBox_KavoServer->isChecked());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString("::1"));
    }

    // The MAC is matched regardless of case; choosing an interface also updates the IPv4 label and
    // gNetworkInterface.
    void macChoosesTheInterface()
    {
        Window_Main* w = openWindow();
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 0);
        w->commandLine().runStartupAction({ "mac-" + kMac1.toLower() }, false, false);
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 1);
        QCOMPARE(w->Label_IPv4Address->text(), QString("10.1.2.3"));
        QCOMPARE(Globals::gNetworkInterface, 1);
        // An unknown MAC leaves the earlier choice in place and only adds a debug line.
        w->commandLine().runStartupAction({ "MAC-02:00:00:00:00:FF" }, false, false);
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 1);
        QVERIFY(debugLog().contains("no network interface shows it: MAC-02:00:00:00:00:FF\n"));
    }

    // Neither SMTP3 value nor even the key name may reach the log, and SMTP6 is logged without its
    // value; an unknown key is logged upper-cased, and SILENT is accepted silently.
    void badOptionsAreLoggedWithoutSecrets()
    {
        Window_Main* w = started({ "SMTP3-hunter2pw", "smtp3-other2pw", "CALCAS-9", "bogus-1", "SILENT-TRUE",
            "SMTP6-7", "CHUNK-0", "LOG-yes", "MULT-3-143", "PACKETS-7" });
        const QString log = debugLog();
        QVERIFY(!log.contains("hunter2pw"));
        QVERIFY(!log.contains("other2pw"));
        QVERIFY(!log.contains("SMTP3"));
        QVERIFY(log.contains("value out of range: CALCAS-9\n"));
        QVERIFY(log.contains("value out of range: SMTP6\n"));
        QVERIFY(log.contains("value out of range: CHUNK-0\n"));
        QVERIFY(log.contains("value out of range: LOG-yes\n"));
        QVERIFY(log.contains("delay out of range: MULT-3-143\n"));
        QVERIFY(log.contains("unknown key: BOGUS\n"));
        QVERIFY(!log.contains("SILENT"));
        // Bad options are skipped one by one: PACKETS-7 still applies, and MULT-3-143 still sets
        // its count of 3 though its delay is refused.
        QCOMPARE(w->TextField_Packets->text(), QString("7")); // the rest still applies
        QCOMPARE(w->Label_mTestsQty->text(), QString("3 Tests"));
        QVERIFY(!w->TextField_EmailPassword->text().isEmpty());
    }

    // CALCAS-2.9 is cut to 2, and BIN-True, coming later, turns that caption into Kibps.
    // MULT-121-142 shows its count as "Until Stopped" and its delay as "24 Hours", and CHUNK-7.9
    // is cut to 7.
    void resultsAndAdvancedOptions()
    {
        Window_Main* w = started({ "CALCAS-2.9", "THPUT-MAX", "MULT-121-142", "BIN-True", "DEL-false",
            "SHOWDETAILS-TRUE", "SHOWCHART-yes", "CHUNK-7.9", "PACKETCREATE-0" });
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Selected(), 2);
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), QString("Kibps")); // binary mode came after
        QVERIFY(w->RadioButton_Maximum->isChecked());
        QCOMPARE(w->Label_mTestsQty->text(), QString("Until Stopped"));
        QCOMPARE(w->Label_mTestsDelay->text(), QString("24 Hours"));
        QVERIFY(w->ScrollBar_mTestsDelay->isEnabled());
        QVERIFY(w->CheckBox_BinaryMode->isChecked());
        QCOMPARE(Globals::gPacketMemorySize, qint64(1048576));
        QVERIFY(!w->CheckBox_DeleteFile->isChecked());
        QVERIFY(!Globals::gDeleteFile);
        QVERIFY(w->CheckBox_PrintDetails->isChecked());
        QVERIFY(!w->CheckBox_PrintChart->isChecked());
        QCOMPARE(w->ScrollBar_ChunkSize->value(), 7);
        QCOMPARE(w->Vq_Dropdown_PacketCreation->Selected(), 0);

        // A new window without BIN shows the plain Kbps caption. THPUT-2 picks the minimum radio,
        // and MULT-0-30 turns repeats off yet still sets the disabled delay bar to 30.
        w = started({ "CALCAS-2.9", "THPUT-2", "MULT-0-30", "PACKETCREATE--1" });
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), QString("Kbps"));
        QVERIFY(w->RadioButton_Minimum->isChecked());
        QCOMPARE(w->Label_mTestsQty->text(), QString("Off"));
        QCOMPARE(w->ScrollBar_mTestsDelay->value(), 30); // set while disabled
        // PACKETCREATE--1 is taken as index -1, which leaves the dropdown with an empty caption.
        QCOMPARE(w->Vq_Dropdown_PacketCreation->Selected(), -1);
        QVERIFY(w->Vq_Dropdown_PacketCreation->Caption().isEmpty());
        // On the same window THPUT-avg picks average, PACKETCREATE-2 is refused, and MULT-5 with
        // no delay sets 5 tests, keeps delay 30 and is not logged.
        w->commandLine().runStartupAction({ "THPUT-avg", "PACKETCREATE-2", "MULT-5" }, false, false);
        QVERIFY(w->RadioButton_Average->isChecked());
        QCOMPARE(w->Vq_Dropdown_PacketCreation->Selected(), -1);
        QCOMPARE(w->Label_mTestsQty->text(), QString("5 Tests"));
        QCOMPARE(w->ScrollBar_mTestsDelay->value(), 30);
        QVERIFY(!debugLog().contains("MULT-5"));
    }

    // Only the last LOG value counts, and "all" checks the all-three box, which a false LOG
    // disables but never unchecks.
    void logOptions()
    {
        QTemporaryDir logs;
        Window_Main* w = openWindow();
        w->CheckBox_LogAllThree->setChecked(true);
        w->commandLine().runStartupAction({ "LOG-TRUE", "LOG-false" }, false, false);
        QVERIFY(!w->CheckBox_LogResults->isChecked());
        QVERIFY(!w->CheckBox_LogAllThree->isEnabled());
        QVERIFY(w->CheckBox_LogAllThree->isChecked()); // kept
        w->CheckBox_LogAllThree->setChecked(false);
        // LOG-true turns results logging on without checking the all-three box.
        w->commandLine().runStartupAction({ "LOG-true" }, false, false);
        QVERIFY(w->CheckBox_LogResults->isChecked());
        QVERIFY(!w->CheckBox_LogAllThree->isChecked());
        // "log-all" after LOG-False in one call ends with logging on and all three checked.
        w->commandLine().runStartupAction({ "LOG-False", "log-all" }, false, false);
        QVERIFY(w->CheckBox_LogResults->isChecked());
        QVERIFY(w->CheckBox_LogAllThree->isChecked());

        const QString folder = logs.filePath("a-b");
        QVERIFY(QDir().mkpath(folder));
        // An existing folder moves the field, Globals::LogFolder and the log file, which is named
        // Kavox_Log.csv inside it.
        w->commandLine().runStartupAction({ "LOGLOC-" + folder }, false, false);
        QCOMPARE(w->TextField_LogFolder->text(), folder);
        QCOMPARE(Globals::LogFolder, folder);
        QCOMPARE(Globals::LogFile, folder + "/Kavox_Log.csv");

        // A folder that is missing, or a file: neither the field nor the log moves.
        QFile plain(logs.filePath("file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A missing folder, a regular file and a relative path are each refused with the same
        // debug line, and the earlier folder stays.
        for (const QString& bad : { logs.filePath("missing"), logs.filePath("file"), QString("relative") }) {
            w->commandLine().runStartupAction({ "LOGLOC-" + bad }, false, false);
            QCOMPARE(w->TextField_LogFolder->text(), folder);
            QCOMPARE(Globals::LogFolder, folder);
            QVERIFY(debugLog().contains("the log folder cannot be written: LOGLOC-" + bad + "\n"));
        }
    }

    // Enabled and manual at the start, so each option's change can be seen on its own control.
    void emailOptions()
    {
        Window_Main* w = openWindow();
        w->CheckBox_EmailEnable->setChecked(true);
        w->RadioButton_EmailManual->setChecked(true);
        w->commandLine().runStartupAction(
            { "EMAIL-12.7", "SMTP6-4", "SMTP1-smtp-1.example.org", "SMTP8-", "SMTP7-abc", "SMTP2-true",
                "SMTP5-a@x.org,b@x.org", "SMTP4-me@x.org" },
            false, false);
        // EMAIL-12.7 switches to "below" mode with threshold 12, cut like the other numbers, and
        // clears manual.
        QVERIFY(w->CheckBox_EmailEnable->isChecked());
        QVERIFY(w->RadioButton_EmailBelow->isChecked());
        QVERIFY(!w->RadioButton_EmailManual->isChecked());
        QCOMPARE(w->ScrollBar_EmailBelow->value(), 12);
        QVERIFY(w->ScrollBar_EmailBelow->isEnabled());
        QCOMPARE(w->Vq_Dropdown_EmailConnEncrypt->Caption(), QString("TLS - STARTTLS"));
        QCOMPARE(w->TextField_EmailSMTPserver->text(), QString("smtp-1.example.org"));
        QVERIFY(w->TextField_EmailSubject->text().isEmpty());
        // The port field takes "abc" as given; SMTP8 with nothing after the dash empties the
        // subject.
        QCOMPARE(w->TextField_EmailPort->text(), QString("abc"));
        QCOMPARE(w->TextField_EmailUserName->text(), QString("TRUE"));
        QCOMPARE(w->TextField_EmailTo->text(), QString("a@x.org,b@x.org"));
        QCOMPARE(w->TextField_EmailFrom->text(), QString("me@x.org"));

        // EMAIL-0 only disables e-mail: the mode and the threshold of 12 stay as they were.
        w->commandLine().runStartupAction({ "EMAIL-0", "SMTP6-5" }, false, false);
        QVERIFY(!w->CheckBox_EmailEnable->isChecked());
        QVERIFY(w->RadioButton_EmailBelow->isChecked()); // the mode stays
        QCOMPARE(w->ScrollBar_EmailBelow->value(), 12);
        QCOMPARE(w->Vq_Dropdown_EmailConnEncrypt->Selected(), 4);
        // Of EMAIL-56 and EMAIL-57 the later wins and leaves "always" chosen; a bare SMTP6- resets
        // the encryption to entry 0.
        w->commandLine().runStartupAction({ "EMAIL-56", "EMAIL-57", "SMTP6-" }, false, false);
        QVERIFY(w->CheckBox_EmailEnable->isChecked());
        QVERIFY(w->RadioButton_EmailAlways->isChecked());
        QCOMPARE(w->Vq_Dropdown_EmailConnEncrypt->Selected(), 0);

        // The password arrives scrambled under the settings' pass phrase; empty empties the field.
        const QString scrambled = core::scramblePassword("pä ss-wörd", Globals::ObfuscatePrefsPW());
        w->commandLine().runStartupAction({ "SMTP3-" + scrambled }, false, false);
        QCOMPARE(w->TextField_EmailPassword->text(), QString("pä ss-wörd"));
        QVERIFY(!debugLog().contains(scrambled));
        w->commandLine().runStartupAction({ "SMTP3" }, false, false);
        QVERIFY(w->TextField_EmailPassword->text().isEmpty());
    }

    // The generated line, through a real shell and the program's own start-up cut, gives a fresh
    // window the same controls.
    void roundTrip_data()
    {
        // Each variant sets a different mix of controls before the command line is generated.
        QTest::addColumn<int>("variant");
        QTest::newRow("folder test, defaults") << 0;
        QTest::newRow("server test, all three logged, maximum") << 1;
        QTest::newRow("time-based, logging off, minimum") << 2;
        QTest::newRow("e-mail below a threshold, binary, repeated") << 3;
        QTest::newRow("e-mail always, shell characters everywhere") << 4;
    }
    // Generates the command line from one window, lets a real shell split it, feeds the pieces to
    // a new window and requires that window to generate the identical line.
    void roundTrip()
    {
        QFETCH(int, variant);
        QTemporaryDir logs, work;
        Window_Main* w = openWindow();
        // Index 1 is set for every variant and checked on the new window at the end.
        w->Vq_Dropdown_MAC->setSelected(1);
        if (variant == 1) {
            w->TextField_PortTCP->setText("4456");
            w->CheckBox_KavoServer->setChecked(true);
            w->ComboBox_FolderKavoServer->setEditText("127.0.0.1");
            w->CheckBox_TestWrite->setChecked(false);
            w->CheckBox_LogResults->setChecked(true);
            w->CheckBox_LogAllThree->setChecked(true);
            w->RadioButton_Maximum->setChecked(true);
            w->TextField_LogFolder->setText(logs.path());
        } else {
            // Variant 4's folder name holds a quote, a semicolon and $(...), so the generated line
            // must quote it.
            w->ComboBox_FolderKavoServer->setEditText(
                variant == 4 ? logs.filePath("it's a; $(x)") : logs.path());
        }
        if (variant == 2) {
            w->ScrollBar_Min->setValue(0);
            w->TextField_Seconds->setText("12");
            w->CheckBox_LogResults->setChecked(false);
            w->RadioButton_Minimum->setChecked(true);
            w->CheckBox_TestRead->setChecked(false);
        } else if (variant != 1) {
            w->CheckBox_LogResults->setChecked(true);
            w->TextField_LogFolder->setText(logs.path());
        }
        // Variants 3 and 4 leave many controls off their defaults, so the regenerated line matches
        // only if every option carries across.
        if (variant >= 3) {
            w->CheckBox_VaryPacketSize->setChecked(true);
            w->ScrollBar_Max->setValue(35);
            w->ScrollBar_Min->setValue(12);
            w->CheckBox_BinaryMode->setChecked(variant == 3);
            w->ScrollBar_mTestsQty->setValue(7);
            w->ScrollBar_mTestsDelay->setValue(119);
            w->Vq_Dropdown_CalculateAs->setSelected(4);
            w->CheckBox_DeleteFile->setChecked(false);
            w->CheckBox_PrintDetails->setChecked(true);
            w->CheckBox_PrintChart->setChecked(false);
            w->ScrollBar_ChunkSize->setValue(2);
            w->Vq_Dropdown_PacketCreation->setSelected(0);
            w->CheckBox_EmailEnable->setChecked(true);
            if (variant == 3) {
                w->RadioButton_EmailBelow->setChecked(true);
                w->ScrollBar_EmailBelow->setValue(21);
            } else {
                w->RadioButton_EmailAlways->setChecked(true);
            }
            w->TextField_EmailSMTPserver->setText("smtp.example.org");
            w->TextField_EmailUserName->setText(variant == 4 ? "me & you" : "me");
            // This marker must never appear in the generated line; the check follows right after
            // generation.
            w->TextField_EmailPassword->setText("not-on-the-line");
            w->TextField_EmailFrom->setText("me@example.org");
            w->TextField_EmailTo->setText("a@example.org,b@example.org");
            w->TextField_EmailSubject->setText(variant == 4 ? "Speeds `now` \"quoted\" | 100%" : "Speeds");
            w->Vq_Dropdown_EmailConnEncrypt->setSelected(3);
            w->TextField_EmailPort->setText("2525");
        }
        w->TextField_Packets->setText(variant == 2 ? "3" : "25");
        w->TextField_LogNotes->setText(variant == 4 ? "a;b $(touch x)" : variant == 3 ? "lab  3" : "");
        // GenerateCommandLineArgs writes the line into TextArea_CommandLineArgs; the below label
        // is saved for the variant-3 check.
        w->settingsPages().GenerateCommandLineArgs();
        const QString line = w->TextArea_CommandLineArgs->toPlainText();
        const QString belowLabel = w->Label_EmailBelow->text();
        QVERIFY(!line.contains("not-on-the-line"));

        // What the shell hands a program started with the line pasted behind it.
        QProcess sh;
        sh.setWorkingDirectory(work.path());
        // The line is appended straight after the word Pelvane, and printf prints each argument
        // the shell makes of it followed by a NUL byte, so spaces inside arguments survive.
        sh.start("/bin/sh", { "-c", "printf '%s\\0' Pelvane" + line });
        QVERIFY(sh.waitForFinished(10000));
        QCOMPARE(sh.exitCode(), 0);
        // Splitting on NUL leaves an empty last piece after the final NUL and "Pelvane" first;
        // both are dropped.
        QStringList argv = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
        argv.removeLast();
        argv.removeFirst();
        // An empty working folder shows the shell ran nothing from the line; variant 4's "$(touch
        // x)" would otherwise have created x there.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // A fresh window whose stored settings differ, then the start-up action with those arguments.
        // (Not the all-three choice: no LOG value turns it off, so a stored "on" would stay.)
        Window_Main* fresh = openWindow();
        // The new window starts with server mode, e-mail state and password set against the
        // variant, so only the arguments can bring it to the same line.
        fresh->CheckBox_KavoServer->setChecked(variant != 1);
        fresh->CheckBox_EmailEnable->setChecked(variant < 3);
        fresh->RadioButton_EmailManual->setChecked(true);
        fresh->TextField_EmailPassword->setText("stored password");
        // parseStartupArgs is the program's own start-up cut; its args go to the action exactly as
        // a launch would pass them.
        fresh->commandLine().runStartupAction(core::parseStartupArgs(argv).args, false, false);
        fresh->settingsPages().GenerateCommandLineArgs();
        QCOMPARE(fresh->TextArea_CommandLineArgs->toPlainText(), line);
        QCOMPARE(fresh->TextField_LogNotes->text(),
            variant == 4       ? QString("a;b $(touch x)")
                : variant == 3 ? QString("lab  3")
                               : QString());
        // The stored password survives, since the line never carries one.
        QCOMPARE(fresh->TextField_EmailPassword->text(), QString("stored password")); // never on the line
        QCOMPARE(fresh->Vq_Dropdown_MAC->Selected(), 1);
        if (variant == 3) {
            // With threshold 21 in binary mode the label reads "300 Kibps", and the new window
            // must show the same text.
            QCOMPARE(belowLabel, QString("300 Kibps"));
            QCOMPARE(fresh->Label_EmailBelow->text(), belowLabel);
            QVERIFY(fresh->RadioButton_EmailBelow->isChecked());
            QCOMPARE(fresh->Vq_Dropdown_CalculateAs->Caption(), QString("MiBps (Mega-Bytes)"));
        }
        // Results logging is off only in variant 2; in the others the log folder must also arrive
        // through LOGLOC.
        QCOMPARE(fresh->CheckBox_LogResults->isChecked(), variant != 2);
        if (variant != 2)
            QCOMPARE(Globals::LogFolder, logs.path());
    }

    // While gAllOpen is false the action only starts TimerMain and applies nothing; the disabled
    // packets field and hidden help label are there to see what the delayed run restores.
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

        // Once the open sequence counts as finished, the timer itself fires, applies NOTE-first,
        // re-enables the controls and shows the help label.
        Globals::gAllOpen = true;
        QTRY_VERIFY(!w->TimerMain->isRunning()); // the timer itself fires the work
        QCOMPARE(w->TextField_LogNotes->text(), QString("first"));
        QVERIFY(w->TextField_Packets->isEnabled());
        QVERIFY(w->CheckBox_SharedSettings->isEnabled());
        QVERIFY(w->Label_Help->isVisibleTo(w));

        // A second call applies nothing: the note stays "first" and, with AutoStart false, no test
        // starts.
        App::CommandArgs = { "NOTE-second" };
        w->commandLine().TimerMain_Action();
        QCOMPARE(w->TextField_LogNotes->text(), QString("first"));
        QVERIFY(w->PushButton_Start->text() == QLatin1String("Start Test")); // no start without a flag
    }

    // Runs a real folder test of two packets at 20 with the window shown; SILENT-FALSE keeps it
    // visible.
    void automaticStartRunsTheTestWithTheWindowShown()
    {
        QTemporaryDir target;
        Window_Main* w = openWindow();
        w->show();
        App::AutoStart = true;
        App::CommandArgs = { "SILENT-FALSE", "FOLDER-" + target.path(), "PACKETS-2", "MAX-20", "MIN-20" };
        Globals::gAllOpen = true;
        // The button reads "Cancel" while the run is going, then goes back to "Start Test"; the
        // 30-second wait covers the real writes.
        QTRY_COMPARE(w->PushButton_Start->text(), QString("Cancel"));
        QVERIFY(w->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(w->PushButton_Start->text(), QString("Start Test"), 30000);
        QCOMPARE(w->Label_Status->text(), QString("Finished..."));
        const core::TestResults& results = w->testRun().testResults();
        // Three speed entries are recorded, and entry 1 is 200000, the size MIN-20 maps to.
        QCOMPARE(results.wPS.size(), 3);
        QCOMPARE(results.wPS[1], quint64(200000)); // MIN-20: 200 KB
        QCOMPARE(TestRun::exitCode(), 0);
    }

    // A silent run whose FOLDER is empty ends with exit code 2 and starts nothing; the outcome is
    // reset before and after because it is kept statically in TestRun.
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
