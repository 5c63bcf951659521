// The real Pelvane program starting without a display.
#include <QtTest>

namespace {
// Where the program's debug log goes in this test's fresh data folder.
QString debugLogPath()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Brenmoor/Pelvane/Kavox_Debug.txt";
}

QString debugLog()
{
    QFile f(debugLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    return env;
}
} // namespace

class TstAppStartup : public QObject {
    Q_OBJECT
private slots:
    void silentStartNeedsNoDisplay()
    {
        // A silent run comes up without a display and ends by itself: here its test fails at once,
        // as the folder is not there.
        QProcess p;
        p.setProcessEnvironment(noDisplay());
        p.start(PELVANE_BINARY,
            { "/silent", "/Folder-" + qEnvironmentVariable("PELVANE_TEST_ROOT", "/nonexistent") + "/a b" });
        QVERIFY(p.waitForStarted(5000));
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            QFAIL("the silent run did not end by itself");
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(!p.readAllStandardError().contains("display"));
    }

    void ordinaryStartWantsADisplay()
    {
        // Without the silent keyword (here only a look-alike) the window has to be shown: with no
        // display to show it on, the run stops at the start, for that reason and no other.
        QFile::remove(debugLogPath());
        QProcess p;
        p.setProcessEnvironment(noDisplay());
        p.start(PELVANE_BINARY, { "/SILENTLY" });
        QVERIFY(p.waitForStarted(5000));
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(p.exitStatus() == QProcess::CrashExit || p.exitCode() != 0);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("no Qt platform plugin could be initialized"), err.constData());
        QVERIFY(!QFile::exists(debugLogPath())); // the window was never built
    }

    void ordinaryStartShowsTheWindowAndWaits()
    {
        // With a display the same run opens the window, applies its start-up action (the look-alike
        // is no keyword: an unknown option) and waits for the user instead of ending by itself.
        QProcessEnvironment env = noDisplay();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QFile::remove(debugLogPath());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(PELVANE_BINARY, { "/SILENTLY" });
        QVERIFY(p.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(
            debugLog().contains("\tCommand line option skipped - unknown key: SILENTLY\n"), 20000);
        QVERIFY(debugLog().contains("\tOpen Event -Complete\n"));
        QVERIFY(!p.waitForFinished(1500));
        QCOMPARE(p.state(), QProcess::Running);
        p.kill();
        p.waitForFinished(5000);
        QFile::remove(debugLogPath());
    }
};

QTEST_GUILESS_MAIN(TstAppStartup)
#include "tst_app_startup.moc"
