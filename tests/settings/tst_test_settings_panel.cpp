// The setup page's test settings on the live main window: interface rows and the loader,
// option handlers, packet-size sliders, folder or server mode and the recent lists.
#include "app/Globals.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/PacketSizeLabel.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "settingspanel/SettingsController.h"
#include "settingspanel/TestSettingsPanel.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/Vq_Dropdown.h"

#include <QApplication>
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
#include <QtTest>

#include <memory>
#include <sched.h>
#include <unistd.h>

using core::InterfaceSettingsRecord;
namespace RF = core::RecordField;

namespace {

// Set in main, and true only when the process runs as root and got its own network namespace; the
// two cases that build or expect real interfaces skip when it is false.
bool g_ownNamespace = false;

// Runs the ip command with the given arguments and waits up to ten seconds; it gives true only
// when ip finished in that time, exited normally and returned zero, so a hang, a crash or a
// refusal all read as failure.
bool ip(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The veth case gives these two addresses in lower case and expects the dropdown to show them in
// this upper-case form, with kMac0 (the address of pv1, the end that gets an IPv4 address) as row
// 0.
const QString kMac0 = QStringLiteral("02:00:00:00:00:B2");
const QString kMac1 = QStringLiteral("02:00:00:00:00:A1");

QList<platform::NetworkInterfaceInfo> twoFakeInterfaces()
{
    return { { "eth0", kMac0, "192.168.7.20" }, { "eth1", kMac1, "10.1.2.3" } };
}

// Reads field k of a comma-separated interface record; the tests pass RecordField names as k
// rather than raw numbers.
QString field(const QString& record, int k)
{
    return InterfaceSettingsRecord::field(record, k);
}

} // namespace

// Cases run in declaration order: twoVethInterfaces removes its pair at the end, so loopbackOnly,
// which installs no provider, finds only loopback in the namespace.
class TstTestSettingsPanel : public QObject {
    Q_OBJECT

    QTemporaryDir m_prefs;
    // Owns the window under test; openWindow and cleanup reset it, so a case never sees the window
    // of the case before it.
    std::unique_ptr<Window_Main> m_w;
    // Filled by the trace seam that trace() installs; each settings write appears as "field N =
    // value" and each reset as "clear", in the order they happened.
    QStringList m_trace;

    // A fresh window as the start-up makes it: the shared record at its start value.
    Window_Main* openWindow()
    {
        // The old window is destroyed before the globals below are set, so it cannot act on the
        // state meant for the new one.
        m_w.reset();
        // Shared mode with the start record and gCritical off, as at start-up; the deleted-folder
        // list is emptied because recentListsSurviveARestart checks what a single removal adds to
        // it.
        Globals::SharedSettings = InterfaceSettingsRecord::sharedStartValue();
        Globals::gSharedSettings = true;
        Globals::gCritical = false;
        Globals::DeletedFolderServerList.clear();
        m_w = std::make_unique<Window_Main>();
        // Open builds the interface rows and loads the chosen record into the page, which is why
        // the cases can check the controls straight after this call.
        m_w->Open();
        return m_w.get();
    }

