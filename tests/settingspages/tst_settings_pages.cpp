// The general and advanced settings pages on the live main window: the sliders' labels, binary
// units everywhere (and in a real folder test), Reset All, the tabs, the log folder, the generated
// command line and its copy on the clipboard.
#include "app/Globals.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "settingspages/SettingsPagesController.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/Vq_Dropdown.h"

#include "settings/PrefsTestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {
const QString kMac0 = QStringLiteral("02:00:00:00:00:B2");

// Collects every item caption of the dropdown in index order, so a test can compare the whole menu
// with one QStringList instead of item by item.
QStringList captions(Vq_Dropdown* d)
{
    QStringList out;
    for (int i = 0; i < d->Count(); ++i)
        out << d->ItemText(i);
    return out;
}
} // namespace

// Each slot drives the real main window through its widgets and then checks labels, Globals values
// and the generated command-line text. Private slots run in declaration order, with cleanup()
// after each one.
class TstSettingsPages : public QObject {
    Q_OBJECT

    QTemporaryDir m_prefs;
    // Owns the window under test. cleanup() destroys it, so no test inherits another test's widget
    // state.
    std::unique_ptr<Window_Main> m_w;
    // Message boxes caught by the seam installed in initTestCase, as (message, title) pairs in the
    // order they were raised.
    QList<QPair<QString, QString>> m_boxes;

    // Opens a fresh window through the prefs test helper and empties m_boxes, so a test counts
    // only the boxes it caused itself.
    Window_Main* openWindow()
    {
        prefstest::reopenWindow(m_w);
        m_boxes.clear();
        return m_w.get();
    }

    // Sets e-mail settings that Reset All must leave alone.
    static void setEmail(Window_Main* w)
    {
        w->CheckBox_EmailEnable->setChecked(true);
        w->RadioButton_EmailBelow->setChecked(true);
        w->ScrollBar_EmailBelow->setValue(28);
        w->TextField_EmailSMTPserver->setText("mail.example.org");
        w->TextField_EmailUserName->setText("me");
        w->TextField_EmailPassword->setText("s3cr3t-pw");
        w->TextField_EmailFrom->setText("me@example.org");
        w->TextField_EmailTo->setText("you@example.org");
        w->TextField_EmailSubject->setText("Speeds");
        w->TextField_EmailPort->setText("2525");
        w->Vq_Dropdown_EmailConnEncrypt->setSelected(4);
    }

