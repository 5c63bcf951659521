// The settings file written by two programs at once: a window that saves as it closes, and a
// silent run (the real program) that stores the date of its update check. Neither may lose what
// the other wrote. A save that fails shows its box only once the file's lock is given up.
#include "PrefsTestSupport.h"
#include "app/Services.h"

#include <QCheckBox>
#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace prefstest;

class TstSettingsLock : public QObject {
    Q_OBJECT

private slots:
    // The silent run's rename of the settings file is held up by four seconds, and the window
    // closes while it is: the window's save waits for the silent run and then writes the window's
    // settings and its own date over the run's file. The run lives in a time zone where it is
    // another day, so the date in the file tells whose save came last.
    void windowSaveWhileASilentRunStoresItsDate()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        QVERIFY2(!strace.isEmpty(), "strace is missing (scripts/deps.sh installs it)");
        resetRun();
        // Fourteen hours ahead of UTC or twelve behind: one of the two is another day than here.
        const QDate windowDay = QDate::currentDate();
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        const bool ahead = utc.addSecs(14 * 3600).date() != windowDay;
        const QString runZone = ahead ? QStringLiteral("UTC-14") : QStringLiteral("UTC+12"); // POSIX signs
        const QDate runDay = utc.addSecs((ahead ? 14 : -12) * 3600).date();
        QVERIFY(runDay != windowDay);
        writeFile(settingsPath(),
            "[Software Information]\nLastCheckedForUpdate=2000-01-01\n[General Settings]\nLog=False\n"
            "CheckForUpdate=True\nDeleteFile=True\nBinaryDisplay=False\n");
        const QString target = settingsFolder() + "/../target";
        QVERIFY(QDir().mkpath(target));

        auto* window = new Window_Main;
        window->Open();
        window->CheckBox_BinaryMode->setChecked(true);
        window->CheckBox_DeleteFile->setChecked(false);

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("TZ"), runZone);
        // LeakSanitizer cannot run under a tracer; the run's other checks stay on.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
        run.setProcessEnvironment(env);
        // Only the program's own thread is traced: its renames are the settings file's.
        run.start(strace,
            { "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                "inject=rename,renameat,renameat2:delay_enter=4000000", QStringLiteral(PELVANE_BINARY),
                "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2" });
        QVERIFY(run.waitForStarted(10000));
        // Its new settings file is written: the rename that follows waits the four seconds.
        const QDir folder(settingsFolder());
        QVERIFY(QTest::qWaitFor(
            [&] { return !folder.entryList({ ".pv*.tmp" }, QDir::Files | QDir::Hidden).isEmpty(); }, 60000));
        window->close();
        delete window;
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAllStandardError());

        const QString saved = QString::fromUtf8(readAll(settingsPath()));
        QVERIFY2(saved.contains("\nBinaryDisplay=True\n") && saved.contains("\nDeleteFile=False\n"),
            qPrintable(saved));
        const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
        QVERIFY2(saved.contains("\nLastCheckedForUpdate=" + day(windowDay) + "\n"), qPrintable(saved));
        QVERIFY2(!saved.contains(day(runDay)), qPrintable(saved));
    }

    // A save that fails under the lock (a settings file the user made read-only) shows its box
    // only once the lock is given up: a box left open must not keep other programs from the file.
    void failedSaveShowsItsBoxWithoutTheLock()
    {
        resetRun();
        const QByteArray before = "[General Settings]\nLog=False\nCheckForUpdate=False\n";
        writeFile(settingsPath(), before);
        QVERIFY(QFile::setPermissions(settingsPath(), QFile::ReadOwner));
        QStringList boxes;
        bool lockedWhileShown = false;
        Globals::setMsgBoxSeam([&](const QString& message, const QString&) {
            if (!message.contains("Settings were not saved."))
                return;
            boxes << message;
            const int fd = ::open(QFile::encodeName(settingsPath()).constData(), O_RDONLY | O_CLOEXEC);
            lockedWhileShown = lockedWhileShown || fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0)
                ::close(fd);
        });
        const auto noSeam = qScopeGuard([] { Globals::setMsgBoxSeam({}); });
        runWindow();
        QCOMPARE(boxes.size(), qsizetype(1));
        QVERIFY(!lockedWhileShown);
        QCOMPARE(readAll(settingsPath()), before);
    }
};

QTEST_MAIN(TstSettingsLock)
#include "tst_settings_lock.moc"
