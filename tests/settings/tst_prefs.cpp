// The settings file through the main window: first run, every key written and read back,
// the reading rules, a settings folder that cannot be made, and silent runs.
#include "PrefsTestSupport.h"

#include "core/Rc4Scramble.h"
#include "platform/NetworkInterfaces.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

using namespace prefstest;

namespace {

const QString kMac1 = "AA:BB:CC:00:00:01";
const QString kMac2 = "AA:BB:CC:00:00:02";

// A settings file as the program writes it, every key away from its initial value.
QByteArray fullFile()
{
    const QString password = core::scramblePassword(QString::fromUtf8("pässwörd"), core::builtInPassPhrase());
    const QStringList lines {
        "[Software Information]",
        "Version=" + Globals::Vq_Version(true),
        "OS=Mac OS",
        "LastCheckedForUpdate=2020-01-02",
        "[NetworkInterface]",
        "SharedSettings=0,False,True,True,4456,4457,False,True,True,False,28,28,10,2,1,/srv/x|/srv/y|1,0",
        "MAC=" + kMac1 + ",False,True,True,5001,5002,False,True,True,True,40,20,25,7,3,/data/a|/data/b|1,0",
        "MAC=" + kMac2 + ",True,True,True,4456,4457,False,True,False,True,37,19,12,5,2,/data/c|0,0",
        "MAC=DE:AD:BE:EF:00:09,False,True,True,4456,4457,False,True,True,False,28,28,10,2,1,/gone|0,0",
        "[Network Scan Settings]",
        "ScanNotes=00-1B-63-84-45-E6|Printer|",
        "ScanNotes=00-1B-63-84-45-E7||upstairs, by the window",
        "ActiveOnly=True",
        "[General Settings]",
        "Log=True",
        "LogFolder=/srv/a=b/c",
        "LastFolder=/srv/results",
        "LogAllThree=True",
        "DeleteFile=False",
        "ShowDetailsInPrintout=True",
        "ShowChartInPrintout=False",
        "BinaryDisplay=True",
        "CheckForUpdate=False",
        "MultipleTestsQty=5",
        "MultipleTestsDelay=30",
        "ToolbarStyle=3",
        "WindowSize=900,600",
        "ChunkSize=64",
        "PacketCreate=0",
        "DefaultDisplay=2",
        "LogColumnWidths=120,90,90,0,140,50,50,0,0,50,0,75,0,0,75,50,75,50,0,0,50,75,180",
        "[Email Settings]",
        "EmailEnable=True",
        "EmailWhen=2",
        "EmailBelow=30",
        "EmailSMTPServer=127.0.0.1",
        "EmailUserName=user@example.org",
        "EmailPassword=" + password,
        "EmailFrom=from@example.org",
        "EmailTo=to@example.org",
        "EmailSubject=Speed a=b",
        "EmailConnEncrypt=3",
        "EmailPort=2525",
    };
    return (lines.join('\n') + '\n').toUtf8();
}

} // namespace

