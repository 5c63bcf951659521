// The settings file through the main window: first run, every key written and read back,
// the reading rules, a settings folder that cannot be made, and silent runs.
#include "PrefsTestSupport.h"

#include "app/Services.h"
#include "core/MountNamespace.h"
#include "core/Rc4Scramble.h"
#include "platform/NetworkInterfaces.h"
#include "results/ResultsRoutines.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

using namespace prefstest;

namespace {

// The two hardware addresses the fixed interface provider in initTestCase reports for eth0 and
// eth1, so records in a settings file match those interfaces whatever the machine has.
const QString kMac1 = "AA:BB:CC:00:00:01";
const QString kMac2 = "AA:BB:CC:00:00:02";

// The program's debug log in the settings folder; tests read it to see what was logged and check
// its permissions.
QString debugLog()
{
    return settingsFolder() + "/Kavox_Debug.txt";
}

// The saved file's line for key ("Key=value"), or an empty text.
QString savedLine(const QString& key)
{
    // The file is split on LF only and the prefix includes the "=", so savedLine("Log") matches
    // "Log=True" but not "LogFolder=/x". The first matching line wins, and a missing file or key
    // gives an empty text.
    for (const QString& line : QString::fromUtf8(readAll(settingsPath())).split('\n'))
        if (line.startsWith(key + '='))
            return line;
    return QString();
}

// The box of a failed save, with its reason in the system's words.
QString saveMessage(const QString& reason)
{
    // Builds the exact text the message box seam receives for a failed save, with the path in
    // native separators, so a test can count how often that message came.
    return "Error saving " + QDir::toNativeSeparators(settingsPath()) + ".\n\n" + reason
        + "\n\nSettings were not saved.";
}

// A settings file as the program writes it, every key away from its initial value.
QByteArray fullFile()
{
    // Scrambled with the built-in phrase so the window restores "pässwörd" when reading; the
    // non-ASCII letters check that the value survives UTF-8 both ways.
    const QString password = core::scramblePassword(QString::fromUtf8("pässwörd"), core::builtInPassPhrase());
    // The order, spelling and value forms are the ones a save produces, so everyKeyRoundTrips can
    // compare the saved file byte for byte. "/srv/a=b/c" and "Speed a=b" check that a value is
    // split from its key at the first "=" only. The DE:AD:BE:EF:00:09 record matches neither
    // interface and must still be written back. ChunkSize=64 reads as 65536 bytes and slider
    // position 4.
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
    // The save ends every line with LF, the last one too, so the expected text does the same.
    return (lines.join('\n') + '\n').toUtf8();
}

} // namespace