    // Snapshot of every e-mail control as strings, in a fixed order. resetAll compares the
    // snapshot taken before Reset All with the one taken after, so one QCOMPARE covers all eleven
    // fields.
    static QStringList emailState(Window_Main* w)
    {
        return { QString::number(w->CheckBox_EmailEnable->isChecked()),
            QString::number(w->RadioButton_EmailBelow->isChecked()),
            QString::number(w->ScrollBar_EmailBelow->value()), w->TextField_EmailSMTPserver->text(),
            w->TextField_EmailUserName->text(), w->TextField_EmailPassword->text(),
            w->TextField_EmailFrom->text(), w->TextField_EmailTo->text(), w->TextField_EmailSubject->text(),
            w->TextField_EmailPort->text(), QString::number(w->Vq_Dropdown_EmailConnEncrypt->Selected()) };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefs.isValid());
        // Points preferences at the temporary folder so the tests never read or write the user's
        // real settings file.
        Globals::prefsFolder = m_prefs.path();
        Globals::prefsFile = m_prefs.filePath("Kavox_Settings.ini");
        // Catches message boxes instead of showing them, so no test blocks on a modal dialog and
        // copyToClipboardWithoutPassword can check the exact text and title.
        Globals::setMsgBoxSeam(
            [this](const QString& message, const QString& title) { m_boxes << qMakePair(message, title); });
        // A single fake interface makes the command line predictable. startModeAndCacheChoices
        // expects exactly this MAC right after the /SILENT flag.
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMac0, "192.168.7.20" } };
        });
        // The folder test launches the helper from this bundle path, so it must be set before any
        // Start click.
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    }

    void cleanup()
    {
        // The logFolderChooser lambdas capture locals by reference. Clearing the seam here keeps
        // them from being called after those locals are gone.
        settingspages::Controller::folderDialogSeam = nullptr;
        m_w.reset();
    }

    // The delay slider maps 1–59 to seconds, then minutes from 60 (60 → 1, 69 → 10, 118 → 59),
    // then hours from 119 (119 → 1, 142 → 24). So minutes are value − 59 and hours are value −
    // 118.
    void repetitionLabels_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "1 Seconds";
        QTest::newRow("59") << 59 << "59 Seconds";
        QTest::newRow("60") << 60 << "1 Minutes";
        QTest::newRow("69") << 69 << "10 Minutes";
        QTest::newRow("118") << 118 << "59 Minutes";
        QTest::newRow("119") << 119 << "1 Hours";
        QTest::newRow("142") << 142 << "24 Hours";
    }
    void repetitionLabels()
    {
        QFETCH(int, delay);
        QFETCH(QString, text);
        Window_Main* w = openWindow();
        w->ScrollBar_mTestsDelay->setValue(delay == 69 ? 70 : 69); // a change, so that the handler runs
        w->ScrollBar_mTestsDelay->setValue(delay);
        QCOMPARE(w->Label_mTestsDelay->text(), text);
    }

    // A quantity of 0 reads "Off" and disables the delay controls, because there is no repetition
    // to delay. 121 is the "Until Stopped" end of the slider.
    void quantityLabelAndDelayState()
    {
        Window_Main* w = openWindow();
        w->ScrollBar_mTestsQty->setValue(1);
        QCOMPARE(w->Label_mTestsQty->text(), QString("1 Tests"));
        QVERIFY(w->ScrollBar_mTestsDelay->isEnabled());
        QVERIFY(w->Label_mTestsDelay->isEnabled());
        w->ScrollBar_mTestsQty->setValue(121);
        QCOMPARE(w->Label_mTestsQty->text(), QString("Until Stopped"));
        w->ScrollBar_mTestsQty->setValue(0);
        QCOMPARE(w->Label_mTestsQty->text(), QString("Off"));
        QVERIFY(!w->ScrollBar_mTestsDelay->isEnabled());
        QVERIFY(!w->Label_mTestsDelay->isEnabled());
    }

    // The chunk slider's label, the Globals value and the /CHUNK flag must agree. For example,
    // value 8 gives 1,024 KB, which is 1,048,576 bytes, so KB here means 1024 bytes; value 1 gives
    // 8 KB, which is 8192 bytes.
    void chunkSize()
    {
        Window_Main* w = openWindow();
        w->ScrollBar_ChunkSize->setValue(8);
        QCOMPARE(w->Label_ChunkSize->text(), QString("1,024 KB"));
        QCOMPARE(Globals::gChunkSize, quint64(1048576));
        QVERIFY(w->TextArea_CommandLineArgs->toPlainText().contains(" /CHUNK-8 "));
        w->ScrollBar_ChunkSize->setValue(1);
        QCOMPARE(w->Label_ChunkSize->text(), QString("8 KB"));
        QCOMPARE(Globals::gChunkSize, quint64(8192));
    }

    // Slider position 28 is 1 MB in decimal mode and 1 MiB in binary mode. Switching units keeps
    // the positions and the dropdown index, but recomputes the byte values (1,000,000 versus
    // 1,048,576) and rewrites every caption, including the e-mail threshold label.
    void binaryModeRelabelsEverything()
    {
        Window_Main* w = openWindow();
        w->ScrollBar_EmailBelow->setValue(28);
        QCOMPARE(w->ScrollBar_Min->value(), 28);
        w->CheckBox_BinaryMode->setChecked(true);
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Selected(), 1);
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), QString("Mibps (Default)"));
        QCOMPARE(captions(w->Vq_Dropdown_CalculateAs),
            QStringList({ "Gibps", "Mibps (Default)", "Kibps", "GiBps (Giga-Bytes)", "MiBps (Mega-Bytes)",
                "KiBps (Kilo-Bytes)" }));
        QCOMPARE(w->Label_PacketSizeMin->text(), QString("1 MiB"));
        QCOMPARE(w->Label_PacketSizeMax->text(), QString("1 MiB"));
        QCOMPARE(w->ScrollBar_Min->value(), 28);
        QCOMPARE(w->ScrollBar_Max->value(), 28);
        QCOMPARE(Globals::gPacketSizeL, quint64(1048576));
        QCOMPARE(Globals::gPacketSizeH, quint64(1048576));
        QCOMPARE(Globals::gPacketMemorySize, qint64(1048576));
        QCOMPARE(w->Label_EmailBelow->text(), QString("1 Mibps"));
        QCOMPARE(Globals::gEmailBelow, quint64(1048576));

        w->CheckBox_BinaryMode->setChecked(false);
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), QString("Mbps (Default)"));
        QCOMPARE(w->Label_PacketSizeMin->text(), QString("1 MB"));
        QCOMPARE(Globals::gPacketMemorySize, qint64(1000000));
        QCOMPARE(Globals::gEmailBelow, quint64(1000000));
    }

    // A real folder test in binary mode: the helper gets 1,048,576-byte packets, the log says MiB.
    void binaryFolderTest()
    {
        // Both folders are deleted when the test returns, so neither the written test file nor the
        // log outlives it.
        QTemporaryDir target, logs;
        Window_Main* w = openWindow();
        // Clearing the server checkbox makes the test write to the typed folder path in the combo
        // box.
        w->CheckBox_KavoServer->setChecked(false);
        w->ComboBox_FolderKavoServer->setEditText(target.path());
        w->TextField_Packets->setText("2");
        w->CheckBox_LogResults->setChecked(true);
        // Sent straight to Globals rather than through the text field, so the log lands in the
        // temporary folder without going through the folder checks.
        Globals::LogFolder = logs.path();
        Globals::LogFile = logs.filePath("Kavox_Log.csv");
        w->CheckBox_BinaryMode->setChecked(true);
        w->PushButton_Start->click();
        // The Start button's caption returning to "Start Test" is the sign that the run is over.
        // The test waits up to 30 seconds for it before checking the status and results.
        QTRY_COMPARE_WITH_TIMEOUT(w->PushButton_Start->text(), QString("Start Test"), 30000);
        QCOMPARE(w->Label_Status->text(), QString("Finished..."));
        const core::TestResults& results = w->testRun().testResults();
        // With two packets requested, the results hold three entries. Entries 1 and 2 must be
        // exactly 2^20 bytes, which shows binary mode reached the helper.
        QCOMPARE(results.wPS.size(), 3);
        QCOMPARE(results.wPS[1], quint64(1048576));
        QCOMPARE(results.rPS[2], quint64(1048576));
        QFile log(logs.filePath("Kavox_Log.csv"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Empty lines are dropped, so only two lines remain. The second carries this run's min/max
        // packet sizes and its speed unit as quoted CSV fields.
        const QStringList rows = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows[1].contains("\"1 MiB\",\"1 MiB\""), qPrintable(rows[1]));
        QVERIFY2(rows[1].contains("\"Mibps\""), qPrintable(rows[1]));
    }

    // Sets controls Reset All must ignore, then moves every control it restores away from its
    // default, clicks Reset, and checks both groups.
    void resetAll()
    {
        QTemporaryDir logs;
        Window_Main* w = openWindow();
        setEmail(w);
        const QStringList email = emailState(w);
        w->CheckBox_SharedSettings->setChecked(false);
        w->TextField_LogFolder->setText(logs.path());
        Globals::LogFolder = logs.path();
        w->ComboBox_FolderKavoServer->setEditText("/srv/keep");
        w->TextField_LogNotes->setText("keep me");
        w->Vq_Dropdown_Silent->setSelected(2);
        // Everything Reset All restores, away from its default.
        w->CheckBox_BinaryMode->setChecked(true);
        w->ScrollBar_ChunkSize->setValue(3);
        w->Vq_Dropdown_Cache->setSelected(4);
        w->CheckBox_VaryPacketSize->setChecked(true);
        w->ScrollBar_Max->setValue(40);
        w->ScrollBar_Min->setValue(10);
        w->TextField_Seconds->setText("9");
        w->CheckBox_TestRead->setChecked(false);
        w->Vq_Dropdown_CalculateAs->setSelected(4);
        w->RadioButton_Minimum->setChecked(true);
        w->RadioButton_DefaultDisplayChart->setChecked(true);
        w->CheckBox_LogAllThree->setChecked(true);
        w->ScrollBar_mTestsQty->setValue(5);
        w->ScrollBar_mTestsDelay->setValue(3);
        w->CheckBox_DeleteFile->setChecked(false);
        w->CheckBox_CheckForUpdate->setChecked(false);
        w->CheckBox_PrintChart->setChecked(false);
        w->CheckBox_PrintDetails->setChecked(true);
        w->TextField_Packets->setText("77");
        w->CheckBox_LogResults->setChecked(false);
        w->Vq_Dropdown_PacketCreation->setSelected(0);

        w->PushButton_Reset->click();

        // Defaults after Reset All: decimal units, 512 KB chunks, packet sliders at 28 (1 MB), 2
        // seconds, both read and write tests, averages, results view, 10 packets, logging on,
        // repetition off. The delay returns to 69, shown as "10 Minutes".
        QVERIFY(!w->CheckBox_BinaryMode->isChecked());
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), QString("Mbps (Default)"));
        QCOMPARE(Globals::gPacketMemorySize, qint64(1000000));
        QCOMPARE(w->Label_ChunkSize->text(), QString("512 KB"));
        QCOMPARE(w->Vq_Dropdown_Cache->Selected(), 0);
        QVERIFY(!w->CheckBox_VaryPacketSize->isChecked());
        QCOMPARE(w->ScrollBar_Min->value(), 28);
        QCOMPARE(w->ScrollBar_Max->value(), 28);
        QCOMPARE(w->Label_PacketSizeMin->text(), QString("1 MB"));
        QCOMPARE(Globals::gPacketSizeL, quint64(1000000));
        QCOMPARE(Globals::gPacketSizeH, quint64(1000000));
        QCOMPARE(w->TextField_Seconds->text(), QString("2"));
        QVERIFY(w->CheckBox_TestWrite->isChecked());
        QVERIFY(w->CheckBox_TestRead->isChecked());
        QVERIFY(w->RadioButton_Average->isChecked());
        QVERIFY(w->RadioButton_DefaultDisplayResults->isChecked());
        QVERIFY(!w->CheckBox_LogAllThree->isChecked());
        QCOMPARE(w->Label_mTestsQty->text(), QString("Off"));
        QVERIFY(!w->ScrollBar_mTestsDelay->isEnabled());
        QCOMPARE(w->Label_mTestsDelay->text(), QString("10 Minutes"));
        QVERIFY(w->CheckBox_DeleteFile->isChecked());
        QVERIFY(Globals::gDeleteFile);
        QVERIFY(w->CheckBox_CheckForUpdate->isChecked());
        QVERIFY(w->CheckBox_PrintChart->isChecked());
        QVERIFY(!w->CheckBox_PrintDetails->isChecked());
        QCOMPARE(w->TextField_Packets->text(), QString("10"));
        QCOMPARE(Globals::gPackets, 10);
        QVERIFY(w->CheckBox_LogResults->isChecked());
        QVERIFY(w->CheckBox_LogAllThree->isEnabled());
        QCOMPARE(w->Vq_Dropdown_PacketCreation->Selected(), 1);
        // Left alone.
        QCOMPARE(emailState(w), email);
        // The e-mail threshold slider keeps its value, but its label still changes, because
        // turning binary mode off relabels every size.
        QCOMPARE(w->Label_EmailBelow->text(), QString("1 Mbps")); // relabelled back in decimal units
        QVERIFY(!w->CheckBox_SharedSettings->isChecked());
        QCOMPARE(w->TextField_LogFolder->text(), logs.path());
        QCOMPARE(Globals::LogFolder, logs.path());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString("/srv/keep"));
        QCOMPARE(w->TextField_LogNotes->text(), QString("keep me"));
        QCOMPARE(w->Vq_Dropdown_Silent->Selected(), 2);
    }

    // Each settings button selects its own PagePanel3 page and clears the other two, so they
    // behave as one exclusive group. The command line is rebuilt only when the advanced page is
    // shown, not when the e-mail page is.
    void tabs()
    {
        Window_Main* w = openWindow();
        w->PagePanel_Main->setValue(4);
        w->TextField_LogNotes->setText("after");
        w->BevelButton_EmailSettings->click();
        QCOMPARE(w->PagePanel3->value(), 1);
        QVERIFY(w->BevelButton_EmailSettings->value());
        QVERIFY(!w->BevelButton_GeneralSettings->value());
        // The note typed before this click must not appear yet, which proves the e-mail tab leaves
        // the command-line text alone.
        QVERIFY(!w->TextArea_CommandLineArgs->toPlainText().contains("after")); // not regenerated

        w->BevelButton_AdvancedSettings->click();
        QCOMPARE(w->PagePanel3->value(), 2);
        QVERIFY(w->BevelButton_AdvancedSettings->value());
        QVERIFY(!w->BevelButton_EmailSettings->value());
        QVERIFY(w->TextArea_CommandLineArgs->toPlainText().contains(" /NOTE-after "));

        w->BevelButton_GeneralSettings->click();
        QCOMPARE(w->PagePanel3->value(), 0);
        QVERIFY(w->BevelButton_GeneralSettings->value());
        QVERIFY(!w->BevelButton_AdvancedSettings->value());
        QVERIFY(!w->BevelButton_EmailSettings->value());
    }

    // The start-mode dropdown defaults to index 0. Index 2 writes /SILENT-True and index 1 writes
    // /SILENT-False, and either way that flag is followed by /MAC- and the interface's MAC.
    void startModeAndCacheChoices()
    {
        Window_Main* w = openWindow();
        QCOMPARE(captions(w->Vq_Dropdown_Silent),
            QStringList(
                { "Do Not Auto Start", "Auto Start - Normal Display", "Auto Start - Silent Display" }));
        QCOMPARE(w->Vq_Dropdown_Silent->Selected(), 0);
        w->Vq_Dropdown_Silent->setSelected(2);
        QVERIFY(w->TextArea_CommandLineArgs->toPlainText().startsWith(" /SILENT-True /MAC-" + kMac0 + " "));
        w->Vq_Dropdown_Silent->setSelected(1);
        QVERIFY(w->TextArea_CommandLineArgs->toPlainText().startsWith(" /SILENT-False /MAC-"));
        // The cache choice is not carried: the text stays as it was.
        const QString before = w->TextArea_CommandLineArgs->toPlainText();
        w->TextField_LogNotes->setText("later");
        // A cache change neither adds a flag nor rebuilds the text, so the note typed just before
        // stays out. The packet-creation change does rebuild it, and that brings in both the note
        // and /PACKETCREATE-0.
        w->Vq_Dropdown_Cache->setSelected(3);
        QCOMPARE(w->TextArea_CommandLineArgs->toPlainText(), before);
        w->Vq_Dropdown_PacketCreation->setSelected(0);
        QVERIFY(w->TextArea_CommandLineArgs->toPlainText().contains(" /NOTE-later "));
        QVERIFY(w->TextArea_CommandLineArgs->toPlainText().contains(" /PACKETCREATE-0 "));
    }

    // The generated line carries the e-mail settings as numbered SMTP flags but leaves out the
    // SMTP3 flag and the password text altogether.
    void copyToClipboardWithoutPassword()
    {
        Window_Main* w = openWindow();
        setEmail(w);
        w->TextField_LogNotes->setText("a;b $(touch x)");
        w->BevelButton_AdvancedSettings->click();
        const QString text = w->TextArea_CommandLineArgs->toPlainText();
        QVERIFY(text.contains(" /EMAIL-28 /SMTP1-mail.example.org /SMTP2-me /SMTP4-me@example.org"));
        // A note containing shell characters such as ; and $( ) is expected wrapped in single
        // quotes within the flag.
        QVERIFY(text.contains(" /NOTE-'a;b $(touch x)' "));
        QVERIFY(!text.contains("SMTP3"));
        QVERIFY(!text.contains("s3cr3t"));
        // Clearing the clipboard first means the comparison below can only pass if the button
        // click copied the text.
        QGuiApplication::clipboard()->clear();
        w->PushButton_CopyCommandLineArgs->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].first,
            QString(
                "Command Line Arguments have been copied to the clipboard.  Paste directly after Pelvane in "
                "command line."));
        QCOMPARE(m_boxes[0].second, QString("Success!"));
        // The debug file is checked only if it exists. When it does, the password text must not
        // appear in it.
        QFile debug(m_prefs.filePath("Kavox_Debug.txt"));
        if (debug.open(QIODevice::ReadOnly))
            QVERIFY(!debug.readAll().contains("s3cr3t"));
    }

    void logFolderChooser()
    {
        QTemporaryDir chosen;
        Window_Main* w = openWindow();
        const QString before = Globals::LogFolder;
        QStringList asked;
        // The seam stands in for the folder dialog and records its four arguments. An empty return
        // is treated as a cancel, so Globals::LogFolder must stay as it was.
        settingspages::Controller::folderDialogSeam
            = [&](const QString& title, const QString& prompt, const QString& action, const QString& start) {
                  asked = { title, prompt, action, start };
                  return QString();
              };
        w->TextField_LogFolder->setText("/somewhere");
        w->PushButton_LogFolder->click();
        // The dialog starts from whatever the log-folder field holds at click time, not from
        // Globals::LogFolder.
        QCOMPARE(asked, QStringList({ "Browse For Folder", "Select Log Folder...", "Select", "/somewhere" }));
        QCOMPARE(Globals::LogFolder, before); // cancelled

        settingspages::Controller::folderDialogSeam
            = [&](const QString&, const QString&, const QString&, const QString&) { return chosen.path(); };
        w->PushButton_LogFolder->click();
        QCOMPARE(Globals::LogFolder, chosen.path());
        // Choosing a folder also derives the log file as that folder plus Kavox_Log.csv, and
        // copies the folder back into the text field.
        QCOMPARE(Globals::LogFile, chosen.filePath("Kavox_Log.csv"));
        QCOMPARE(w->TextField_LogFolder->text(), chosen.path());
        QVERIFY(!QFile::exists(Globals::LogFile)); // chosen, not created
    }

    // Losing focus normalizes the typed path: "/tmp/a/../typed/" resolves to "/tmp/typed" with no
    // trailing slash. An empty or relative entry is rejected, keeping the last accepted folder and
    // putting it back in the field.
    void typedLogFolder()
    {
        Window_Main* w = openWindow();
        w->settingsPages().TextField_LogFolder_LostFocus(); // whatever the field holds stays consistent
        w->TextField_LogFolder->setText("/tmp/a/../typed/");
        w->settingsPages().TextField_LogFolder_LostFocus();
        QCOMPARE(Globals::LogFolder, QString("/tmp/typed"));
        QCOMPARE(Globals::LogFile, QString("/tmp/typed/Kavox_Log.csv"));
        QCOMPARE(w->TextField_LogFolder->text(), QString("/tmp/typed"));
        w->TextField_LogFolder->setText("");
        w->settingsPages().TextField_LogFolder_LostFocus();
        QCOMPARE(Globals::LogFolder, QString("/tmp/typed"));
        w->TextField_LogFolder->setText("relative/logs");
        w->settingsPages().TextField_LogFolder_LostFocus();
        QCOMPARE(Globals::LogFolder, QString("/tmp/typed"));
        QCOMPARE(w->TextField_LogFolder->text(), QString("/tmp/typed"));
    }
};

// Expands to main(), which creates the application object the widgets and clipboard need and then
// runs every private slot above.
QTEST_MAIN(TstSettingsPages)
#include "tst_settings_pages.moc"
