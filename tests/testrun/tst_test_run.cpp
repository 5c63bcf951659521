// Start Test from the window: real tests with the real helper (folder and server), the checks
// before a start, cancel, and the dialogue with a scripted helper that misbehaves.
#include "TestRunFixture.h"
#include "app/Globals.h"
#include "mainwindow/Window_Main.h"
#include "protocol/SocketFolder.h"
#include "testrun/HelperChannel.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Globals;

class TstTestRun : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    QStringList messages;
    QTemporaryDir work;

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        setMsgBoxSeam([this](const QString& m, const QString&) { messages << m; });
        w = new Window_Main;
        w->Open();
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    }

    void cleanupTestCase() { delete w; }

    void init()
    {
        messages.clear();
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        TestRun::connectTimeoutMs = 15000;
    }

    void folderTestWithTheRealHelper()
    {
        const QString folder = work.filePath("target");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 3);
        w->testRun().PushButton_Start_Action();
        QCOMPARE(w->PushButton_Start->text(), QStringLiteral("Cancel"));
        QVERIFY(w->testRun().shKavo_Helper && w->testRun().shKavo_Helper->state() != QProcess::NotRunning);
        QVERIFY(!w->ProgressBar_Write->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QCOMPARE(gStatus, QStringLiteral("Finished..."));
        QCOMPARE(wPS.size(), 4);
        QCOMPARE(rPS.size(), 4);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(wPS[i], quint64(1000000));
            QCOMPARE(rPS[i], quint64(1000000));
            QVERIFY(wTPP[i] > 0);
            QVERIFY(rTPP[i] > 0);
        }
        QCOMPARE(w->ProgressBar_Write->value(), 100);
        QCOMPARE(w->ProgressBar_Read->value(), 100);
        QVERIFY(w->ProgressBar_Write->isHidden());
        QVERIFY(w->PushButton_Save->isEnabled());
        QVERIFY(!w->Label_WriteSpeed->text().isEmpty());
        QVERIFY(gTimer > 0 && gTimer < 30);
        QTRY_VERIFY(QDir(folder).entryList(QDir::Files).isEmpty()); // test file deleted
        QVERIFY(messages.isEmpty());
        // The helper quits after "999".
        QTRY_VERIFY_WITH_TIMEOUT(
            !w->testRun().shKavo_Helper || w->testRun().shKavo_Helper->state() == QProcess::NotRunning, 5000);
    }

    void serverTestAgainstKavoServer()
    {
        fixture::KavoServer kavo;
        if (!kavo.start())
            QSKIP("Kavo_Server is not built");
        fixture::setServerTest(*w, kavo.port, 2);
        gPing = 0;
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QCOMPARE(gStatus, QStringLiteral("Finished..."));
        QCOMPARE(wPS.value(2), quint64(1000000));
        QCOMPARE(rPS.value(2), quint64(1000000));
        QVERIFY(gPing > 0);
        QCOMPARE(gRemoteIP.trimmed(), QStringLiteral("127.0.0.1"));
        w->CheckBox_KavoServer->setChecked(false);
    }

    void checksBeforeStart_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("packets");
        QTest::addColumn<QString>("message");
        const QString mount = "Please mount the shared folder first, then use the volume name";
        QTest::newRow("smb") << "smb://x" << 3 << mount;
        QTest::newRow("afp") << "Afp:/y" << 3 << mount;
        QTest::newRow("cifs") << "CIFS:z" << 3 << mount;
        QTest::newRow("0 packets") << "/tmp" << 0 << "Number of packets must be between 1 and 1000";
        QTest::newRow("1001 packets") << "/tmp" << 1001 << "Number of packets must be between 1 and 1000";
        QTest::newRow("bar") << "/tmp/a|b" << 3 << "The test location, server address, TCP port and network "
                                                  "interface may not contain \"|\".";
    }
    void checksBeforeStart()
    {
        QFETCH(QString, location);
        QFETCH(int, packets);
        QFETCH(QString, message);
        QString folder;
        QVERIFY(protocol::socketFolder(&folder));
        const QString socket = protocol::channelPath(folder, protocol::Channel::Command);
        QFile::remove(socket);
        const quint64 before = w->testRun().session().id;
        fixture::setFolderTest(*w, location, packets);
        w->testRun().PushButton_Start_Action();
        QCOMPARE(messages, QStringList { message });
        QVERIFY(fixture::idle(*w));
        QCOMPARE(w->testRun().session().id, before);
        QVERIFY(!QFileInfo::exists(socket));
    }

    void cancelDuringALongTest()
    {
        const QString folder = work.filePath("long");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 1000);
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(wTPP.value(2) > 0, 20000);
        QPointer<QProcess> helper = w->testRun().shKavo_Helper;
        QVERIFY(helper);
        w->testRun().PushButton_Start_Action();
        QVERIFY(fixture::idle(*w));
        QCOMPARE(w->Label_Status->text(), QStringLiteral("Cancelled..."));
        QTRY_VERIFY_WITH_TIMEOUT(!helper || helper->state() == QProcess::NotRunning, 10000);
        QCOMPARE(gStatus, QStringLiteral("Cancelled..."));
        QTRY_VERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void scriptedHelper_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("list in three pieces") << "split920";
        QTest::newRow("greeting in two pieces") << "split100";
    }
    void scriptedHelper()
    {
        QFETCH(QString, mode);
        const QString log = work.filePath(mode + ".log");
        TestRun::setHelperFolder(fixture::installFakeHelper(work.path(), mode, log));
        const QString folder = work.filePath("fake");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 1000);
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(fixture::readLines(log).filter("quit ").size() == 1, 10000);
        const QStringList lines = fixture::readLines(log);
        QCOMPARE(lines.filter("params 110").size(), 1);
        QCOMPARE(lines.filter("extra ").value(0), QStringLiteral("extra ")); // answered once
        QCOMPARE(lines.filter("display ").value(0), QStringLiteral("display 110"));
        QCOMPARE(lines.filter("start ").value(0), QStringLiteral("start 130"));
        QCOMPARE(lines.filter("ack ").size(), 4);
        QVERIFY(lines.filter("ack ").filter(QRegularExpression("^ack 901$")).size() == 4); // one "901" each
        QCOMPARE(lines.filter("quit ").value(0), QStringLiteral("quit 999"));
        QCOMPARE(wTPP.size(), 1001);
        QCOMPARE(wTPP[1000], 0.25);
        QCOMPARE(wPS[1000], quint64(1000000));
        QCOMPARE(gStatus, QStringLiteral("Finished..."));
        QVERIFY(lines.filter("results 210").value(0).contains(" Mbps|"));
    }

    void helperThatFails_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::newRow("exits before 200") << "exit_early" << TestRun::kHelperEnded;
        QTest::newRow("never connects") << "never" << TestRun::kHelperNotConnected;
    }
    void helperThatFails()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        TestRun::setHelperFolder(fixture::installFakeHelper(work.path(), mode, work.filePath(mode + ".log")));
        TestRun::connectTimeoutMs = mode == "never" ? 2000 : 15000; // a loaded machine starts python slowly
        fixture::setFolderTest(*w, work.path(), 3);
        w->testRun().PushButton_Start_Action();
        QVERIFY(!fixture::idle(*w));
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 8000);
        QCOMPARE(w->Label_Status->text(), status);
        QVERIFY(!w->PushButton_Save->isEnabled());
    }

    void cacheChoices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("cacheWrite");
        QTest::addColumn<bool>("cacheRead");
        QTest::newRow("default, local folder") << 0 << false << false;
        QTest::newRow("no cache") << 1 << false << false;
        QTest::newRow("write cache only") << 2 << true << false;
        QTest::newRow("read cache only") << 3 << false << true;
        QTest::newRow("both") << 4 << true << true;
    }
    void cacheChoices()
    {
        QFETCH(int, choice);
        QFETCH(bool, cacheWrite);
        QFETCH(bool, cacheRead);
        QCOMPARE(w->Vq_Dropdown_Cache->Count(), 5);
        w->Vq_Dropdown_Cache->setSelected(choice);
        gCacheWrite = !cacheWrite;
        gCacheRead = !cacheRead;
        // The flags are set before the helper is looked for.
        TestRun::setHelperFolder(work.filePath("nowhere"));
        fixture::setFolderTest(*w, work.path(), 3);
        w->testRun().PushButton_Start_Action();
        QCOMPARE(gCacheWrite, cacheWrite);
        QCOMPARE(gCacheRead, cacheRead);
        QVERIFY(fixture::idle(*w));
        w->Vq_Dropdown_Cache->setSelected(0);
    }

    void missingHelper()
    {
        TestRun::setHelperFolder(work.filePath("nowhere"));
        fixture::setFolderTest(*w, work.path(), 3);
        w->testRun().PushButton_Start_Action();
        QCOMPARE(messages.size(), 1);
        const QString path = work.filePath("nowhere") + "/Kavo_Helper1";
        QVERIFY(messages[0].startsWith("Can't find Helper App - "));
        QVERIFY(messages[0].contains(", " + path + "\n\nPlease send a screen capture of this error to "));
        QVERIFY(fixture::idle(*w));
        QCOMPARE(w->Label_Status->text(), QString::fromLatin1(TestRun::kHelperNotStarted));
        QVERIFY(!w->testRun().shKavo_Helper);
    }
};

QTEST_MAIN(TstTestRun)
#include "tst_test_run.moc"
