// A server test to Kavo_Server on this computer, from the window the program builds, in a network
// namespace of the test's own whose first interface is down and has no address: the window
// chooses the interface that is up and has one, and the test over loopback finishes although the
// helper binds its connections to the chosen interface. A connection that fails leaves its reason
// in the debug log.
#include "ProgramWindow.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <sched.h>
#include <unistd.h>

namespace {

bool g_ownNamespace = false;

// The down interface comes first (a veth pair made first, both ends left down), then the one
// that is up with an address (the later pair's end "pvup1").
const QString kUpMac = QStringLiteral("02:00:00:00:0C:01");
const QString kUpAddress = QStringLiteral("198.51.100.7"); // a documentation range, in here only

bool ip(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeInterfaces()
{
    return ip({ "link", "set", "lo", "up" })
        && ip({ "link", "add", "pvdown0", "address", "02:00:00:00:0d:00", "type", "veth", "peer", "name",
            "pvdown1", "address", "02:00:00:00:0d:01" })
        && ip({ "link", "add", "pvup0", "address", "02:00:00:00:0c:00", "type", "veth", "peer", "name",
            "pvup1", "address", kUpMac })
        && ip({ "addr", "add", kUpAddress + "/24", "dev", "pvup1" }) && ip({ "link", "set", "pvup0", "up" })
        && ip({ "link", "set", "pvup1", "up" });
}

// Kavo_Server on a port of the system's choice on 127.0.0.1; its first line names the port.
class Server {
public:
    bool start()
    {
        process.start(
            QStringLiteral(PELVANE_BUNDLE_DIR "/Kavo_Server"), { "--bind", "127.0.0.1", "--port", "0" });
        if (!process.waitForStarted())
            return false;
        QByteArray line;
        while (!line.endsWith('\n') && process.waitForReadyRead(10000))
            line += process.readAllStandardOutput();
        port = quint16(line.trimmed().split(':').last().toUInt());
        return port != 0;
    }
    ~Server()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    quint16 port = 0;
};

QString debugLog()
{
    QFile f(QDir(Globals::prefsFolder).filePath(QStringLiteral("Kavox_Debug.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstServerOnThisComputer : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    QStringList messages;

    static void replaceText(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        for (qsizetype i = field->text().size(); i > 0; --i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // A server test of two packets to `address`:`port`, started with the Start button; the
    // status it ended with.
    QString serverTest(const QString& address, quint16 port)
    {
        if (!w->CheckBox_KavoServer->isChecked())
            QTest::mouseClick(
                w->CheckBox_KavoServer, Qt::LeftButton, {}, QPoint(8, w->CheckBox_KavoServer->height() / 2));
        replaceText(w->ComboBox_FolderKavoServer->lineEdit(), address);
        replaceText(w->TextField_PortTCP, QString::number(port));
        replaceText(w->TextField_Packets, QStringLiteral("2"));
        QTest::mouseClick(w->PushButton_Start0, Qt::LeftButton);
        if (w->PushButton_Start->text() != QLatin1String("Cancel"))
            return QStringLiteral("not started: ") + messages.join(QLatin1Char('|'));
        if (!QTest::qWaitFor(
                [this] { return w->PushButton_Start->text() == QLatin1String("Start Test"); }, 60000))
            return QStringLiteral("did not end");
        return w->testRun().session().gStatus;
    }

private slots:
    void initTestCase()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to make a network namespace");
        QVERIFY(makeInterfaces());
        Globals::setMsgBoxSeam([this](const QString& m, const QString&) { messages << m; });
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        w = programwindow::open().release(); // as the program's start-up builds and shows it
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!Globals::prefsFolder.isEmpty());
    }

    // Each test's helper has quit before the next starts, and before the window goes.
    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            !w->testRun().shKavo_Helper || w->testRun().shKavo_Helper->state() == QProcess::NotRunning,
            20000);
    }

    void cleanupTestCase() { delete w; }

    void choosesTheInterfaceThatIsUp()
    {
        QCOMPARE(w->Vq_Dropdown_MAC->Count(), 4);
        QCOMPARE(w->Vq_Dropdown_MAC->ItemText(0), kUpMac);
        QCOMPARE(w->Vq_Dropdown_MAC->Caption(), kUpMac);
        QCOMPARE(w->Label_IPv4Address->text(), kUpAddress);
    }

    void serverTestOnLoopbackFinishes()
    {
        Server server;
        QVERIFY(server.start());
        messages.clear();
        QCOMPARE(serverTest(QStringLiteral("127.0.0.1"), server.port), QStringLiteral("Finished..."));
        const core::TestResults& results = w->testRun().testResults();
        QCOMPARE(results.wPS.value(2), quint64(1000000));
        QCOMPARE(results.rPS.value(2), quint64(1000000));
        QCOMPARE(results.gRemoteIP.trimmed(), QStringLiteral("127.0.0.1"));
        QVERIFY(messages.isEmpty());
    }

    void failedConnectNamesItsReason_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        // Nothing listens there: refused at once.
        QTest::newRow("loopback, closed port")
            << "127.0.0.1"
            << "Could not connect to 127.0.0.1 port %1: Connection refused";
        // Nobody has the address on the chosen interface's network: bound to it, unreachable.
        QTest::newRow("through the chosen interface")
            << "198.51.100.9"
            << "Could not connect to 198.51.100.9 port %1 through pvup1: No route to host";
    }
    void failedConnectNamesItsReason()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        quint16 closed = 0;
        {
            Server server; // a port that was just free and is closed again
            QVERIFY(server.start());
            closed = server.port;
        }
        messages.clear();
        QCOMPARE(serverTest(address, closed), QStringLiteral("Server Error - Could not connect with server"));
        const QString log = debugLog();
        QVERIFY2(
            log.contains(QStringLiteral("Test helper - ") + reason.arg(closed)), qPrintable(log.right(1500)));
    }
};

int main(int argc, char** argv)
{
    // Enter a network namespace of our own before any thread exists, so the window, the helper,
    // Kavo_Server and every "ip" child see only the interfaces this test makes.
    g_ownNamespace = geteuid() == 0 && unshare(CLONE_NEWNET) == 0;
    QApplication app(argc, argv);
    TstServerOnThisComputer t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_server_on_this_computer.moc"
