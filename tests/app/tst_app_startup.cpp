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
        QProcess p;
        p.setProcessEnvironment(noDisplay());
        p.start(PELVANE_BINARY, { "/silent", "/Folder-/tmp/a b" });
        QVERIFY(p.waitForStarted(5000));
        // A silent run keeps going on its own; still running after a while means it came up.
        QVERIFY2(!p.waitForFinished(1500), p.readAllStandardError().constData());
        QCOMPARE(p.state(), QProcess::Running);
        p.kill();
        p.waitForFinished(5000);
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
