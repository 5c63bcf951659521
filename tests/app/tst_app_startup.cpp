// The real Pelvane program starting without a display.
#include <QtTest>

namespace {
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
        // Without the silent keyword (here only a look-alike) the window has to be shown and the run
        // cannot go on without a display.
        QProcess p;
        p.setProcessEnvironment(noDisplay());
        p.start(PELVANE_BINARY, { "/SILENTLY" });
        QVERIFY(p.waitForStarted(5000));
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(p.exitStatus() == QProcess::CrashExit || p.exitCode() != 0);
    }
};

QTEST_GUILESS_MAIN(TstAppStartup)
#include "tst_app_startup.moc"
