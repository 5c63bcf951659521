// The settings file written by two programs at once: a window that saves as it closes, and a
// silent run (the real program) that stores the date of its update check. Neither may lose what
// the other wrote. A save that fails shows its box only once the file's lock is given up. A window
// closed while another program holds the file waits for it no longer than a stopped one does.
#include "PrefsTestSupport.h"
#include "ProgramWindow.h"
#include "WindowInput.h"
#include "app/Services.h"
#include "widgets/BevelButton.h"

#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace prefstest;

constexpr int kSettingsButton = 6;

class TstSettingsLock : public QObject {
    Q_OBJECT

private slots:
    // The silent run's rename of the settings file is held up by one and a half seconds, and the
    // window closes while it is: the window's save waits for the silent run (for less than the
    // closing wait, which the program keeps) and then writes the window's settings and its own date
    // over the run's file. The run lives in a time zone where it is another day, so the date in
    // the file tells whose save came last.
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
        QStringList boxes;
        Globals::setMsgBoxSeam([&](const QString& message, const QString&) { boxes << message; });
        const auto noSeam = qScopeGuard([] { Globals::setMsgBoxSeam({}); });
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
                "inject=rename,renameat,renameat2:delay_enter=1500000", QStringLiteral(PELVANE_BINARY),
                "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2" });
        QVERIFY(run.waitForStarted(10000));
        // Its new settings file is written: the rename that follows waits, with the file locked.
        const QDir folder(settingsFolder());
        QVERIFY(QTest::qWaitFor(
            [&] { return !folder.entryList({ ".pv*.tmp" }, QDir::Files | QDir::Hidden).isEmpty(); }, 60000));
        window->close();
        delete window;
        QCOMPARE(boxes, QStringList());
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

    // The window as the program opens it, a setting changed on its page, and the window closed
    // (Ctrl+Q, the menu bar's Quit, or the close its title bar asks for) while another program
    // (flock) holds the settings file: the window ends within the short wait of a stopping
    // program, not the minute of a lock wait, and its box says why; the file stays as the holder
    // has it. A holder that lets go during the wait lets the settings be saved.
    void closeWhileAnotherProgramHoldsTheSettings_data()
    {
        QTest::addColumn<QString>("close"); // "Ctrl+Q" or "close"
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("Ctrl+Q, held throughout") << "Ctrl+Q" << false;
        QTest::newRow("Ctrl+Q, given up during the wait") << "Ctrl+Q" << true;
        QTest::newRow("close, held throughout") << "close" << false;
        QTest::newRow("close, given up during the wait") << "close" << true;
    }
    void closeWhileAnotherProgramHoldsTheSettings()
    {
        QFETCH(QString, close);
        QFETCH(bool, givenUp);
        const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        QVERIFY2(!flock.isEmpty(), "flock (util-linux) is missing");
        resetRun();
        const QByteArray before = "[General Settings]\nLog=False\nCheckForUpdate=False\nDeleteFile=True\n";
        writeFile(settingsPath(), before);
        QStringList boxes;
        Globals::setMsgBoxSeam([&](const QString& message, const QString&) { boxes << message; });
        const auto noSeam = qScopeGuard([] { Globals::setMsgBoxSeam({}); });

        std::unique_ptr<Window_Main> window = programwindow::open();
        QVERIFY(programwindow::startupDone(*window));
        windowinput::toolbar(*window, kSettingsButton);
        windowinput::click(window->BevelButton_GeneralSettings);
        QVERIFY(window->CheckBox_DeleteFile->isChecked());
        windowinput::click(window->CheckBox_DeleteFile);
        QVERIFY(!window->CheckBox_DeleteFile->isChecked());

        // The other program holds the lock until its standard input closes.
        QProcess holder;
        holder.start(flock, { "--exclusive", "--close", settingsPath(), "sh", "-c", "echo locked; read x" });
        const auto stopHolder = qScopeGuard([&] {
            holder.kill();
            holder.waitForFinished(5000);
        });
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine(), QByteArray("locked\n"));

        // Let go once the save has the file open and waits for its lock.
        const QString canonical = QFileInfo(settingsPath()).canonicalFilePath();
        QTimer letGo;
        bool waited = false;
        QObject::connect(&letGo, &QTimer::timeout, [&] {
            if (!openHere(canonical))
                return;
            waited = true;
            letGo.stop();
            if (givenUp)
                holder.closeWriteChannel();
        });
        letGo.start(10);

        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QElapsedTimer clock;
        clock.start();
        if (close == QLatin1String("Ctrl+Q"))
            QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        else
            window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 60000);
        const qint64 took = clock.elapsed();
        qInfo("%s: closed after %lld ms", QTest::currentDataTag(), took);
        QVERIFY(waited);
        QVERIFY2(took < 20000, qPrintable(QString::number(took)));
        if (givenUp) {
            QCOMPARE(boxes, QStringList());
            const QByteArray saved = readAll(settingsPath());
            QVERIFY2(saved.contains("\nDeleteFile=False\n"), saved.constData());
        } else {
            QCOMPARE(boxes,
                QStringList { "Error saving " + QDir::toNativeSeparators(settingsPath())
                    + ".\n\nThe program was ending while another program had it locked.\n\n"
                      "Settings were not saved." });
            QCOMPARE(readAll(settingsPath()), before);
        }
    }
};

QTEST_MAIN(TstSettingsLock)
#include "tst_settings_lock.moc"