// Every test builds its settings on disk, runs the main window through runWindow with an optional
// check while it is open, then reads what the save left. m_messages collects each message box text
// instead of showing it.
class TstPrefs : public QObject {
    Q_OBJECT
    QStringList m_messages;

private slots:
    // Runs once before all tests, so these seams hold for every test function and data row.
    void initTestCase()
    {
        Globals::setMsgBoxSeam([this](const QString& message, const QString&) { m_messages << message; });
        // Every yes/no question gets "no" without a dialog.
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMac1, "127.0.0.2" },
                { "eth1", kMac2, "127.0.0.3" } };
        });
    }

    // Runs before each test function and each data row, so m_messages only ever holds the messages
    // of the current run.
    void init()
    {
        resetRun();
        m_messages.clear();
    }

    // With no settings file yet, the window makes an empty one at start, checked while it is open,
    // and fills it when it saves on close. The log folder and log file default to the settings
    // folder.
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
        // Folder and file are owner-only: 0700 and 0600.
        QCOMPARE(modeOf(settingsFolder()), mode_t(0700));
        QCOMPARE(modeOf(settingsPath()), mode_t(0600));
        const QStringList lines = QString::fromUtf8(readAll(settingsPath())).split('\n');
        // Splitting text that ends in LF gives a last empty element; none before it means the file
        // has no blank lines.
        QCOMPARE(lines.last(), QString()); // every line ended, the last one too
        QVERIFY(!lines.mid(0, lines.size() - 1).contains(QString()));
        QStringList sections;
        for (const QString& line : lines)
            if (line.startsWith('['))
                sections << line;
        // Exactly these five section headers, in this order, each once.
        QCOMPARE(sections,
            (QStringList { "[Software Information]", "[NetworkInterface]", "[Network Scan Settings]",
                "[General Settings]", "[Email Settings]" }));
        QCOMPARE(lines.first(), QString("[Software Information]"));
        // Initial values: the chunk size written is the one the slider shows (512 KB).
        QVERIFY(lines.contains("ChunkSize=512"));
        QVERIFY(lines.contains("LogFolder=" + settingsFolder()));
        QVERIFY(lines.contains("EmailPassword="));
    }

    // Loads fullFile, checks that each key reached its widget or global, then checks that the save
    // writes the same bytes back.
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
            // ChunkSize=64 gives slider position 4 and 64 × 1024 = 65536 bytes.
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
        // The whole file must come back unchanged, the record for the absent interface and both
        // scan notes included.
        QCOMPARE(QString::fromUtf8(readAll(settingsPath())), QString::fromUtf8(fullFile()));
        // The password is stored scrambled and never logged.
        const QByteArray clear = QString::fromUtf8("pässwörd").toUtf8();
        // Checks the settings file and the debug log for the UTF-8 bytes of the clear password.
        QVERIFY(!readAll(settingsPath()).contains(clear));
        QVERIFY(!readAll(settingsFolder() + "/Kavox_Debug.txt").contains(clear));
    }

    // Traced from the rows: EmailBelow 0, 56 and letters all read as 1, while 12.9 reads as 12 and
    // 55 is kept. EmailConnEncrypt 5, −1 and letters read as 0, while 3.7 reads as 3 and 4 is
    // kept.
    void readingRules_data()
    {
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("encrypt");
        QTest::addColumn<int>("belowPosition");
        QTest::addColumn<int>("encryptIndex");
        QTest::addColumn<QString>("lineEnd"); // the file's; a save writes LF
        QTest::newRow("zero, five") << "0"
                                    << "5" << 1 << 0 << "\r\n";
        QTest::newRow("56, minus one, CR line ends") << "56"
                                                     << "-1" << 1 << 0 << "\r";
        QTest::newRow("letters, LF line ends") << "abc"
                                               << "abc" << 1 << 0 << "\n";
        QTest::newRow("fractions cut") << "12.9"
                                       << "3.7" << 12 << 3 << "\r\n";
        QTest::newRow("top of range, CR line ends") << "55"
                                                    << "4" << 55 << 4 << "\r";
    }
    // Key names and boolean values match without regard to case ("log=true" sets Log). A key with
    // a blank before it or before its "=" is ignored, so those settings keep their initial values.
    // Of two EmailTo lines the last counts. CRLF, CR and LF line ends all read the same, and the
    // save rewrites keys in their own spelling with LF only.
    void readingRules()
    {
        QFETCH(QString, below);
        QFETCH(QString, encrypt);
        QFETCH(int, belowPosition);
        QFETCH(int, encryptIndex);
        QFETCH(QString, lineEnd);
        // The text is built with CRLF, and each is then turned into the row's line end before
        // writing.
        writeFile(settingsPath(),
            QString("[General Settings]\r\nlog=true\r\n LogAllThree=True\r\nDeleteFile "
                    "=False\r\nLogFolder=/srv/a=b/c\r\n"
                    "[Email Settings]\r\nEmailWhen=1.5\r\nEmailBelow="
                + below + "\r\nemailconnencrypt=" + encrypt
                + "\r\nEmailTo=a@example.org\r\nEmailTo=b@example.org\r\n")
                .replace("\r\n", lineEnd)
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
            // Slider position 7 gives 512 × 1024 = 524288 bytes.
            QCOMPARE(Globals::gChunkSize, quint64(524288));
        });
        const QString saved = QString::fromUtf8(readAll(settingsPath()));
        QVERIFY(saved.contains("\nLog=True\n"));
        QVERIFY(saved.contains("\nEmailBelow=" + QString::number(belowPosition) + "\n"));
        QVERIFY(saved.contains("\nEmailConnEncrypt=" + QString::number(encryptIndex) + "\n"));
        QVERIFY(!saved.contains('\r'));
    }

    // A regular file stands where the settings folder should be, so the folder cannot be made. The
    // save fails with the system's "Not a directory", followed by the note that settings will not
    // be saved, in that order, and every settings and log path is cleared.
    void folderThatCannotBeMade()
    {
        writeFile(settingsFolder(), "not a folder");
        runWindow([&](Window_Main&) {
            const QString path = QDir::toNativeSeparators(settingsPath());
            QCOMPARE(m_messages,
                (QStringList { "Error saving " + path + ".\n\nNot a directory\n\nSettings were not saved.",
                    "Your settings file cannot be located or created.  Your settings will not be saved." }));
            QVERIFY(Globals::prefsFile.isEmpty());
            QVERIFY(Globals::prefsFolder.isEmpty());
            QVERIFY(Globals::LogFile.isEmpty());
            QVERIFY(Globals::LogFolder.isEmpty());
        });
        // Once paths are cleared, a later save shows nothing and writes nothing; the file in the
        // folder's place keeps its bytes.
        Globals::SavePrefs(false);
        QCOMPARE(m_messages.size(), 2); // later saves are silent
        QCOMPARE(readAll(settingsFolder()), QByteArray("not a folder"));
    }

    // A silent run does not save the change made in the window, so the file keeps its exact bytes.
    void silentRunKeepsTheFile()
    {
        const QByteArray content = "[General Settings]\nLog=True\nCheckForUpdate=False\n";
        writeFile(settingsPath(), content);
        Globals::gSilent = true;
        runWindow([](Window_Main& w) { w.CheckBox_LogResults->setChecked(false); });
        Globals::gSilent = false;
        QCOMPARE(readAll(settingsPath()), content);

        // With the update check on, the date of the day's check is stored, and nothing else.
        const QByteArray checking = "[Software Information]\r\nLastCheckedForUpdate=2000-01-01\r\n"
                                    "[General Settings]\nLog=True\n";
        writeFile(settingsPath(), checking);
        Globals::gSilent = true;
        runWindow([](Window_Main& w) { w.CheckBox_LogResults->setChecked(false); });
        Globals::gSilent = false;
        QVERIFY(Globals::gDateLastChecked != QLatin1String("2000-01-01"));
        // Only the date text changes; the mixed CRLF and LF line ends and every other byte stay as
        // they were.
        QCOMPARE(readAll(settingsPath()),
            QByteArray(checking).replace("2000-01-01", Globals::gDateLastChecked.toUtf8()));
    }

    // The settings file as the user may have made it: a chain of links is followed to its final
    // file, which the save replaces; a pipe or a device is neither read nor written, and the save
    // says once that it failed.
    void settingsFileOfEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("two-link chain") << "chain";
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a link to /dev/zero") << "/dev/zero";
    }
    // Link targets are relative, so "real/settings.ini" resolves from middle.ini's folder. For the
    // chain, the save writes Log=False into the final file with mode 0600 and both links stay
    // links. For the pipe and the device link, exactly one save error is shown and the path keeps
    // its kind.
    void settingsFileOfEveryKind()
    {
        QFETCH(QString, kind);
        QDir().mkpath(settingsFolder() + "/real");
        const QString final = settingsFolder() + "/real/settings.ini";
        const QString middle = settingsFolder() + "/middle.ini";
        if (kind == "chain") {
            writeFile(final, "[General Settings]\nLog=True\n");
            QVERIFY(QFile::link("real/settings.ini", middle));
            QVERIFY(QFile::link("middle.ini", settingsPath()));
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600) == 0);
        } else {
            QVERIFY(QFile::link(kind, settingsPath()));
        }
        runWindow([](Window_Main& w) { w.CheckBox_LogResults->setChecked(false); });
        if (kind == "chain") {
            QCOMPARE(m_messages, QStringList());
            QVERIFY(readAll(final).contains("\nLog=False\n"));
            QVERIFY(QFileInfo(settingsPath()).isSymLink() && QFileInfo(middle).isSymLink());
            QCOMPARE(modeOf(final), mode_t(0600));
        } else {
            QCOMPARE(m_messages.size(), 1);
            QVERIFY(m_messages.first().startsWith("Error saving "));
            struct stat st { };
            // lstat examines the path itself, so a link to /dev/zero is seen as a link rather than
            // the device.
            QVERIFY(::lstat(QFile::encodeName(settingsPath()).constData(), &st) == 0);
            QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        }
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

    // The data folder full as the window closes: the save fails before anything of the old
    // file is lost, and says so once. The results log on the same disk says why it failed.
    void fullDataFolder()
    {
        // The work happens in fullDataFolderChild through mountns::runChild. A cannotRun text or a
        // skipped child skips this test; otherwise the child must have passed, and its output and
        // errors are shown on failure.
        const mountns::ChildRun run = mountns::runChild("fullDataFolderChild", settingsFolder());
        if (!run.cannotRun.isEmpty())
            QSKIP(qPrintable(run.cannotRun));
        if (run.skipped)
            QSKIP(run.output.constData());
        QVERIFY2(run.passed, (run.output + run.errors).constData());
    }
    void fullDataFolderChild()
    {
        // Without a child folder this function is being run directly, as one more test of the
        // normal run, and skips.
        if (mountns::childFolder().isEmpty())
            QSKIP("runs inside fullDataFolder");
        // A 96k tmpfs over the settings folder, small enough for the filler to use up.
        if (!mountns::mountTmpfs(settingsFolder(), "96k"))
            QSKIP("cannot mount a tmpfs here");
        // The file is written, and its mode set to 0600, before the disk is filled, so the save
        // has something to lose and its bytes can be compared afterwards.
        writeFile(settingsPath(), fullFile());
        QVERIFY(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QByteArray before = readAll(settingsPath());
        QVERIFY(mountns::fillUp(settingsFolder() + "/filler"));
        runWindow([&](Window_Main& w) {
            // The results log rows come first, so the two log failures are m_messages 0 and 1 and
            // the save failure at close comes third.
            w.CheckBox_LogResults->setChecked(false); // a change the save would store
            Globals::LogFile = settingsFolder() + "/Kavox_Log.csv";
            core::TestResults r;
            r.gStatus = "Test Complete";
            Globals::LogPacketResults(r);
            // A log that is a link to a file not yet there: the file made for the row goes again,
            // the link stays.
            QVERIFY(QFile::link("made-for-the-row.csv", settingsFolder() + "/linked.csv"));
            Globals::LogFile = settingsFolder() + "/linked.csv";
            Globals::LogPacketResults(r);
        });
        // The failed save leaves the old file byte for byte.
        QCOMPARE(readAll(settingsPath()), before);
        QCOMPARE(m_messages.count(saveMessage("No space left on device")), 1);
        QCOMPARE(m_messages.size(), 3);
        const QString logMessage = m_messages.at(0);
        QVERIFY2(
            logMessage.endsWith("could not be written: No space left on device"), qPrintable(logMessage));
        QVERIFY(!logMessage.contains("Unknown error"));
        // Nothing half-written stays beside the settings file.
        const QStringList left = QDir(settingsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(left, (QStringList { "Kavox_Debug.txt", "Kavox_Settings.ini", "filler" }));
        QVERIFY(QFileInfo(settingsFolder() + "/linked.csv").isSymLink());
        QVERIFY(m_messages.at(1).endsWith("could not be written: No space left on device"));
        // After the failed save, a later save neither writes nor shows a message: the count stays
        // at 3.
        Globals::SavePrefs(false); // later saves neither write nor tell
        QCOMPARE(m_messages.size(), 3);
    }

    // A settings folder whose permissions cannot be changed is reported on standard error (and
    // in the debug log when it can be written), and the run goes on.
    void privacyThatCannotBeMadeIsReported()
    {
        // The child's standard error must hold the report, with the folder in native separators
        // and the system's "Read-only file system" reason.
        const mountns::ChildRun run = mountns::runChild("readOnlyFolderChild", settingsFolder());
        if (!run.cannotRun.isEmpty())
            QSKIP(qPrintable(run.cannotRun));
        if (run.skipped)
            QSKIP(run.output.constData());
        QVERIFY2(run.passed, (run.output + run.errors).constData());
        const QByteArray expected = "The settings folder "
            + QDir::toNativeSeparators(settingsFolder()).toUtf8()
            + " could not be made private: Read-only file system";
        QVERIFY2(run.errors.contains(expected), run.errors.constData());
    }
    // The folder is set to 0705 and then mounted read-only, so the program cannot make it 0700.
    // The run goes on, the save fails once with the read-only reason, the file keeps its bytes and
    // the folder keeps mode 0705.
    void readOnlyFolderChild()
    {
        if (mountns::childFolder().isEmpty())
            QSKIP("runs inside privacyThatCannotBeMadeIsReported");
        const QByteArray content = "[General Settings]\nLog=True\n";
        writeFile(settingsPath(), content);
        QVERIFY(QFile::setPermissions(settingsFolder(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        if (!mountns::makeReadOnly(settingsFolder()))
            QSKIP("cannot make a read-only mount here");
        runWindow([](Window_Main& w) { QVERIFY(w.CheckBox_LogResults->isChecked()); });
        QCOMPARE(m_messages, QStringList { saveMessage("Read-only file system") });
        QCOMPARE(readAll(settingsPath()), content);
        QCOMPARE(modeOf(settingsFolder()), mode_t(0705));
    }

    // A folder left at 0755 is narrowed to 0700 by the run without any message.
    void existingFolderMadePrivate()
    {
        QVERIFY(QDir().mkpath(settingsFolder()));
        QVERIFY(QFile::setPermissions(settingsFolder(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        runWindow();
        QCOMPARE(modeOf(settingsFolder()), mode_t(0700));
        // A debug log made anew is owner-only from the start (one left by an earlier run is
        // checked with the real program, whose first line starts the file anew).
        QCOMPARE(modeOf(debugLog()), mode_t(0600));
        QCOMPARE(m_messages, QStringList());
    }

    // The pass phrase is a setting of its own file, away from the settings file; the
    // environment plays no part.
    void passPhraseSetting()
    {
        // The phrase file lies under the generic config location, apart from the settings file.
        const QString phraseFile = Globals::PassPhraseFile();
        QVERIFY(
            phraseFile.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
        // Of two lines for the key, the last counts.
        writeFile(
            phraseFile, "[Password Scrambling]\nPassPhrase=an earlier phrase\nPassPhrase=our own phrase\n");
        // The scope guard removes the phrase file and unsets the environment variable even when a
        // failed check returns early, so later tests see the built-in phrase again.
        const auto cleanup = qScopeGuard([&] {
            QFile::remove(phraseFile);
            qunsetenv("PELVANE_PASS_PHRASE");
        });
        QCOMPARE(Globals::ObfuscatePrefsPW(), QByteArray("our own phrase"));
        // A different phrase in the environment must be ignored: the stored password below still
        // restores with the file's phrase.
        qputenv("PELVANE_PASS_PHRASE", "not this one");
        writeFile(settingsPath(),
            ("[Email Settings]\nEmailPassword=" + core::scramblePassword("s3cret-pw", "our own phrase")
                + "\n")
                .toUtf8());
        runWindow([](Window_Main& w) {
            QCOMPARE(w.TextField_EmailPassword->text(), QString("s3cret-pw"));
            w.TextField_EmailPassword->setText("n3w-pw");
        });
        // Scrambling is repeatable for the same password and phrase, so the expected line can be
        // built here; the phrase itself never appears in the settings file.
        QCOMPARE(savedLine("EmailPassword"),
            "EmailPassword=" + core::scramblePassword("n3w-pw", "our own phrase"));
        QVERIFY(!readAll(settingsPath()).contains("our own phrase"));
        // An empty setting is the built-in phrase.
        writeFile(phraseFile, "PassPhrase=\n");
        QCOMPARE(Globals::ObfuscatePrefsPW(), core::builtInPassPhrase());
    }

    // A password scrambled with a phrase not in use leaves the field empty, and the stored text is
    // written back unchanged. The debug log notes this without the clear password.
    void passwordThatDoesNotRestoreIsKept()
    {
        const QString password = "a longer password 12345";
        const QString stored = core::scramblePassword(password, "some other phrase");
        writeFile(settingsPath(), ("[Email Settings]\nEmailPassword=" + stored + "\n").toUtf8());
        runWindow([](Window_Main& w) {
            QCOMPARE(w.TextField_EmailPassword->text(), QString()); // no garbage to send
        });
        QCOMPARE(savedLine("EmailPassword"), "EmailPassword=" + stored);
        QVERIFY(readAll(debugLog()).contains("does not restore with the pass phrase in use"));
        QVERIFY(!readAll(debugLog()).contains(password.toUtf8()));

        // Kept run after run, until the phrase it was made with is set.
        runWindow();
        QCOMPARE(savedLine("EmailPassword"), "EmailPassword=" + stored);
        writeFile(Globals::PassPhraseFile(), "PassPhrase=some other phrase\n");
        // With the matching phrase set, the same stored text restores to the clear password. The
        // phrase file is removed right after the run, and the line read from the save is still the
        // stored text.
        runWindow([&](Window_Main& w) { QCOMPARE(w.TextField_EmailPassword->text(), password); });
        QVERIFY(QFile::remove(Globals::PassPhraseFile()));
        QCOMPARE(savedLine("EmailPassword"), "EmailPassword=" + stored);

        // The user may still clear it on purpose.
        runWindow([](Window_Main& w) {
            // The field may be disabled. Typing a letter and erasing it goes through the key
            // events a user makes, and after that edit the save writes an empty value instead of
            // keeping the stored one.
            w.TextField_EmailPassword->setEnabled(true);
            QTest::keyClicks(w.TextField_EmailPassword, "x");
            QTest::keyClick(w.TextField_EmailPassword, Qt::Key_Backspace);
            QCOMPARE(w.TextField_EmailPassword->text(), QString());
        });
        QCOMPARE(savedLine("EmailPassword"), QString("EmailPassword="));
    }

    // A value outside its key's range takes the key's default: the file written afterwards
    // holds what a file without the line gives.
    void outOfRangeTakesTheDefault_data()
    {
        // In each row, line is the single line the file holds and key is the key whose saved line
        // must match a fresh file's. The shared and mac prefixes and the lists suffix build whole
        // records around the numeric fields under test.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        const QString shared = "SharedSettings=0,True,True,True,";
        const QString mac = "MAC=" + kMac1 + ",True,True,True,";
        const QString lists = ",0,0";
        QTest::newRow("huge repeat count") << "MultipleTestsQty=99999999999999"
                                           << "MultipleTestsQty";
        QTest::newRow("repeat count one too many") << "MultipleTestsQty=122"
                                                   << "MultipleTestsQty";
        QTest::newRow("negative repeat count") << "MultipleTestsQty=-1"
                                               << "MultipleTestsQty";
        QTest::newRow("delay zero") << "MultipleTestsDelay=0"
                                    << "MultipleTestsDelay";
        QTest::newRow("huge delay") << "MultipleTestsDelay=1000000"
                                    << "MultipleTestsDelay";
        QTest::newRow("toolbar style") << "ToolbarStyle=99999999999"
                                       << "ToolbarStyle";
        QTest::newRow("huge window") << "WindowSize=99999,99999"
                                     << "WindowSize";
        QTest::newRow("window wider than any screen") << "WindowSize=9000,600"
                                                      << "WindowSize";
        QTest::newRow("window below its minimum") << "WindowSize=100,100"
                                                  << "WindowSize";
        QTest::newRow("negative window") << "WindowSize=-5,-5"
                                         << "WindowSize";
        QTest::newRow("chunk size") << "ChunkSize=99999999"
                                    << "ChunkSize";
        QTest::newRow("packet creation below") << "PacketCreate=-2"
                                               << "PacketCreate";
        QTest::newRow("packet creation above") << "PacketCreate=7"
                                               << "PacketCreate";
        QTest::newRow("default display") << "DefaultDisplay=9"
                                         << "DefaultDisplay";
        QTest::newRow("column widths")
            << "LogColumnWidths=150,100,-100,0,150,50,50,0,0,50,0,75,0,0,75,50,75,50,0,0,50,75,99999999"
            << "LogColumnWidths";
        QTest::newRow("threshold") << "EmailBelow=99999999999"
                                   << "EmailBelow";
        QTest::newRow("encryption") << "EmailConnEncrypt=-7"
                                    << "EmailConnEncrypt";
        QTest::newRow("sending rule") << "EmailWhen=5"
                                      << "EmailWhen";
        QTest::newRow("shared record: negative fields")
            << shared + "-1,-1,False,True,True,False,-2,-3,-10,-10,-1" + lists << "SharedSettings";
        QTest::newRow("shared record: huge fields")
            << shared + "99999,4457,False,True,True,False,99999,99999,1000000000,99999,6" + lists
            << "SharedSettings";
        QTest::newRow("interface record: negative fields")
            << mac + "-1,-1,False,True,True,False,-2,-3,-10,-10,-1" + lists << "MAC";
        QTest::newRow("interface record: huge fields")
            << mac + "4456,99999999,False,True,True,False,64,64,1001,1001,6" + lists << "MAC";
    }
    // A first run with no settings file gives the line a fresh file holds for key. A second run
    // loads only the bad line, and its save must write that same line, with no message shown.
    void outOfRangeTakesTheDefault()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        runWindow();
        const QString expected = savedLine(key);
        // Guards against a key the save does not write, where two empty lines would compare equal
        // and prove nothing.
        QVERIFY(!expected.isEmpty());
        writeFile(settingsPath(), (line + '\n').toUtf8());
        runWindow([&](Window_Main& w) {
            // The loaded test settings are the defaults whatever record held them.
            QCOMPARE(Globals::gPackets, qint64(10));
            QCOMPARE(Globals::gSeconds, qint64(2));
            QCOMPARE(w.ScrollBar_Min->value(), 28);
            QCOMPARE(w.ScrollBar_Max->value(), 28);
            QCOMPARE(w.ScrollBar_mTestsQty->value(), 0);
        });
        QCOMPARE(savedLine(key), expected);
        QCOMPARE(m_messages, QStringList());
    }
};

// Creates the application object and runs every private slot of TstPrefs; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstPrefs)
#include "tst_prefs.moc"
