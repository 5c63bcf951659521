// The reason a run ends with names what ended it. The window as the program opens it, with the
// program's own handling of stop signals, driven by mouse and keys: a cancelled test that a later
// test followed to its end is no reason once a stop signal ends the window. And a stop signal that
// comes after the event loop has ended still ends the run as one the loop handled would, and says so.
#include "ProgramWindow.h"
#include "TestFiles.h"
#include "WindowInput.h"

#include "app/Globals.h"
#include "app/Services.h"
#include "app/StopSignals.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using windowinput::click;
using windowinput::typeInto;

namespace {

constexpr int kHomeButton = 0;

// Standard error goes to a file while it lives.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const QString& path)
        : m_path(path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd
            = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    ~CapturedStandardError() { restore(); }
    QByteArray text()
    {
        restore();
        return testfiles::readFile(m_path);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QString m_path;
    int m_saved = -1;
};

QString debugLog()
{
    return QString::fromUtf8(testfiles::readFile(Globals::prefsFolder + "/Kavox_Debug.txt"));
}

QString lastLine(const QString& text)
{
    return text.trimmed().section('\n', -1);
}

} // namespace

class TstRunEndReason : public QObject {
    Q_OBJECT

    std::unique_ptr<Window_Main> w;
    QTemporaryDir work;
    QStringList messages; // message boxes the window would have shown

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // As the program starts: the signals are caught before anything else.
        QVERIFY(app::catchStopSignals());
        Globals::setMsgBoxSeam([this](const QString& m, const QString&) { messages << m; });
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", "02:00:00:00:00:B2", "192.0.2.20" } };
        });
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        w = programwindow::open();
        QVERIFY(programwindow::startupDone(*w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanupTestCase()
    {
        w.reset();
        platform::setNetworkInterfaceProvider({});
    }

    void init() { TestRun::resetOutcome(); }

    void cleanup()
    {
        TestRun::exitSeam = {};
        TestRun::resetOutcome();
    }

    // The user cancels a long test, runs a short one to its end and leaves the window open; then
    // the terminal it was started from closes.
    void hangUpAfterACancelledAndAFinishedTest()
    {
        const QString folder = work.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(folder));
        windowinput::toolbar(*w, kHomeButton);
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), folder);
        typeInto(w->TextField_Packets, QStringLiteral("1000"));
        if (w->TextField_Seconds->isVisible())
            typeInto(w->TextField_Seconds, QStringLiteral("1000"));
        click(w->PushButton_Start0);
        QTRY_VERIFY_WITH_TIMEOUT(
            w->testRun().session().gStatus.startsWith(QLatin1String("Writing Data")), 120000);
        QCOMPARE(w->PushButton_Start->text(), QStringLiteral("Cancel"));
        click(w->PushButton_Start);
        QTRY_VERIFY_WITH_TIMEOUT(!w->testRun().session().busy(), 120000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Cancelled..."));
        QCOMPARE(TestRun::exitCode(), 1);

        windowinput::toolbar(*w, kHomeButton);
        typeInto(w->TextField_Packets, QStringLiteral("2"));
        if (w->TextField_Seconds->isVisible())
            typeInto(w->TextField_Seconds, QStringLiteral("2"));
        click(w->PushButton_Start0);
        QTRY_VERIFY_WITH_TIMEOUT(w->PushButton_Start->text() == QLatin1String("Start Test"), 120000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->testRun().session().busy(), 120000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        QCOMPARE(messages, QStringList());
        // The finished test leaves nothing for the run to end with.
        QCOMPARE(TestRun::exitCode(), 0);

        // The program's own delivery of the signals to the window's test run.
        QObject context;
        app::deliverStopSignals(
            &context, [this](int signum) { TestRun::stopOnSignal(signum, &w->testRun()); });
        int ended = -1;
        TestRun::exitSeam = [&ended](int code) { ended = code; };
        CapturedStandardError errors(work.filePath(QStringLiteral("stderr.txt")));
        QCOMPARE(::kill(::getpid(), SIGHUP), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 30000);
        const QByteArray said = errors.text();
        const QString line = QStringLiteral("Pelvane ends with exit code 1: Stopped by SIGHUP");
        QVERIFY2(said.trimmed().endsWith(line.toUtf8()), said.constData());
        QVERIFY2(lastLine(debugLog()).endsWith('\t' + line), qPrintable(debugLog().right(2000)));
    }

    // The signal arrives when the event loop has returned with the run's code, before the program
    // has ended.
    void signalAfterTheEventLoop_data()
    {
        QTest::addColumn<int>("signum");
        QTest::addColumn<int>("earlier"); // a test's outcome noted before: 1 failed, 2 missing helper
        QTest::addColumn<int>("loopCode"); // what the loop returned
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said"); // on standard error and in the debug log; empty: nothing
        QTest::newRow("SIGTERM after a run that ended well")
            << int(SIGTERM) << 0 << 0 << 1
            << "Pelvane ends with exit code 1: Stopped by SIGTERM as the program was closing";
        QTest::newRow("SIGHUP after a run that ended well")
            << int(SIGHUP) << 0 << 0 << 1
            << "Pelvane ends with exit code 1: Stopped by SIGHUP as the program was closing";
        QTest::newRow("SIGINT after a failed run, whose end was explained")
            << int(SIGINT) << 1 << 1 << 1 << QString();
        // A window's loop returns 0 when its user closes it, whatever its tests did; the signal
        // then ends it as one handled by the loop would have.
        QTest::newRow("SIGTERM after closing a window whose test had failed")
            << int(SIGTERM) << 1 << 0 << 1
            << "Pelvane ends with exit code 1: Stopped by SIGTERM as the program was closing";
        QTest::newRow("SIGHUP after closing a window that met a missing helper")
            << int(SIGHUP) << 2 << 0 << 2 << "Pelvane ends with exit code 2: The test helper is missing: x";
        QTest::newRow("no signal") << 0 << 0 << 0 << 0 << QString();
    }
    void signalAfterTheEventLoop()
    {
        QFETCH(int, signum);
        QFETCH(int, earlier);
        QFETCH(int, loopCode);
        QFETCH(int, code);
        QFETCH(QString, said);
        if (earlier != 0)
            TestRun::noteOutcome(earlier,
                earlier == 2 ? QStringLiteral("The test helper is missing: x")
                             : QStringLiteral("The test of \"x\" failed"));
        // No event loop runs from here on: only the handler's own mark of the signal is left.
        if (signum != 0)
            QCOMPARE(::raise(signum), 0);
        const QString before = debugLog();
        CapturedStandardError errors(work.filePath(QStringLiteral("stderr-after.txt")));
        QCOMPARE(TestRun::endAfterLoop(loopCode), code);
        const QByteArray written = errors.text();
        const QString added = debugLog().mid(before.size());
        if (said.isEmpty()) {
            QVERIFY2(written.isEmpty(), written.constData());
            QVERIFY2(added.isEmpty(), qPrintable(added));
        } else {
            QCOMPARE(written.trimmed(), said.toUtf8());
            QVERIFY2(lastLine(added).endsWith('\t' + said), qPrintable(added));
        }
    }
};

QTEST_MAIN(TstRunEndReason)
#include "tst_run_end_reason.moc"