class TstPrefs : public QObject {
    Q_OBJECT
    QStringList m_messages;

private slots:
    void initTestCase()
    {
        Globals::setMsgBoxSeam([this](const QString& message, const QString&) { m_messages << message; });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMac1, "127.0.0.2" },
                { "eth1", kMac2, "127.0.0.3" } };
        });
    }

    void init()
    {
        resetRun();
        m_messages.clear();
    }

    void firstRunCreatesTheFile()
    {
        runWindow([&](Window_Main& w) {
            QVERIFY(QFileInfo(settingsPath()).isFile());
            QCOMPARE(QFileInfo(settingsPath()).size(), 0);
            QCOMPARE(Globals::prefsFile, settingsPath());
            QCOMPARE(Globals::LogFolder, settingsFolder());
            QCOMPARE(Globals::LogFile, settingsFolder() + "/Kavox_Log.csv");
            QCOMPARE(w.TextField_LogFolder->text(), settingsFolder());
            QVERIFY(readAll(settingsFolder() + "/Kavox_Debug.txt").contains("Reading Prefs File"));
        });
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(modeOf(settingsFolder()), mode_t(0700));
        QCOMPARE(modeOf(settingsPath()), mode_t(0600));
        const QStringList lines = QString::fromUtf8(readAll(settingsPath())).split('\n');
        QCOMPARE(lines.last(), QString()); // every line ended, the last one too
        QVERIFY(!lines.mid(0, lines.size() - 1).contains(QString()));
        QStringList sections;
        for (const QString& line : lines)
            if (line.startsWith('['))
                sections << line;
        QCOMPARE(sections,
            (QStringList { "[Software Information]", "[NetworkInterface]", "[Network Scan Settings]",
                "[General Settings]", "[Email Settings]" }));
        QCOMPARE(lines.first(), QString("[Software Information]"));
        // Initial values: the chunk size written is the one the slider shows (512 KB).
        QVERIFY(lines.contains("ChunkSize=512"));
        QVERIFY(lines.contains("LogFolder=" + settingsFolder()));
        QVERIFY(lines.contains("EmailPassword="));
    }

    void everyKeyRoundTrips()
    {
        writeFile(settingsPath(), fullFile());
        runWindow([&](Window_Main& w) {
            QVERIFY(w.CheckBox_LogResults->isChecked());
            QVERIFY(!w.CheckBox_DeleteFile->isChecked());
            QVERIFY(!Globals::gDeleteFile);
            QVERIFY(w.CheckBox_BinaryMode->isChecked());
            QVERIFY(!w.CheckBox_SharedSettings->isChecked());
            QVERIFY(!Globals::gSharedSettings);
            QCOMPARE(w.Vq_Dropdown_MAC->Selected(), 1);
            QCOMPARE(Globals::LogFolder, QString("/srv/a=b/c"));
            QCOMPARE(Globals::LogFile, QString("/srv/a=b/c/Kavox_Log.csv"));
            QCOMPARE(Globals::gFolder, QString("/srv/results"));
            QCOMPARE(Globals::gDateLastChecked, QString("2020-01-02"));
            QCOMPARE(w.ScrollBar_ChunkSize->value(), 4);
            QCOMPARE(Globals::gChunkSize, quint64(65536));
            QCOMPARE(w.ScrollBar_EmailBelow->value(), 30);
            QVERIFY(w.RadioButton_EmailBelow->isChecked());
            QVERIFY(w.RadioButton_DefaultDisplayDetails->isChecked());
            QCOMPARE(w.Vq_Dropdown_EmailConnEncrypt->Selected(), 3);
            QCOMPARE(w.Vq_Dropdown_PacketCreation->Selected(), 0);
            QCOMPARE(w.TextField_EmailPassword->text(), QString::fromUtf8("pässwörd"));
            QCOMPARE(w.TextField_EmailSubject->text(), QString("Speed a=b"));
            QCOMPARE(Globals::ScanNotes.size(), 2);
        });
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(QString::fromUtf8(readAll(settingsPath())), QString::fromUtf8(fullFile()));
        // The password is stored scrambled and never logged.
        const QByteArray clear = QString::fromUtf8("pässwörd").toUtf8();
        QVERIFY(!readAll(settingsPath()).contains(clear));
        QVERIFY(!readAll(settingsFolder() + "/Kavox_Debug.txt").contains(clear));
    }

    void readingRules_data()
    {
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("encrypt");
        QTest::addColumn<int>("belowPosition");
        QTest::addColumn<int>("encryptIndex");
        QTest::newRow("zero, five") << "0"
                                    << "5" << 1 << 0;
        QTest::newRow("56, minus one") << "56"
                                       << "-1" << 1 << 0;
        QTest::newRow("letters") << "abc"
                                 << "abc" << 1 << 0;
        QTest::newRow("fractions cut") << "12.9"
                                       << "3.7" << 12 << 3;
        QTest::newRow("top of range") << "55"
                                      << "4" << 55 << 4;
    }
    void readingRules()
    {
        QFETCH(QString, below);
        QFETCH(QString, encrypt);
        QFETCH(int, belowPosition);
        QFETCH(int, encryptIndex);
        writeFile(settingsPath(),
            ("[General Settings]\r\nlog=true\r\n LogAllThree=True\r\nDeleteFile "
             "=False\r\nLogFolder=/srv/a=b/c\r\n"
             "[Email Settings]\r\nEmailWhen=1.5\r\nEmailBelow="
                + below + "\r\nemailconnencrypt=" + encrypt
                + "\r\nEmailTo=a@example.org\r\nEmailTo=b@example.org\r\n")
                .toUtf8());
        runWindow([&](Window_Main& w) {
            QVERIFY(w.CheckBox_LogResults->isChecked());
            QVERIFY(!w.CheckBox_LogAllThree->isChecked()); // a blank before the key: no key
            QVERIFY(w.CheckBox_DeleteFile->isChecked()); // a blank before the "=": no key
            QCOMPARE(w.TextField_LogFolder->text(), QString("/srv/a=b/c"));
            QVERIFY(w.RadioButton_EmailManual->isChecked());
            QCOMPARE(w.ScrollBar_EmailBelow->value(), belowPosition);
            QCOMPARE(w.Vq_Dropdown_EmailConnEncrypt->Selected(), encryptIndex);
            QCOMPARE(w.TextField_EmailTo->text(), QString("b@example.org"));
            // No stored chunk size: the size in use is the slider's.
            QCOMPARE(w.ScrollBar_ChunkSize->value(), 7);
            QCOMPARE(Globals::gChunkSize, quint64(524288));
        });
        const QString saved = QString::fromUtf8(readAll(settingsPath()));
        QVERIFY(saved.contains("\nLog=True\n"));
        QVERIFY(saved.contains("\nEmailBelow=" + QString::number(belowPosition) + "\n"));
        QVERIFY(saved.contains("\nEmailConnEncrypt=" + QString::number(encryptIndex) + "\n"));
        QVERIFY(!saved.contains('\r'));
    }

    void folderThatCannotBeMade()
    {
        writeFile(settingsFolder(), "not a folder");
        runWindow([&](Window_Main&) {
            const QString path = QDir::toNativeSeparators(settingsPath());
            QCOMPARE(m_messages,
                (QStringList { "Error saving " + path + ".\n\nSettings were not saved.",
                    "Your settings file cannot be located or created.  Your settings will not be saved." }));
            QVERIFY(Globals::prefsFile.isEmpty());
            QVERIFY(Globals::prefsFolder.isEmpty());
            QVERIFY(Globals::LogFile.isEmpty());
            QVERIFY(Globals::LogFolder.isEmpty());
        });
        Globals::SavePrefs(false);
        QCOMPARE(m_messages.size(), 2); // later saves are silent
        QCOMPARE(readAll(settingsFolder()), QByteArray("not a folder"));
    }

    void silentRunKeepsTheFile()
    {
        const QByteArray content = "[General Settings]\nLog=True\n";
        writeFile(settingsPath(), content);
        Globals::gSilent = true;
        runWindow([](Window_Main& w) { w.CheckBox_LogResults->setChecked(false); });
        Globals::gSilent = false;
        QCOMPARE(readAll(settingsPath()), content);
    }

    void unreadableOldFileStopsTheSave()
    {
        // A folder where the file should be: reading it back fails, the save is reported
        // once, and nothing in its place is touched.
        QDir().mkpath(settingsPath());
        runWindow();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith("Error saving "));
        QVERIFY(QFileInfo(settingsPath()).isDir());
    }
};

QTEST_MAIN(TstPrefs)
#include "tst_prefs.moc"
