// The Results page's location line names where the results on view were measured: after a real
// folder test the setup page may be pointed elsewhere, and an opened results file shows its own
// folder or server. With nothing on view the line follows the setup page. Everything goes through
// the window as the program opens it, by mouse and keys.
#include "ProgramWindow.h"
#include "TestFiles.h"
#include "WindowInput.h"

#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Globals;
using windowinput::click;
using windowinput::typeInto;

namespace {

constexpr int kHomeButton = 0;
constexpr int kResultsButton = 1;

} // namespace

class TstResultsLocation : public QObject {
    Q_OBJECT

    std::unique_ptr<Window_Main> w;
    QTemporaryDir work;
    QStringList boxes;

    void toolbar(int entry) { windowinput::toolbar(*w, entry); }

    void answerFileDialog(const QString& name) { windowinput::answerFileDialog(this, name); }

    // The Results page in front, and its location line.
    QStringList resultsLine()
    {
        toolbar(kResultsButton);
        return { w->Label32->text(), w->Label_TestLocation->text() };
    }

    void setLocation(bool server, const QString& location)
    {
        toolbar(kHomeButton);
        if (w->CheckBox_KavoServer->isChecked() != server)
            click(w->CheckBox_KavoServer);
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), location);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        setMsgBoxSeam([this](const QString& m, const QString&) { boxes << m; });
        setYesNoSeam([](const QString&, const QString&) { return false; });
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", "02:00:00:00:00:E6", "192.0.2.45" } };
        });
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        w = programwindow::open();
        QVERIFY(programwindow::startupDone(*w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        gFolder = work.path();
        LogFile = work.filePath(QStringLiteral("Kavox_Log.csv"));
    }

    void cleanupTestCase()
    {
        w.reset();
        platform::setNetworkInterfaceProvider({});
    }

    void lineNamesTheResultsOnView()
    {
        const QString folder
            = QStringLiteral("/dev/shm/pelvane-location-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(folder));
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        // A results file of a server test, as another computer saved it.
        const QString serverFile = work.filePath(QStringLiteral("server.csv"));
        QByteArray server = testfiles::readFile(
            QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/outputs/server.results.csv"));
        QVERIFY(!server.isEmpty());
        testfiles::writeFile(serverFile, server.replace("@PORT@", "5201"));
        QVERIFY(!QTest::currentTestFailed());

        // A folder test of two packets.
        setLocation(false, folder);
        typeInto(w->TextField_Packets, QStringLiteral("2"));
        click(w->PushButton_Start0);
        QTRY_VERIFY_WITH_TIMEOUT(w->PushButton_Start->text() == QLatin1String("Start Test"), 60000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        const QStringList tested { QStringLiteral("Folder:"), folder };
        QCOMPARE(resultsLine(), tested);

        // Another folder, or the server mode, chosen for the next test: the results are still the
        // folder test's.
        setLocation(false, QStringLiteral("/somewhere/else"));
        QCOMPARE(resultsLine(), tested);
        setLocation(true, QStringLiteral("127.0.0.9"));
        QCOMPARE(resultsLine(), tested);

        // The file of the server test, opened while the setup page names a folder: the results page
        // comes to the front with the file's server.
        setLocation(false, QStringLiteral("/somewhere/else"));
        boxes.clear();
        answerFileDialog(QStringLiteral("server.csv"));
        click(w->PushButton_Open);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(w->PagePanel_Main->value(), 1);
        const QStringList opened { QStringLiteral("Kavo Server IP:"), QStringLiteral("127.0.0.1") };
        QCOMPARE(QStringList({ w->Label32->text(), w->Label_TestLocation->text() }), opened);
        setLocation(false, QStringLiteral("/after/opening"));
        QCOMPARE(resultsLine(), opened);

        // Cleared, nothing is on view: the line names where the next test goes, at once on the page
        // in front.
        QCOMPARE(w->PagePanel_Main->value(), 1);
        click(w->PushButton_Clear);
        QCOMPARE(QStringList({ w->Label32->text(), w->Label_TestLocation->text() }),
            QStringList({ QStringLiteral("Folder:"), QStringLiteral("/after/opening") }));
        setLocation(false, QStringLiteral("/after/clearing"));
        QCOMPARE(
            resultsLine(), QStringList({ QStringLiteral("Folder:"), QStringLiteral("/after/clearing") }));
        setLocation(true, QStringLiteral("127.0.0.7"));
        QCOMPARE(
            resultsLine(), QStringList({ QStringLiteral("Kavo Server IP:"), QStringLiteral("127.0.0.7") }));
    }
};

QTEST_MAIN(TstResultsLocation)
#include "tst_results_location.moc"
