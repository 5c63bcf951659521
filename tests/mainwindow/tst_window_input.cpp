// The main window as the program opens it, driven as a user drives it: mouse clicks on check boxes,
// radio buttons and buttons, keys on the sliders. Checks the values the controls show and the
// enabled states of each page's controls after each step.
#include "ProgramWindow.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/SpeedUnit.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "results/ResultsController.h"
#include "settings/PrefsTestSupport.h"
#include "widgets/BevelButton.h"
#include "widgets/TBCanvas.h"
#include "widgets/Vq_Dropdown.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace RF = core::RecordField;

namespace {

// Toolbar buttons of the pages.
constexpr int kResultsButton = 1;
constexpr int kSettingsButton = 6;

const QString kMac0 = QStringLiteral("02:00:00:00:00:B2");
const QString kMac1 = QStringLiteral("02:00:00:00:00:A1");

QList<platform::NetworkInterfaceInfo> twoFakeInterfaces()
{
    return { { "eth0", kMac0, "192.0.2.20" }, { "eth1", kMac1, "198.51.100.3" } };
}

} // namespace

class TstWindowInput : public QObject {
    Q_OBJECT

    std::unique_ptr<Window_Main> m_w;

    Window_Main& openWindow()
    {
        m_w = programwindow::open();
        return *m_w;
    }

