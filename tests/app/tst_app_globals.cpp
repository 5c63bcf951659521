// Shared state, the debug log, message boxes, version, computer name, drive type, OS description.
#include "app/App.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "app/StopSignals.h"
#include "core/ProgramStop.h"

#include <QtTest>

#include <csignal>
#include <memory>

#include <unistd.h>

namespace {
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void setPrefs(const QString& folder)
{
    Globals::prefsFolder = folder;
    Globals::prefsFile = folder.isEmpty() ? QString() : folder + "/Kavox_Settings.ini";
}

// Runs fn with standard error going to a file; returns what was written there.
template <typename Fn> QString captureStderr(Fn fn)
{
    QTemporaryFile tmp;
    if (!tmp.open())
        return QString();
    fflush(stderr);
    const int saved = dup(2);
    dup2(tmp.handle(), 2);
    fn();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return readAll(tmp.fileName());
}
} // namespace

class TstAppGlobals : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString dirPath() const { return m_dir->path(); }
    QString logPath() const { return dirPath() + "/Kavox_Debug.txt"; }

private slots:
    // Every case starts from the same state: its own empty settings folder, no seams, not silent.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        setPrefs(dirPath());
        Globals::gSilent = false;
        Globals::setMsgBoxSeam(nullptr);
        Globals::setYesNoSeam(nullptr);
    }

    // The first line written in a process starts a new file: checked in a process of its own, so
    // the cases around it and their order do not matter.
    void debugLogFirstLineTruncates()
    {
        if (!qEnvironmentVariableIsSet("TST_APP_GLOBALS_FRESH")) {
            QProcess fresh;
            fresh.setProcessChannelMode(QProcess::MergedChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TST_APP_GLOBALS_FRESH", "1");
            fresh.setProcessEnvironment(env);
            fresh.start(QCoreApplication::applicationFilePath(), { "debugLogFirstLineTruncates" });
            QVERIFY(fresh.waitForFinished(60000));
            const QByteArray output = fresh.readAll();
            QVERIFY2(fresh.exitStatus() == QProcess::NormalExit && fresh.exitCode() == 0, output.constData());
            QVERIFY2(
                output.contains("PASS   : TstAppGlobals::debugLogFirstLineTruncates()"), output.constData());
            return;
        }
        {
            QFile old(logPath());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("line of an earlier run\n");
        }
        setPrefs(QString());
        Globals::AddToDebugFile("dropped: no settings file yet");
        QCOMPARE(readAll(logPath()), QString("line of an earlier run\n"));

        setPrefs(dirPath());
        Globals::AddToDebugFile("Reading Prefs File");
        Globals::AddToDebugFile("");
        Globals::AddToDebugFile("a\tb");
        const QStringList lines = readAll(logPath()).split('\n');
        QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last line end
        static const QRegularExpression form("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\t(.*)$");
        const QStringList messages { "Reading Prefs File", "", "a\tb" };
        for (int i = 0; i < 3; ++i) {
            const auto m = form.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(m.captured(1), messages[i]);
        }
        QCOMPARE(lines[3], QString());
    }

    void debugLogNoFileWithoutSettings()
    {
        QTemporaryDir other;
        Globals::prefsFolder = other.path();
        Globals::prefsFile.clear();
        Globals::AddToDebugFile("nothing");
        QVERIFY(!QFile::exists(other.path() + "/Kavox_Debug.txt"));
    }

    void debugLogRecreatedAfterDelete()
    {
        setPrefs(dirPath());
        Globals::AddToDebugFile("before");
        QVERIFY(QFile::remove(logPath()));
        Globals::AddToDebugFile("after");
        const QString text = readAll(logPath());
        QCOMPARE(text.count('\n'), 1);
        QVERIFY(text.endsWith("\tafter\n"));
    }

    void debugLogUnwritableFolder()
    {
        // A folder that is really a file: nothing can be created in it, even by root.
        const QString notAFolder = dirPath() + "/plain-file";
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        setPrefs(notAFolder);
        Globals::AddToDebugFile("lost quietly");
        setPrefs(dirPath() + "/missing/folder");
        Globals::AddToDebugFile("lost quietly too");
        QVERIFY(!QFile::exists(dirPath() + "/missing"));
    }

    void debugLogMasksPassword()
    {
        setPrefs(dirPath());
        Globals::AddToDebugFile("Command line: /SILENT /SMTP3-hunter2 /EMAIL-a@b");
        const QString text = readAll(logPath());
        QVERIFY(text.contains("/SMTP3-******** /EMAIL-a@b"));
        QVERIFY(!text.contains("hunter2"));
    }

    void boxesUseSeamsAndDefaultTitle()
    {
        QStringList seen;
        Globals::setMsgBoxSeam([&](const QString& m, const QString& t) { seen << t + "|" + m; });
        bool answer = true;
        Globals::setYesNoSeam([&](const QString& m, const QString& t) {
            seen << t + "|" + m;
            return answer;
        });
        Globals::Vq_MsgBox("hello", "");
        Globals::Vq_MsgBox("hello", "Own Title");
        QCOMPARE(Globals::Vq_YesNo("sure?", ""), true);
        answer = false;
        QCOMPARE(Globals::Vq_YesNo("sure?", "Clear Log File"), false);
        QCOMPARE(seen,
            QStringList({ "Pelvane|hello", "Own Title|hello", "Pelvane|sure?", "Clear Log File|sure?" }));
        QCOMPARE(Globals::DefaultTitle(), QString("Pelvane"));
        Globals::setMsgBoxSeam(nullptr);
        Globals::setYesNoSeam(nullptr);
    }

    void silentRunShowsNoBox()
    {
        setPrefs(dirPath());
        int seamCalls = 0;
        Globals::setMsgBoxSeam([&](const QString&, const QString&) { ++seamCalls; });
        Globals::setYesNoSeam([&](const QString&, const QString&) { return ++seamCalls, true; });
        Globals::gSilent = true;
        bool yes = true;
        const QString err = captureStderr([&] {
            Globals::Vq_MsgBox("The folder cannot be reached", "");
            yes = Globals::Vq_YesNo("Save changes?", "Save Changes");
        });
        Globals::gSilent = false;
        Globals::setMsgBoxSeam(nullptr);
        Globals::setYesNoSeam(nullptr);
        QCOMPARE(seamCalls, 0);
        QCOMPARE(yes, false);
        QVERIFY2(err.contains("Pelvane: The folder cannot be reached"), qPrintable(err));
        QVERIFY(err.contains("Save changes?"));
        QVERIFY(readAll(logPath()).contains("\tPelvane: The folder cannot be reached\n"));
    }

    void versionAndNames()
    {
        QCOMPARE(Globals::Vq_Version(true), QString("4.4.0"));
        QCOMPARE(Globals::Vq_Version(false), QString(PELVANE_VERSION));
        const QString name = Globals::Vq_ComputerName();
        QCOMPARE(name, QString::fromLatin1(QSysInfo::machineHostName().toLatin1()));
        const QString os = Globals::OSVersion();
        QVERIFY(os.contains(QSysInfo::kernelVersion()));
        QVERIFY(os.startsWith(QSysInfo::prettyProductName()));
    }

    // The signal's own handler marks the stop the moment the signal arrives, before any event
    // loop has run: a wait that runs none (a lock wait or a helper's reaping after the loop has
    // ended, a transfer on a worker thread) learns of the stop only through that mark.
    void stopSignalIsMarkedByItsHandler_data()
    {
        QTest::addColumn<int>("signum");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void stopSignalIsMarkedByItsHandler()
    {
        QFETCH(int, signum);
        QVERIFY(app::catchStopSignals());
        core::ProgramStop::reset();
        QVERIFY(!core::ProgramStop::ending());
        // raise() runs the handler on this thread before it returns; no event loop runs here.
        QCOMPARE(::raise(signum), 0);
        QCOMPARE(core::ProgramStop::state(), core::ProgramStop::State::Signalled);
        QVERIFY(core::ProgramStop::signalled());
        QCOMPARE(core::ProgramStop::signalNumber(), signum);
        // A second signal keeps the first one's number.
        QCOMPARE(::raise(signum == SIGTERM ? SIGINT : SIGTERM), 0);
        QCOMPARE(core::ProgramStop::signalNumber(), signum);
        core::ProgramStop::reset();
    }

    void driveType()
    {
        QCOMPARE(Globals::GetDriveType("smb://h/s"), 2);
        QCOMPARE(Globals::GetDriveType("cifs:x"), 2);
        QCOMPARE(Globals::GetDriveType(dirPath()), 1);
        QCOMPARE(Globals::GetDriveType(dirPath() + "/no/such/folder"), 0);
        QCOMPARE(Globals::GetDriveType(""), 0);
    }
};

QTEST_GUILESS_MAIN(TstAppGlobals)
#include "tst_app_globals.moc"