    // Reads the debug log the window writes into the temporary settings folder; when the file
    // cannot be opened it gives an empty string, so every contains() check on it then fails.
    QString debugLog() const
    {
        QFile f(m_prefs.filePath("Kavox_Debug.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void trace()
    {
        // Clearing first makes m_trace hold only the writes made after this call, not those of
        // opening or loading.
        m_trace.clear();
        settings::setTraceSeam([this](const QString& e) { m_trace.append(e); });
    }

    // Loads the given shared record into the page as a start-up would.
    void loadShared(Window_Main* w, const QString& record)
    {
        // Re-selecting the row that is already selected makes the page load
        // Globals::SharedSettings again, as start-up does; the cases use this to put a hand-built
        // record onto the controls.
        Globals::SharedSettings = record;
        w->Vq_Dropdown_MAC->setSelected(w->Vq_Dropdown_MAC->Selected());
    }

private slots:
    void initTestCase()
    {
        // Every settings file and debug log goes to the temporary folder, and message boxes are
        // swallowed so none can block a case.
        QVERIFY(m_prefs.isValid());
        Globals::prefsFolder = m_prefs.path();
        Globals::prefsFile = m_prefs.filePath("Kavox_Settings.ini");
        Globals::setMsgBoxSeam([](const QString&, const QString&) {});
    }

    // Only cases that call trace() record writes; without this a seam left by an earlier case
    // could keep appending to m_trace.
    void init() { settings::setTraceSeam({}); }

    // Seams and the interface provider go back to their defaults, so the next case sees the
    // namespace's real interfaces unless it installs a provider of its own.
    void cleanup()
    {
        settings::setTraceSeam({});
        settings::setFolderDialogSeam({});
        platform::setNetworkInterfaceProvider({});
        m_w.reset();
    }

    void twoVethInterfaces()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to make a network namespace");
        QVERIFY(ip({ "link", "add", "pv0", "address", "02:00:00:00:00:a1", "type", "veth", "peer", "name",
            "pv1", "address", "02:00:00:00:00:b2" }));
        QVERIFY(ip({ "addr", "add", "10.77.1.5/24", "dev", "pv1" }));
        Window_Main* w = openWindow();
        QCOMPARE(w->Vq_Dropdown_MAC->Count(), 2);
        QCOMPARE(w->Vq_Dropdown_MAC->ItemText(0), kMac0);
        QCOMPARE(w->Vq_Dropdown_MAC->ItemText(1), kMac1);
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 0);
        QCOMPARE(w->Vq_Dropdown_MAC->Caption(), kMac0);
        QCOMPARE(w->Label_IPv4Address->text(), QString("10.77.1.5"));
        QCOMPARE(Globals::gNetworkID, QString("10.77.1"));
        QCOMPARE(Globals::gNetworkInterface, 0);
        // Only the chosen row carries True in its Chosen field; the other row keeps False.
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(0).toString(), RF::Chosen), QString("True"));
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(1).toString(), RF::Chosen), QString("False"));
        QVERIFY(w->CheckBox_SharedSettings->isEnabled());
        // The log lines give the interface count and the chosen index, tab-led and ending in
        // newlines, exactly as the program writes them.
        QVERIFY(debugLog().contains("\tOpen PopupMenu Finished - 2 NICs found.  NIC number 0 selected.\n"));
        QVERIFY(debugLog().contains("\tNIC Change complete - NIC # 0 selected.\n"));
        // Back to loopback alone for the next case.
        m_w.reset();
        // Deleting one end of a veth pair removes both, so the namespace is back to loopback
        // alone.
        QVERIFY(ip({ "link", "del", "pv0" }));
    }

    // With only loopback there are no rows and the interface index is -1; shared mode is forced on
    // and its box disabled, yet the shared start record (ten packets, minimum slider at 28) still
    // reaches the page.
    void loopbackOnly()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to make a network namespace");
        Window_Main* w = openWindow();
        QCOMPARE(w->Vq_Dropdown_MAC->Count(), 0);
        QCOMPARE(Globals::gNetworkInterface, -1);
        QVERIFY(Globals::gSharedSettings);
        QVERIFY(!w->CheckBox_SharedSettings->isEnabled());
        QVERIFY(debugLog().contains("\tOpen PopupMenu Finished - 0 NICs found.  NIC number -1 selected.\n"));
        // The shared record still reached the page.
        QCOMPARE(w->TextField_Packets->text(), QString("10"));
        QCOMPARE(w->ScrollBar_Min->value(), 28);
    }

    void firstWithoutHardwareAddressIsSkipped()
    {
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "tun0", "0.0.0.0", "" },
                { "eth1", kMac1, "10.1.2.3" } };
        });
        Window_Main* w = openWindow();
        QCOMPARE(w->Vq_Dropdown_MAC->Count(), 2);
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), 1);
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(0).toString(), RF::Chosen), QString("False"));
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(1).toString(), RF::Chosen), QString("True"));
        QCOMPARE(w->Label_IPv4Address->text(), QString("10.1.2.3"));
    }

    // Typing "100" one key at a time writes the packet count three times (1, 10, 100), each write
    // followed by a "clear".
    void packetsAndPerInterfaceRecords()
    {
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        w->TextField_Packets->clear();
        trace();
        QTest::keyClicks(w->TextField_Packets, "100");
        QCOMPARE(field(Globals::SharedSettings, RF::Packets), QString("100"));
        QCOMPARE(Globals::gPackets, 100);
        QCOMPARE(m_trace,
            (QStringList { "field 12 = 1", "clear", "field 12 = 10", "clear", "field 12 = 100", "clear" }));
        const QString row0 = w->Vq_Dropdown_MAC->ItemTag(0).toString();
        const QString row1 = w->Vq_Dropdown_MAC->ItemTag(1).toString();
        // Shared mode writes only Globals::SharedSettings; each row's own record keeps its start
        // value of 10.
        QCOMPARE(field(row0, RF::Packets), QString("10")); // shared mode leaves the rows alone

        // Individual settings: edits go to the chosen row only; the other row loads its own.
        Globals::gSharedSettings = false;
        w->Vq_Dropdown_MAC->setSelected(0);
        const QString shared = Globals::SharedSettings;
        w->Vq_Dropdown_MAC->SetItemTag(1, InterfaceSettingsRecord::withField(row1, RF::Packets, "42"));
        w->TextField_Packets->setText("7");
        w->CheckBox_TestRead->setChecked(false);
        QCOMPARE(Globals::SharedSettings, shared);
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(0).toString(), RF::Packets), QString("7"));
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(0).toString(), RF::TestRead), QString("False"));
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(1).toString(), RF::Packets), QString("42"));
        QVERIFY(!Globals::gTestRead);

        // Selecting row 1 loads its record (42 packets, TestRead still True since only row 0 was
        // changed), takes its IPv4 for the network ID and moves the Chosen flag, while row 0 keeps
        // the 7 written to it.
        w->Vq_Dropdown_MAC->setSelected(1);
        QCOMPARE(w->TextField_Packets->text(), QString("42"));
        QCOMPARE(Globals::gPackets, 42);
        QVERIFY(w->CheckBox_TestRead->isChecked());
        QVERIFY(Globals::gTestRead);
        QCOMPARE(w->Label_IPv4Address->text(), QString("10.1.2.3"));
        QCOMPARE(Globals::gNetworkID, QString("10.1.2"));
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(0).toString(), RF::Chosen), QString("False"));
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(1).toString(), RF::Chosen), QString("True"));
        QCOMPARE(field(w->Vq_Dropdown_MAC->ItemTag(0).toString(), RF::Packets), QString("7"));
    }

    // Each option writes its field as True/False or as raw text. The runtime mirrors take the
    // leading integer: "2.9" gives 2 seconds and "12abc" gives 12 packets, while the record keeps
    // the text as typed.
    void optionFields()
    {
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        w->RadioButton_IPv6->setChecked(true);
        QCOMPARE(field(Globals::SharedSettings, RF::IPv4), QString("False"));
        w->RadioButton_IPv4->setChecked(true);
        QCOMPARE(field(Globals::SharedSettings, RF::IPv4), QString("True"));
        w->RadioButton_UDP->setChecked(true);
        QCOMPARE(field(Globals::SharedSettings, RF::TCP), QString("False"));
        w->RadioButton_TCP->setChecked(true);
        QCOMPARE(field(Globals::SharedSettings, RF::TCP), QString("True"));
        w->TextField_PortTCP->setText("");
        QCOMPARE(field(Globals::SharedSettings, RF::PortTCP), QString(""));
        w->TextField_Seconds->setText("2.9");
        QCOMPARE(Globals::gSeconds, 2);
        QCOMPARE(field(Globals::SharedSettings, RF::Seconds), QString("2.9"));
        w->TextField_Packets->setText("12abc");
        QCOMPARE(Globals::gPackets, 12);
        QCOMPARE(field(Globals::SharedSettings, RF::Packets), QString("12abc"));
        // A separator would break the record: the number serves this run, the record keeps its text.
        w->TextField_Packets->setText("3,5");
        QCOMPARE(Globals::gPackets, 3);
        QCOMPARE(field(Globals::SharedSettings, RF::Packets), QString("12abc"));
        w->TextField_Seconds->setText("4|");
        QCOMPARE(Globals::gSeconds, 4);
        QVERIFY(InterfaceSettingsRecord::hasAllFields(Globals::SharedSettings));
        QCOMPARE(field(Globals::SharedSettings, RF::Seconds), QString("2.9"));

        // While a record is loaded nothing is written back, mirrors still follow.
        const QString before = Globals::SharedSettings;
        // While gCritical is set, edits reach the mirrors but not the record; it must be cleared
        // again, or later edits in this case would be lost as well.
        Globals::gCritical = true;
        w->TextField_Packets->setText("9");
        w->CheckBox_TestRead->setChecked(!w->CheckBox_TestRead->isChecked());
        w->RadioButton_IPv6->setChecked(true);
        Globals::gCritical = false;
        QCOMPARE(Globals::SharedSettings, before);
        QCOMPARE(Globals::gPackets, 9);
        QCOMPARE(Globals::gTestRead, w->CheckBox_TestRead->isChecked());
    }

    // Loading never writes back. An empty IPv4 field leaves both radio buttons off, and "12.7"
    // shows as 12 while the record keeps "12.7". In "a||c|2" the empty entry is dropped, leaving
    // two items with none current, so the trailing index 2 selects nothing.
    void loaderEdgeCases()
    {
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        QString r = InterfaceSettingsRecord::sharedStartValue();
        r = InterfaceSettingsRecord::withField(r, RF::IPv4, "");
        r = InterfaceSettingsRecord::withField(r, RF::Packets, "12.7");
        r = InterfaceSettingsRecord::withField(r, RF::RecentFolders, "a||c|2");
        loadShared(w, r);
        QVERIFY(!w->RadioButton_IPv4->isChecked());
        QVERIFY(!w->RadioButton_IPv6->isChecked());
        QCOMPARE(Globals::gPackets, 12);
        QCOMPARE(w->TextField_Packets->text(), QString("12"));
        QCOMPARE(field(Globals::SharedSettings, RF::Packets), QString("12.7"));
        QCOMPARE(w->ComboBox_FolderKavoServer->count(), 2);
        QCOMPARE(w->ComboBox_FolderKavoServer->currentIndex(), -1);
        QVERIFY(Globals::gTestWrite); // mirrors follow the boxes after a load
        QVERIFY(Globals::gTestRead);
    }

    // Each nine positions make one decade: 1 to 9 are 1 to 9 KB, 19 is 100 KB, 28 is 1 MB, and 63
    // is 9 GB. Binary mode uses 1024, so 28 is 1048576 bytes and 63 is 9 × 1073741824 = 9663676416
    // bytes.
    void sliderLabels_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint64>("bytes");
        QTest::newRow("auto") << 0 << false << "Auto" << quint64(0);
        QTest::newRow("9") << 9 << false << "9 KB" << quint64(9000);
        QTest::newRow("19") << 19 << false << "100 KB" << quint64(100000);
        QTest::newRow("28") << 28 << false << "1 MB" << quint64(1000000);
        QTest::newRow("28 binary") << 28 << true << "1 MiB" << quint64(1048576);
        QTest::newRow("63") << 63 << false << "9 GB" << quint64(9000000000ULL);
        QTest::newRow("63 binary") << 63 << true << "9 GiB" << quint64(9663676416ULL);
    }
    void sliderLabels()
    {
        QFETCH(int, position);
        QFETCH(bool, binary);
        QFETCH(QString, label);
        QFETCH(quint64, bytes);
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        w->CheckBox_BinaryMode->setChecked(binary);
        // A step to another value first, because a scroll bar signals no change when set to the
        // value it already holds; 2 stands in when the target is 1.
        w->ScrollBar_Min->setValue(position == 1 ? 2 : 1);
        w->ScrollBar_Min->setValue(position);
        QCOMPARE(w->Label_PacketSizeMin->text(), label);
        QCOMPARE(w->Label_PacketSizeMax->text(), label);
        // Vary is off in the start record, so the maximum follows the minimum and both sizes come
        // out equal.
        QCOMPARE(Globals::gPacketSizeL, bytes);
        QCOMPARE(Globals::gPacketSizeH, bytes);
        QCOMPARE(field(Globals::SharedSettings, RF::MinPosition), QString::number(position));
        QCOMPARE(field(Globals::SharedSettings, RF::MaxPosition), QString::number(position));
    }

    // "runs" is the exact trace that the one change must leave, and minAfter and maxAfter are
    // where both sliders end. A slider moved past the other pulls it along, and unchecking Vary
    // snaps the maximum to the minimum.
    void sliderSequences_data()
    {
        QTest::addColumn<bool>("vary");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<int>("minAfter");
        QTest::addColumn<int>("maxAfter");
        QTest::newRow("min up, coupled")
            << false << 28 << 28 << "min" << 30 << QStringList { "clear", "field 10 = 30", "field 11 = 30" }
            << 30 << 30;
        QTest::newRow("max up, coupled")
            << false << 28 << 28 << "max" << 30 << QStringList { "clear", "field 11 = 30", "field 10 = 30" }
            << 30 << 30;
        QTest::newRow("max down, free")
            << true << 10 << 36 << "max" << 20 << QStringList { "field 10 = 20" } << 10 << 20;
        QTest::newRow("max below min") << true << 10 << 36 << "max" << 5
                                       << QStringList { "clear", "field 11 = 5", "field 10 = 5" } << 5 << 5;
        QTest::newRow("min above max")
            << true << 10 << 36 << "min" << 40 << QStringList { "clear", "field 10 = 40", "field 11 = 40" }
            << 40 << 40;
        QTest::newRow("max to zero") << true << 10 << 36 << "max" << 0
                                     << QStringList { "clear", "field 11 = 0", "field 10 = 0" } << 0 << 0;
        QTest::newRow("leave time mode") << false << 0 << 0 << "min" << 3
                                         << QStringList { "clear", "field 10 = 3", "field 11 = 3" } << 3 << 3;
        QTest::newRow("uncheck vary") << true << 10 << 36 << "vary" << 0
                                      << QStringList { "field 10 = 10", "field 9 = False" } << 10 << 10;
        QTest::newRow("check vary") << false << 10 << 10 << "vary" << 1 << QStringList { "field 9 = True" }
                                    << 10 << 10;
        // Setting the maximum to the position it already has emits no change, so nothing is
        // written.
        QTest::newRow("same position") << true << 10 << 36 << "max" << 36 << QStringList {} << 10 << 36;
    }
    void sliderSequences()
    {
        QFETCH(bool, vary);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, change);
        QFETCH(int, to);
        QFETCH(QStringList, runs);
        QFETCH(int, minAfter);
        QFETCH(int, maxAfter);
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        QString r = InterfaceSettingsRecord::sharedStartValue();
        r = InterfaceSettingsRecord::withField(r, RF::VaryPacketSize, vary ? "True" : "False");
        r = InterfaceSettingsRecord::withField(r, RF::MaxPosition, QString::number(max));
        r = InterfaceSettingsRecord::withField(r, RF::MinPosition, QString::number(min));
        // The sliders are checked at their loaded positions before trace() starts, so the writes
        // of the load itself stay out of the comparison.
        loadShared(w, r);
        QCOMPARE(w->ScrollBar_Min->value(), min);
        QCOMPARE(w->ScrollBar_Max->value(), max);
        trace();
        if (change == "min")
            w->ScrollBar_Min->setValue(to);
        else if (change == "max")
            w->ScrollBar_Max->setValue(to);
        else
            w->CheckBox_VaryPacketSize->setChecked(to != 0);
        QCOMPARE(m_trace, runs);
        QCOMPARE(w->ScrollBar_Min->value(), minAfter);
        QCOMPARE(w->ScrollBar_Max->value(), maxAfter);
        QCOMPARE(field(Globals::SharedSettings, RF::MinPosition), QString::number(minAfter));
        QCOMPARE(field(Globals::SharedSettings, RF::MaxPosition), QString::number(maxAfter));
        // The scale's labels for the positions used above.
        const QMap<int, QString> labels { { 0, "Auto" }, { 3, "3 KB" }, { 5, "5 KB" }, { 10, "10 KB" },
            { 20, "200 KB" }, { 30, "3 MB" }, { 36, "9 MB" }, { 40, "40 MB" } };
        QCOMPARE(w->Label_PacketSizeMin->text(), labels.value(minAfter, "?"));
        QCOMPARE(w->Label_PacketSizeMax->text(), labels.value(maxAfter, "?"));
        // Position 0 ("Auto") is time mode: the seconds field shows, and the maximum slider and
        // the Vary box are hidden.
        const bool timeMode = minAfter == 0;
        QCOMPARE(w->TextField_Seconds->isHidden(), !timeMode);
        QCOMPARE(w->ScrollBar_Max->isHidden(), timeMode);
        QCOMPARE(w->CheckBox_VaryPacketSize->isHidden(), timeMode);
    }

    // The window is shown on another page. isHidden reports only explicit hiding, so these checks
    // hold even though the setup page itself is not on screen. Vary stays checked while hidden,
    // and on leaving time mode the maximum follows the minimum to 3.
    void timeModeWhileAnotherPageShows()
    {
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        w->show();
        w->PagePanel_Main->setValue(1);
        w->CheckBox_VaryPacketSize->setChecked(true);
        w->ScrollBar_Min->setValue(0);
        QVERIFY(!w->TextField_Seconds->isHidden());
        QVERIFY(!w->Label34->isHidden());
        QVERIFY(w->ScrollBar_Max->isHidden());
        QVERIFY(w->CheckBox_VaryPacketSize->isHidden());
        QVERIFY(w->CheckBox_VaryPacketSize->isChecked());
        w->ScrollBar_Min->setValue(3);
        QVERIFY(w->TextField_Seconds->isHidden());
        QVERIFY(!w->ScrollBar_Max->isHidden());
        QCOMPARE(w->ScrollBar_Max->value(), 3);
        QVERIFY(w->CheckBox_VaryPacketSize->isChecked());
    }

    // The start record loads in folder mode, so the server list stored in it stays unseen until
    // server mode is turned on.
    void folderOrServerMode()
    {
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        QString r = InterfaceSettingsRecord::withField(
            InterfaceSettingsRecord::sharedStartValue(), RF::RecentServers, "s1|s2|1");
        loadShared(w, r);
        QCOMPARE(w->Label_FolderKavoServer->text(), QString("Folder:"));
        QVERIFY(w->Rectangle2->isHidden());
        // With two interfaces Rectangle17 shows in folder mode; singleInterfaceNeverShowsTheNote
        // checks that it stays hidden with one.
        QVERIFY(!w->Rectangle17->isHidden());

        // Server mode shows the stored server list with entry 1 ("s2") current, and leaves
        // TestWrite enabled, so that box can be unchecked here.
        w->CheckBox_KavoServer->setChecked(true);
        QCOMPARE(w->Label_FolderKavoServer->text(), QString("Kavo Server IP:"));
        QVERIFY(!w->Rectangle2->isHidden());
        QVERIFY(w->Rectangle17->isHidden());
        QVERIFY(w->CheckBox_TestWrite->isEnabled());
        QCOMPARE(field(Globals::SharedSettings, RF::ServerMode), QString("True"));
        QCOMPARE(w->ComboBox_FolderKavoServer->count(), 2);
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString("s2"));

        w->CheckBox_TestWrite->setChecked(false);
        QVERIFY(!Globals::gTestWrite);
        QStringList boxes;
        Globals::setMsgBoxSeam([&](const QString& m, const QString& t) { boxes << m << t; });
        // In server mode the folder button only shows this box, with its message and then its
        // title as the seam records them, and leaves the combo's text unchanged.
        w->settings().PushButton_Folder_Action();
        QCOMPARE(boxes,
            (QStringList { "Please enter the IP address of the computer running Kavo Server",
                "'Kavo Server IP:' cannot be blank" }));
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString("s2"));

        // Back in folder mode TestWrite is forced checked and disabled, its mirror and field
        // follow, and the folder list is empty because the start record holds none.
        w->CheckBox_KavoServer->setChecked(false);
        QCOMPARE(w->Label_FolderKavoServer->text(), QString("Folder:"));
        QVERIFY(w->Rectangle2->isHidden());
        QVERIFY(!w->Rectangle17->isHidden());
        QVERIFY(!w->Label_xNICS->isHidden());
        QVERIFY(w->CheckBox_TestWrite->isChecked());
        QVERIFY(!w->CheckBox_TestWrite->isEnabled());
        QVERIFY(Globals::gTestWrite);
        QCOMPARE(field(Globals::SharedSettings, RF::TestWrite), QString("True"));
        QCOMPARE(field(Globals::SharedSettings, RF::ServerMode), QString("False"));
        QCOMPARE(w->ComboBox_FolderKavoServer->count(), 0);

        // Browse in folder mode: the dialog's texts, and the chosen folder filed in the list.
        QTemporaryDir chosen;
        QStringList asked;
        // The seam records the dialog's title, prompt, button and starting folder, then answers
        // with the temporary folder; the starting folder is whatever the combo holds.
        settings::setFolderDialogSeam(
            [&](const QString& title, const QString& prompt, const QString& button, const QString& initial) {
                asked << title << prompt << button << initial;
                return chosen.path();
            });
        w->ComboBox_FolderKavoServer->setEditText(m_prefs.path());
        w->settings().PushButton_Folder_Action();
        QCOMPARE(asked,
            (QStringList { "Browse For Folder", "Select Destination Folder...", "Select", m_prefs.path() }));
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QDir::toNativeSeparators(chosen.path()));
        // The chosen folder becomes the only entry, with index 0; the combo shows it with native
        // separators, while the record keeps the path as returned.
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), chosen.path() + "|0");
        // The box seam installed above captures a list local to this case; it is replaced before
        // that list goes out of scope.
        Globals::setMsgBoxSeam([](const QString&, const QString&) {});
    }

    void singleInterfaceNeverShowsTheNote()
    {
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMac0, "192.168.7.20" } };
        });
        Window_Main* w = openWindow();
        QVERIFY(w->Rectangle17->isHidden());
        w->CheckBox_KavoServer->setChecked(true);
        w->CheckBox_KavoServer->setChecked(false);
        QVERIFY(w->Rectangle17->isHidden());
    }

    // The window must be active for focus changes to take effect; each focus change is awaited
    // with QTRY, and losing focus is what files the typed text.
    void recentLists()
    {
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        Window_Main* w = openWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QComboBox* combo = w->ComboBox_FolderKavoServer;
        auto leave = [&](const QString& text) {
            combo->setFocus();
            QTRY_VERIFY(combo->hasFocus());
            combo->setEditText(text);
            w->TextField_LogNotes->setFocus(); // the box loses the focus: its handler files the text
            QTRY_VERIFY(w->TextField_LogNotes->hasFocus());
        };
        loadShared(w,
            InterfaceSettingsRecord::withField(
                InterfaceSettingsRecord::sharedStartValue(), RF::RecentFolders, "B|D|0"));
        // "C" goes into its sorted place between B and D, and the index moves to point at it:
        // "B|C|D|1".
        leave("C");
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("B|C|D|1"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 1);
        // "d" matches D without regard to case, so no duplicate is added; the index moves to D and
        // the combo shows the stored spelling.
        leave("d");
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("B|C|D|2"));
        QCOMPARE(combo->currentText(), QString("D"));
        QCOMPARE(combo->count(), 3);
        // Text holding the list separator is refused, leaving the list unchanged; the server list,
        // never touched here, stays empty with index 0.
        leave("x|y");
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("B|C|D|2"));
        QCOMPARE(field(Globals::SharedSettings, RF::RecentServers), QString("0"));

        loadShared(w,
            InterfaceSettingsRecord::withField(
                InterfaceSettingsRecord::sharedStartValue(), RF::RecentFolders, "a|b|c|2"));
        // Removing "b" drops it from the list, notes it in DeletedFolderServerList, and makes "a"
        // current with index 0; removing "z", which is not in the list, changes nothing.
        combo->setEditText("b");
        w->PushButton_RemoveFromList->click();
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("a|c|0"));
        QCOMPARE(Globals::DeletedFolderServerList, QStringList { "b" });
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString("a"));
        combo->setEditText("z");
        w->PushButton_RemoveFromList->click();
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("a|c|0"));
        QCOMPARE(combo->currentText(), QString("a"));
        QVERIFY(!Globals::gCritical);
    }

    // Each openWindow resets Globals::SharedSettings to the start value, so any lists seen in a
    // later window can only have come from the file that the closing window saved.
    void recentListsSurviveARestart()
    {
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
        QFile::remove(Globals::prefsFile);
        // First run: lists as a user left them; closing the window saves them.
        Window_Main* w = openWindow();
        QString r = InterfaceSettingsRecord::sharedStartValue();
        r = InterfaceSettingsRecord::withField(r, RF::RecentFolders, "a|b|c|2");
        r = InterfaceSettingsRecord::withField(r, RF::RecentServers, "B|D|0");
        loadShared(w, r);
        w->close();

        // Second run: the stored lists come back; "X" on b, then a server typed in.
        w = openWindow();
        QComboBox* combo = w->ComboBox_FolderKavoServer;
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("a|b|c|2"));
        QCOMPARE(combo->currentText(), QString("c"));
        combo->setEditText("b");
        // The handlers are called directly because this window is never shown, so no focus change
        // could trigger them.
        w->settings().PushButton_RemoveFromList_Action();
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("a|c|0"));
        // Server mode swaps in the stored server list (B and D), replacing the two remaining
        // folders.
        w->CheckBox_KavoServer->setChecked(true);
        QCOMPARE(combo->count(), 2);
        combo->setEditText("C");
        w->settings().ComboBox_FolderKavoServer_LostFocus();
        QCOMPARE(field(Globals::SharedSettings, RF::RecentServers), QString("B|C|D|1"));
        w->close();

        // Third run: the removed folder stayed away although the old file still held it.
        w = openWindow();
        // The third window starts in server mode as saved, with "C" (index 1) current, while the
        // folder list no longer holds "b".
        QCOMPARE(field(Globals::SharedSettings, RF::RecentFolders), QString("a|c|0"));
        QCOMPARE(field(Globals::SharedSettings, RF::RecentServers), QString("B|C|D|1"));
        QVERIFY(w->CheckBox_KavoServer->isChecked());
        combo = w->ComboBox_FolderKavoServer;
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QString("C"));
        QCOMPARE(w->Label_FolderKavoServer->text(), QString("Kavo Server IP:"));
    }
};

// A custom main, rather than QTEST_MAIN, so the namespace can be entered before QApplication
// starts any thread.
int main(int argc, char** argv)
{
    // A network namespace of our own, entered before any thread exists, so the window sees
    // only the interfaces this test makes.
    g_ownNamespace = geteuid() == 0 && unshare(CLONE_NEWNET) == 0;
    QApplication app(argc, argv);
    TstTestSettingsPanel t;
    // qExec runs the private slots in declaration order, which the two namespace cases depend on.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_test_settings_panel.moc"