    // A left click where the user clicks a check box, radio or push button: on its indicator for
    // the first two, in the middle for the rest.
    static void click(QAbstractButton* button)
    {
        QVERIFY(button);
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        const QPoint at = indicator ? QPoint(8, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }

    QAbstractButton* button(const QString& name) const { return m_w->findChild<QAbstractButton*>(name); }

    void showSettings(widgets::BevelButton* tab)
    {
        m_w->TBCanvas1->push(kSettingsButton, false);
        click(tab);
    }

    // Clicks the named buttons in turn.
    void clickAll(const QStringList& names)
    {
        for (const QString& name : names) {
            QAbstractButton* b = button(name);
            QVERIFY2(b, qPrintable(name));
            click(b);
            if (QTest::currentTestFailed())
                return;
        }
    }

    QStringList enabledStates(const QList<QWidget*>& controls) const
    {
        QStringList out;
        for (QWidget* c : controls)
            out << c->objectName() + (c->isEnabled() ? " on" : " off");
        return out;
    }

private slots:
    void initTestCase()
    {
        Globals::setMsgBoxSeam([](const QString&, const QString&) {});
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
    }
    void init()
    {
        prefstest::resetRun();
        platform::setNetworkInterfaceProvider(twoFakeInterfaces);
    }
    void cleanup()
    {
        m_w.reset();
        platform::setNetworkInterfaceProvider({});
    }

    void opensLikeTheProgram()
    {
        Window_Main& w = openWindow();
        QVERIFY(w.isVisible());
        QVERIFY(w.menuBar());
        QStringList menus;
        for (QAction* a : w.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({ "&File", "&Edit" }));
        QVERIFY(programwindow::startupDone(w));
    }

    // The start-up action enables its fixed list of controls and shows the help line, whatever
    // state they are in when it runs.
    void startupActionEnablesControls()
    {
        Window_Main& w = openWindow();
        const QList<QWidget*> listed { w.TextField_Packets, w.TextField_LogNotes, w.CheckBox_LogResults,
            w.CheckBox_BinaryMode, w.CheckBox_EmailEnable, w.CheckBox_SharedSettings,
            w.PushButton_CopyCommandLineArgs, w.PushButton_Open, w.PushButton_LoadLog,
            w.PushButton_NetworkScan, w.CheckBox_ActiveOnly, w.ScrollBar_mTestsQty, w.Label_mTestsQty };
        QStringList allOn;
        for (QWidget* c : listed) {
            c->setEnabled(false);
            allOn << c->objectName() + " on";
        }
        QVERIFY(programwindow::startupDone(w));
        QCOMPARE(enabledStates(listed), allOn);
        QVERIFY(w.Label_Help->isVisibleTo(&w));
    }

    // The e-mail settings page: what the switch and the mode choices enable, the results page's
    // e-mail button included. The columns give the expected state after the clicks.
    void emailPageStates_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("choices"); // the three mode buttons
        QTest::addColumn<bool>("threshold"); // slider and its label
        QTest::addColumn<bool>("fields"); // the seven text fields and the encryption drop-down
        QTest::addColumn<bool>("sendButtons"); // "Send Test Email" and the results page's envelope
        const QString on = "CheckBox_EmailEnable";
        QTest::newRow("as created") << QStringList {} << false << false << false << false;
        QTest::newRow("on") << QStringList { on } << true << false << true << true;
        QTest::newRow("on, Always") << QStringList { on, "RadioButton_EmailAlways" } << true << false << true
                                    << true;
        QTest::newRow("on, Below") << QStringList { on, "RadioButton_EmailBelow" } << true << true << true
                                   << true;
        QTest::newRow("on, Below, Manual")
            << QStringList { on, "RadioButton_EmailBelow", "RadioButton_EmailManual" } << true << false
            << true << true;
        QTest::newRow("on, Below, Always")
            << QStringList { on, "RadioButton_EmailBelow", "RadioButton_EmailAlways" } << true << false
            << true << true;
        QTest::newRow("on, Below, off")
            << QStringList { on, "RadioButton_EmailBelow", on } << false << false << false << false;
        QTest::newRow("on, off") << QStringList { on, on } << false << false << false << false;
        QTest::newRow("on, Below, off, on")
            << QStringList { on, "RadioButton_EmailBelow", on, on } << true << true << true << true;
    }
    void emailPageStates()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, choices);
        QFETCH(bool, threshold);
        QFETCH(bool, fields);
        QFETCH(bool, sendButtons);
        Window_Main& w = openWindow();
        QVERIFY(programwindow::startupDone(w));
        showSettings(w.BevelButton_EmailSettings);
        clickAll(clicks);
        if (QTest::currentTestFailed())
            return;

        QStringList expected;
        QList<QWidget*> controls;
        auto expect = [&](QWidget* c, bool enabled) {
            controls << c;
            expected << c->objectName() + (enabled ? " on" : " off");
        };
        for (QWidget* c : QList<QWidget*> {
                 w.RadioButton_EmailManual, w.RadioButton_EmailAlways, w.RadioButton_EmailBelow })
            expect(c, choices);
        expect(w.ScrollBar_EmailBelow, threshold);
        expect(w.Label_EmailBelow, threshold);
        for (QWidget* c : QList<QWidget*> { w.TextField_EmailSMTPserver, w.TextField_EmailUserName,
                 w.TextField_EmailPassword, w.TextField_EmailFrom, w.TextField_EmailTo,
                 w.TextField_EmailSubject, w.TextField_EmailPort })
            expect(c, fields);
        // Enabled as created, until the switch first changes.
        expect(w.Vq_Dropdown_EmailConnEncrypt, fields || clicks.isEmpty());
        expect(w.PushButton_SendTestEmail, sendButtons);
        expect(w.BevelButton_Email, sendButtons);
        expect(w.CheckBox_EmailEnable, true);
        expect(w.PushButton_HelpEmail, true);
        QCOMPARE(enabledStates(controls), expected);
    }

    // The general settings page: "Log Results" governs the log folder's controls (created
    // enabled), the number of repeated tests governs the delay.
    void generalPageStates_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("repeatKey"); // a key pressed on the repeated-tests slider, or 0
        QTest::addColumn<bool>("logControls");
        QTest::addColumn<bool>("delay");
        const QString log = "CheckBox_LogResults";
        QTest::newRow("as created") << QStringList {} << 0 << true << false;
        QTest::newRow("log on") << QStringList { log } << 0 << true << false;
        QTest::newRow("log on, off") << QStringList { log, log } << 0 << false << false;
        QTest::newRow("log on, off, on") << QStringList { log, log, log } << 0 << true << false;
        QTest::newRow("one repeat") << QStringList {} << int(Qt::Key_Right) << true << true;
        QTest::newRow("until stopped") << QStringList {} << int(Qt::Key_End) << true << true;
    }
    void generalPageStates()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, repeatKey);
        QFETCH(bool, logControls);
        QFETCH(bool, delay);
        Window_Main& w = openWindow();
        QVERIFY(programwindow::startupDone(w));
        showSettings(w.BevelButton_GeneralSettings);
        clickAll(clicks);
        if (repeatKey)
            QTest::keyClick(w.ScrollBar_mTestsQty, Qt::Key(repeatKey));
        const QList<QWidget*> controls { w.TextField_LogFolder, w.PushButton_LogFolder,
            w.CheckBox_LogAllThree, w.Label_LogLocation, w.ScrollBar_mTestsDelay, w.Label_mTestsDelay,
            w.ScrollBar_mTestsQty };
        const auto state = [](QWidget* c, bool on) { return c->objectName() + (on ? " on" : " off"); };
        QCOMPARE(enabledStates(controls),
            QStringList({ state(w.TextField_LogFolder, logControls),
                state(w.PushButton_LogFolder, logControls), state(w.CheckBox_LogAllThree, logControls),
                state(w.Label_LogLocation, true), state(w.ScrollBar_mTestsDelay, delay),
                state(w.Label_mTestsDelay, delay), state(w.ScrollBar_mTestsQty, true) }));
    }

    // "Use Shared Settings" switches the setup page between the shared record and the chosen
    // interface's own, and shows the one now in use at once.
    void sharedSettingsReloadsSetupPage()
    {
        Window_Main& w = openWindow();
        QVERIFY(programwindow::startupDone(w));
        QCOMPARE(w.Vq_Dropdown_MAC->Count(), 2);
        const int row = w.Vq_Dropdown_MAC->Selected();
        QVERIFY(row >= 0);
        const QString own = w.Vq_Dropdown_MAC->ItemTag(row).toString();
        w.Vq_Dropdown_MAC->SetItemTag(row, core::InterfaceSettingsRecord::withField(own, RF::Packets, "42"));
        QCOMPARE(w.TextField_Packets->text(), QString("10"));

        showSettings(w.BevelButton_GeneralSettings);
        click(w.CheckBox_SharedSettings);
        QVERIFY(!Globals::gSharedSettings);
        QCOMPARE(w.TextField_Packets->text(), QString("42"));
        click(w.CheckBox_SharedSettings);
        QVERIFY(Globals::gSharedSettings);
        QCOMPARE(w.TextField_Packets->text(), QString("10"));
    }

    // The statistic buttons of the results summary choose the figure the summary shows.
    void statisticButtons()
    {
        Window_Main& w = openWindow();
        QVERIFY(programwindow::startupDone(w));
        w.TBCanvas1->push(kResultsButton, false);
        w.Vq_Dropdown_CalculateAs->setSelected(core::UnitMbps);
        // Three packets of 1,000,000 bytes written in 0.1, 0.2 and 0.4 s: 80, 40 and 20 Mbps,
        // 34.29 Mbps over the whole.
        core::TestResults measured;
        measured.wPS = { 0, 1000000, 1000000, 1000000 };
        measured.wTPP = { 0, 0.1, 0.2, 0.4 };
        w.results().show(measured);
        QVERIFY(w.RadioButton_Average->isChecked());
        const struct {
            QRadioButton* button;
            const char* speed;
            const char* time;
        } steps[] = { { w.RadioButton_Maximum, "80.00", "0.1000" },
            { w.RadioButton_Minimum, "20.00", "0.4000" }, { w.RadioButton_Average, "34.29", "0.2333" },
            { w.RadioButton_Minimum, "20.00", "0.4000" } };
        for (const auto& s : steps) {
            click(s.button);
            QVERIFY(s.button->isChecked());
            QCOMPARE(w.Label_WriteSpeed->text(), QString(s.speed));
            QCOMPARE(w.Label_Write2->text(), QString(s.time));
            QCOMPARE(w.Label_ReadSpeed->text(), QString());
        }
    }

    // Keys on the packet-size sliders move them a step, a page or to an end; with "vary" off the
    // other slider follows, and the labels and the sizes of the next test follow both.
    void packetSizeSliders()
    {
        Window_Main& w = openWindow();
        QVERIFY(programwindow::startupDone(w));
        QCOMPARE(w.ScrollBar_Min->value(), 28);
        QVERIFY(!w.CheckBox_VaryPacketSize->isChecked());
        QTest::keyClick(w.ScrollBar_Min, Qt::Key_Right);
        QCOMPARE(w.ScrollBar_Min->value(), 29);
        QCOMPARE(w.ScrollBar_Max->value(), 29);
        QCOMPARE(w.Label_PacketSizeMin->text(), QString("2 MB"));
        QCOMPARE(w.Label_PacketSizeMax->text(), QString("2 MB"));
        QCOMPARE(Globals::gPacketSizeL, quint64(2000000));
        QCOMPARE(Globals::gPacketSizeH, quint64(2000000));
        QTest::keyClick(w.ScrollBar_Max, Qt::Key_Left);
        QTest::keyClick(w.ScrollBar_Max, Qt::Key_Left);
        QCOMPARE(w.ScrollBar_Min->value(), 27);
        QCOMPARE(w.Label_PacketSizeMin->text(), QString("900 KB"));
        QCOMPARE(Globals::gPacketSizeH, quint64(900000));

        // Vary on: the maximum moves alone, but never below the minimum.
        click(w.CheckBox_VaryPacketSize);
        QVERIFY(w.CheckBox_VaryPacketSize->isChecked());
        QTest::keyClick(w.ScrollBar_Max, Qt::Key_Right);
        QTest::keyClick(w.ScrollBar_Max, Qt::Key_Right);
        QCOMPARE(w.ScrollBar_Min->value(), 27);
        QCOMPARE(w.ScrollBar_Max->value(), 29);
        QCOMPARE(w.Label_PacketSizeMin->text(), QString("900 KB"));
        QCOMPARE(w.Label_PacketSizeMax->text(), QString("2 MB"));
        QCOMPARE(Globals::gPacketSizeL, quint64(900000));
        QCOMPARE(Globals::gPacketSizeH, quint64(2000000));
        QTest::keyClick(w.ScrollBar_Min, Qt::Key_End);
        QCOMPARE(w.ScrollBar_Min->value(), w.ScrollBar_Min->maximum());
        QCOMPARE(w.ScrollBar_Max->value(), w.ScrollBar_Min->maximum());

        // Home on the minimum: size 0, a test by time; the maximum follows to 0.
        QTest::keyClick(w.ScrollBar_Min, Qt::Key_Home);
        QCOMPARE(w.ScrollBar_Min->value(), 0);
        QCOMPARE(w.ScrollBar_Max->value(), 0);
        QCOMPARE(w.Label_PacketSizeMin->text(), QString("Auto"));
        QVERIFY(!w.TextField_Seconds->isHidden());
    }

    // The repeated-tests sliders on the general settings page, by key.
    void repetitionSliders()
    {
        Window_Main& w = openWindow();
        QVERIFY(programwindow::startupDone(w));
        showSettings(w.BevelButton_GeneralSettings);
        QCOMPARE(w.Label_mTestsQty->text(), QString("Off"));
        QTest::keyClick(w.ScrollBar_mTestsQty, Qt::Key_Right);
        QTest::keyClick(w.ScrollBar_mTestsQty, Qt::Key_Right);
        QCOMPARE(w.Label_mTestsQty->text(), QString("2 Tests"));
        QTest::keyClick(w.ScrollBar_mTestsQty, Qt::Key_End);
        QCOMPARE(w.Label_mTestsQty->text(), QString("Until Stopped"));
        QVERIFY(w.ScrollBar_mTestsDelay->isEnabled());

        QCOMPARE(w.Label_mTestsDelay->text(), QString("10 Minutes"));
        QTest::keyClick(w.ScrollBar_mTestsDelay, Qt::Key_Left);
        QCOMPARE(w.Label_mTestsDelay->text(), QString("9 Minutes"));
        QTest::keyClick(w.ScrollBar_mTestsDelay, Qt::Key_Home);
        QCOMPARE(w.Label_mTestsDelay->text(), QString("1 Seconds"));
        QTest::keyClick(w.ScrollBar_mTestsDelay, Qt::Key_End);
        QCOMPARE(w.Label_mTestsDelay->text(), QString("24 Hours"));

        QTest::keyClick(w.ScrollBar_mTestsQty, Qt::Key_Home);
        QCOMPARE(w.Label_mTestsQty->text(), QString("Off"));
        QVERIFY(!w.ScrollBar_mTestsDelay->isEnabled());
        QVERIFY(!w.Label_mTestsDelay->isEnabled());
    }

    // The e-mail threshold: usable under "Below" only, moved by keys and by a click on its arrow.
    void thresholdSlider()
    {
        Window_Main& w = openWindow();
        QVERIFY(programwindow::startupDone(w));
        showSettings(w.BevelButton_EmailSettings);
        click(w.CheckBox_EmailEnable);
        click(w.RadioButton_EmailBelow);
        QScrollBar* bar = w.ScrollBar_EmailBelow;
        QVERIFY(bar->isEnabled());
        QCOMPARE(w.Label_EmailBelow->text(), QString("1 Kbps"));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(w.Label_EmailBelow->text(), QString("2 Kbps"));
        QCOMPARE(Globals::gEmailBelow, quint64(2000));
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(w.Label_EmailBelow->text(), QString("1000 Mbps"));
        QCOMPARE(Globals::gEmailBelow, quint64(1000000000));
        QTest::keyClick(bar, Qt::Key_Home);
        QCOMPARE(w.Label_EmailBelow->text(), QString("1 Kbps"));
        // The arrow at the right end: one step up.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
        QCOMPARE(bar->value(), 2);
        QCOMPARE(w.Label_EmailBelow->text(), QString("2 Kbps"));

        // "Manual" and "Always" take the threshold out of use, keeping its value.
        click(w.RadioButton_EmailManual);
        QVERIFY(!bar->isEnabled());
        QVERIFY(!w.Label_EmailBelow->isEnabled());
        QCOMPARE(w.Label_EmailBelow->text(), QString("2 Kbps"));
        click(w.RadioButton_EmailBelow);
        QVERIFY(bar->isEnabled());
        click(w.RadioButton_EmailAlways);
        QVERIFY(!bar->isEnabled());
    }
};

QTEST_MAIN(TstWindowInput)
#include "tst_window_input.moc"
