// The results log with several writers and with a log that cannot take the row: the real Pelvane
// program in silent runs appends while the log page of the window (built here as the program
// builds it) saves; a silent run whose row is not written ends with 1 and says why.
#include "../core/MountNamespace.h"
#include "ProgramRun.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "logview/LogRows.h"
#include "logview/LogViewController.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kRunLimitMs = 120000;

using programrun::Outcome;
using programrun::readFile;

QStringList record(int n)
{
    QStringList f;
    for (int i = 0; i < core::kResultsLogFieldCount; ++i)
        f << QStringLiteral("f%1").arg(i);
    f[1] = QStringLiteral("r%1").arg(n);
    f[11] = QStringLiteral("0.00123");
    return f;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A log of the writer's header and `rows` records r0, r1, …
QByteArray logOf(int rows)
{
    QByteArray bytes = core::quotedFieldLine(core::resultsLogHeader()).toUtf8() + '\n';
    bytes.reserve(qsizetype(rows) * 120);
    for (int i = 0; i < rows; ++i)
        bytes += core::quotedFieldLine(record(i)).toUtf8() + '\n';
    return bytes;
}

// The lines of the log after its header, none empty.
// How many of the lines contain the text.
qsizetype countContaining(const QList<QByteArray>& lines, const QByteArray& text)
{
    return std::count_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.contains(text); });
}

QList<QByteArray> rowsOf(const QString& path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    if (!lines.isEmpty())
        lines.removeFirst();
    lines.removeAll(QByteArray());
    return lines;
}

// The flags the process has the file open with (O_RDWR …), or -1 when it has not.
int openFlags(qint64 pid, const QString& path)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds + '/' + fd) != path)
            continue;
        for (const QByteArray& line :
            readFile(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd)).split('\n'))
            if (line.startsWith("flags:"))
                return line.mid(6).trimmed().toInt(nullptr, 8);
    }
    return -1;
}

// Test files of a running folder test in the folder.
bool testFileIn(const QString& folder)
{
    return !QDir(folder).entryList({ "Kavo_*" }, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

class TstUnattendedLog : public QObject {
    Q_OBJECT

    QTemporaryDir m_root { QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            ? QStringLiteral("/dev/shm/pelvane-log-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/pelvane-log-XXXXXX") };
    int m_homes = 0;
    QString m_home; // the home of the runs of the current case
    QStringList m_messages;
    std::vector<std::unique_ptr<Window_Main>> m_windows;

    // A fresh home whose settings log every result into logs.
    QProcessEnvironment freshHome(const QString& base, const QString& logs)
    {
        m_home = base + QStringLiteral("/home%1").arg(++m_homes);
        const QProcessEnvironment env = programrun::freshHome(m_home);
        writeFile(settingsFile(),
            "[General Settings]\nLog=True\nLogFolder=" + logs.toUtf8() + "\nCheckForUpdate=False\n");
        return env;
    }
    QString settingsFile() const { return m_home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini"; }
    QString debugFile() const { return m_home + "/data/Brenmoor/Pelvane/Kavox_Debug.txt"; }

    // Starts a silent folder test of `packets` packets whose row carries the note.
    std::unique_ptr<QProcess> startRun(const QProcessEnvironment& env, const QString& note, int packets = 3)
    {
        const QString target = m_home + "/target-" + QString(note).replace(' ', '-');
        QDir().mkpath(target);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/FOLDER-" + target, QStringLiteral("/PACKETS-%1").arg(packets),
                "/NOTE-" + note });
        return p;
    }

    Window_Main& openWindow()
    {
        m_windows.push_back(std::make_unique<Window_Main>());
        Window_Main& w = *m_windows.back();
        w.logView().Listbox_Log_Open();
        w.show();
        return w;
    }

    // Selects one row of the window's log list and deletes it with the Delete key.
    static void deleteRow(Window_Main& w, int row)
    {
        QTreeView* list = w.Listbox_Log;
        // Keys reach the list's handler while it has the focus, on the shown log page.
        w.activateWindow();
        w.PagePanel_Main->setValue(3);
        list->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), list);
        list->clearSelection();
        list->selectionModel()->select(
            w.logView().rows().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(list, Qt::Key_Delete);
    }

    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A silent run (its home under base) that cannot write its row: exit 1, the reason on standard
    // error and in the debug log.
    void expectRowNotWritten(const QString& base, const QString& logs, const QString& reason)
    {
        const QProcessEnvironment env = freshHome(base, logs);
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        const Outcome o = programrun::run(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2", "/NOTE-lost" }, env, kRunLimitMs);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QCOMPARE(o.status, QProcess::NormalExit);
        QVERIFY2(o.code == 1, o.errors.constData());
        const QByteArray said = "Pelvane ends with exit code 1: The results could not be added to the log: ";
        QVERIFY2(o.errors.contains(said) && o.errors.contains(reason.toUtf8()), o.errors.constData());
        const QByteArray debug = readFile(debugFile());
        QVERIFY2(debug.contains(said) && debug.contains(reason.toUtf8()), debug.constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { m_messages << t + u'|' + m; });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
    }
    void init()
    {
        m_messages.clear();
        m_home.clear();
    }
    void cleanup() { m_windows.clear(); }

    // The window saves a large log again and again while 30 silent runs append to it: every run's
    // row ends in the log once, every row the window deleted stays deleted, no other row is lost.
    void windowSavesWhileSilentRunsAppend()
    {
        const QString logs = m_root.filePath(QStringLiteral("busy/logs"));
        const QString log = logs + "/Kavox_Log.csv";
        const int kRows = 500000;
        const int kRuns = 30;
        writeFile(log, logOf(kRows));
        Globals::LogFolder = logs;
        Globals::LogFile = log;
        Window_Main& w = openWindow();
        click(w.PushButton_LoadLog);
        QCOMPARE(w.logView().rows().count(), kRows);

        const QProcessEnvironment env = freshHome(m_root.filePath(QStringLiteral("busy")), logs);
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(startRun(env, QStringLiteral("run %1").arg(i)));
        auto running = [&] {
            for (auto& p : runs)
                if (p->state() != QProcess::NotRunning && !p->waitForFinished(0))
                    return true;
            return false;
        };
        // Each save deletes the first row shown; the runs append meanwhile.
        std::set<QString> deleted;
        int saves = 0, savesWhileRunning = 0;
        do {
            const bool busy = running();
            deleted.insert(w.logView().rows().text(0, 1));
            deleteRow(w, 0);
            QVERIFY(w.PushButton_SaveLog->isEnabled());
            click(w.PushButton_SaveLog);
            QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
            QVERIFY(!w.logView().SaveLog);
            ++saves;
            savesWhileRunning += busy;
        } while (running());
        qInfo("%d saves, %d of them while runs were appending", saves, savesWhileRunning);
        for (int i = 0; i < kRuns; ++i) {
            QProcess& p = *runs[size_t(i)];
            QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(kRunLimitMs));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }
        // One more save after the last run: what it appended goes through a save too.
        deleted.insert(w.logView().rows().text(0, 1));
        deleteRow(w, 0);
        click(w.PushButton_SaveLog);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));

        const QList<QByteArray> rows = rowsOf(log);
        QCOMPARE(rows.size(), qsizetype(kRows - deleted.size() + kRuns));
        std::set<QByteArray> computers;
        for (int i = 0; i < kRuns; ++i) {
            const QByteArray end = "\"Finished...\",\"run " + QByteArray::number(i) + "\"";
            qsizetype found = 0;
            for (qsizetype r = kRows - qsizetype(deleted.size()); r < rows.size(); ++r)
                found += rows[r].endsWith(end);
            QVERIFY2(found == 1, end.constData());
        }
        for (qsizetype r = 0; r < kRows - qsizetype(deleted.size()); ++r) {
            const QByteArray computer = rows[r].split(',').value(1);
            QVERIFY(computers.insert(computer).second); // no row twice
            QVERIFY(!deleted.count(QString::fromUtf8(computer).remove('"')));
        }
    }

    // Two windows on one log: B deletes row 1, A deletes row 2 and saves, B saves. B's save would
    // bring row 2 back and lose A's work, so it is refused with the reason; nothing is lost or doubled.
    void twoWindowsOnOneLog()
    {
        const QString log = m_root.filePath(QStringLiteral("two/Kavox_Log.csv"));
        writeFile(log, logOf(20));
        Globals::LogFolder = QFileInfo(log).path();
        Globals::LogFile = log;
        Window_Main& a = openWindow();
        Window_Main& b = openWindow();
        click(a.PushButton_LoadLog);
        click(b.PushButton_LoadLog);
        deleteRow(b, 0);
        deleteRow(a, 1);
        click(a.PushButton_SaveLog);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        const QByteArray afterA = readFile(log);
        click(b.PushButton_SaveLog);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Save Changes|"))
                && m_messages[0].contains(
                    QStringLiteral("was changed by another window or program since it was "
                                   "loaded, so the changes were not saved")),
            qPrintable(m_messages[0]));
        QVERIFY(b.logView().SaveLog); // B keeps its edits on screen
        QCOMPARE(readFile(log), afterA);
        const QList<QByteArray> rows = rowsOf(log);
        QCOMPARE(rows.size(), 19);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(countContaining(rows, "\"r" + QByteArray::number(i) + "\""), qsizetype(i == 1 ? 0 : 1));

        // Loaded again, B's next save is taken.
        m_messages.clear();
        click(b.PushButton_LoadLog); // the question to save first is answered No
        deleteRow(b, 0);
        click(b.PushButton_SaveLog);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(rowsOf(log).size(), 18);
        QCOMPARE(countContaining(rowsOf(log), "\"r0\""), qsizetype(0));
    }

    // Six runs start a new log at once: one header line, six rows.
    void sixRunsOnANewLog()
    {
        const QString logs = m_root.filePath(QStringLiteral("six/logs"));
        QDir().mkpath(logs);
        const QProcessEnvironment env = freshHome(m_root.filePath(QStringLiteral("six")), logs);
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 6; ++i)
            runs.push_back(startRun(env, QStringLiteral("six %1").arg(i)));
        for (auto& p : runs) {
            QVERIFY(p->waitForFinished(kRunLimitMs));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        const QList<QByteArray> lines = readFile(logs + "/Kavox_Log.csv").split('\n');
        const QByteArray header = core::quotedFieldLine(core::resultsLogHeader()).toUtf8();
        QCOMPARE(lines.count(header), 1);
        QCOMPARE(lines.first(), header);
        QCOMPARE(countContaining(lines, "\"Finished...\",\"six "), qsizetype(6));
    }

    // The log is a FIFO or a link to a device: refused at once, never waited on or read for ever.
    void silentRunWithALogThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void silentRunWithALogThatIsNoFile()
    {
        QFETCH(QString, kind);
        const QString logs = m_root.filePath(QStringLiteral("special-") + kind);
        QDir().mkpath(logs);
        const QString log = logs + "/Kavox_Log.csv";
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), log));
        expectRowNotWritten(
            logs, logs, QStringLiteral("The file is not a regular file but a pipe, a device or a socket."));
        QVERIFY(!QFileInfo(log).isFile());
    }

    // The log is a link, or a chain of links, to a file not yet there: the file is made at the
    // chain's end and takes the row, when the folder there exists; else the run says why and ends
    // with 1. Either way it ends by itself.
    void silentRunWithALogLinkedToNothing_data()
    {
        QTest::addColumn<QStringList>("links"); // from the log on, each naming the next
        QTest::addColumn<QString>("target"); // what the last link names
        QTest::addColumn<QString>("reason"); // empty: the row is written there
        QTest::newRow("link to a missing file") << QStringList { "Kavox_Log.csv" } << "made.csv" << QString();
        QTest::newRow("two links to a missing file")
            << QStringList { "Kavox_Log.csv", "middle.csv" } << "made.csv" << QString();
        QTest::newRow("link into a missing folder") << QStringList { "Kavox_Log.csv" } << "missing/made.csv"
                                                    << "No such file or directory";
        QTest::newRow("links in a loop") << QStringList { "Kavox_Log.csv", "middle.csv" } << "Kavox_Log.csv"
                                         << "Too many levels of symbolic links";
    }
    void silentRunWithALogLinkedToNothing()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // Short: the runs' channel sockets lie below this folder.
        static int linked = 0;
        const QString logs = m_root.filePath(QStringLiteral("ln%1").arg(++linked));
        QDir().mkpath(logs);
        for (qsizetype i = 0; i < links.size(); ++i)
            QVERIFY(QFile::link(i + 1 < links.size() ? links[i + 1] : target, logs + '/' + links[i]));
        if (!reason.isEmpty()) {
            expectRowNotWritten(logs, logs, reason);
            QVERIFY(!QFileInfo::exists(logs + "/missing"));
            return;
        }
        const QProcessEnvironment env = freshHome(logs, logs);
        const QString folder = m_home + "/target";
        QDir().mkpath(folder);
        const Outcome o = programrun::run(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/FOLDER-" + folder, "/PACKETS-2", "/NOTE-linked" }, env, kRunLimitMs);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        for (const QString& link : links)
            QVERIFY(QFileInfo(logs + '/' + link).isSymLink());
        const QList<QByteArray> rows = rowsOf(logs + '/' + target);
        QCOMPARE(rows.size(), qsizetype(1));
        QVERIFY2(rows[0].endsWith("\"linked\""), rows[0].constData());
    }

    // SIGTERM while another program holds the log locked, during the test or while the run waits
    // for the log to write its row: the run ends within 10 s with 1, says it was stopped (and when),
    // and writes no row; the lock's own wait would be a minute.
    void stopSignalWhileTheLogIsLocked_data()
    {
        QTest::addColumn<bool>("duringTest");
        QTest::newRow("during the test") << true;
        QTest::newRow("waiting for the log") << false;
    }
    void stopSignalWhileTheLogIsLocked()
    {
        QFETCH(bool, duringTest);
        const QString base
            = m_root.filePath(duringTest ? QStringLiteral("stop-test") : QStringLiteral("stop-log"));
        const QString logs = base + "/logs";
        const QString log = logs + "/Kavox_Log.csv";
        const QByteArray before = logOf(2);
        writeFile(log, before);
        const int holder = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto release = qScopeGuard([holder] { ::close(holder); });
        QCOMPARE(::flock(holder, LOCK_EX), 0);

        const QProcessEnvironment env = freshHome(base, logs);
        std::unique_ptr<QProcess> run = startRun(env, QStringLiteral("stopped"), duringTest ? 1000 : 3);
        QVERIFY(run->waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            run->kill();
            run->waitForFinished(5000);
        });
        if (duringTest) {
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return testFileIn(m_home + "/target-stopped")
                                 || run->state() != QProcess::Running;
                         },
                         60000),
                readFile(debugFile()).constData());
        } else {
            // The run opens the log only to wait for its lock and write its row: once it holds it
            // open, it waits.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return openFlags(run->processId(), QFileInfo(log).canonicalFilePath()) >= 0
                                 || run->state() != QProcess::Running;
                         },
                         60000),
                readFile(debugFile()).constData());
        }
        QCOMPARE(run->state(), QProcess::Running);
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        QCOMPARE(::kill(pid_t(run->processId()), SIGTERM), 0);
        const bool ended = run->waitForFinished(30000);
        const qint64 tookMs = sinceSignal.elapsed();
        qInfo("%s: ended %lld ms after SIGTERM", QTest::currentDataTag(), tookMs);
        QVERIFY2(ended && tookMs <= 10000, qPrintable(QStringLiteral("%1 ms").arg(tookMs)));
        QCOMPARE(run->exitStatus(), QProcess::NormalExit);
        const QByteArray errors = run->readAllStandardError();
        QVERIFY2(run->exitCode() == 1, errors.constData());
        const QByteArray said = "Pelvane ends with exit code 1: Stopped by SIGTERM"
            + QByteArray(duringTest ? " during a test\n" : "\n");
        QVERIFY2(errors.contains(said), errors.constData());
        QVERIFY2(readFile(debugFile()).contains(said), readFile(debugFile()).constData());
        QCOMPARE(readFile(log), before);
    }

    // While another program holds the log, the run has it open for writing (an exclusive lock on
    // a network file system needs that) and waits; once the lock is given up the row is written.
    void logOpenForWritingWhileWaiting()
    {
        const QString base = m_root.filePath(QStringLiteral("rw"));
        const QString logs = base + "/logs";
        const QString log = logs + "/Kavox_Log.csv";
        writeFile(log, logOf(2));
        int holder = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto release = qScopeGuard([&holder] {
            if (holder >= 0)
                ::close(holder);
        });
        QCOMPARE(::flock(holder, LOCK_EX), 0);

        std::unique_ptr<QProcess> run = startRun(freshHome(base, logs), QStringLiteral("written"));
        QVERIFY(run->waitForStarted(10000));
        int flags = -1;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         flags = openFlags(run->processId(), QFileInfo(log).canonicalFilePath());
                         return flags >= 0 || run->state() != QProcess::Running;
                     },
                     60000),
            readFile(debugFile()).constData());
        QCOMPARE(flags & O_ACCMODE, O_RDWR);
        ::close(holder);
        holder = -1;
        QVERIFY(run->waitForFinished(kRunLimitMs));
        QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
        const QList<QByteArray> rows = rowsOf(log);
        QCOMPARE(rows.size(), qsizetype(3));
        QVERIFY2(rows.last().endsWith("\"written\""), rows.last().constData());
    }

    // The log named through a chain of 21 links, each leading on through a link to its own folder:
    // the program's own walk follows 21 links, the system's counts the folder's too and refuses.
    // The run says so at once (no wait for a lock it can never take) and ends with 1.
    void silentRunWithALogTheSystemCannotReach()
    {
        const QString logs = m_root.filePath(QStringLiteral("deep"));
        QDir().mkpath(logs);
        const QByteArray rows = logOf(1);
        writeFile(logs + "/rows.csv", rows);
        QVERIFY(QFile::link(QStringLiteral("."), logs + "/d"));
        const int kLinks = 21;
        for (int i = 0; i < kLinks; ++i) {
            const QString name = i == 0 ? QStringLiteral("Kavox_Log.csv") : QStringLiteral("l%1").arg(i);
            const QString next
                = i + 1 < kLinks ? QStringLiteral("d/l%1").arg(i + 1) : QStringLiteral("d/rows.csv");
            QVERIFY(QFile::link(next, logs + '/' + name));
        }
        QElapsedTimer clock;
        clock.start();
        expectRowNotWritten(logs, logs, QStringLiteral("Too many levels of symbolic links"));
        qInfo("the run ended %lld ms after it started", clock.elapsed());
        QVERIFY2(clock.elapsed() < 40000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(readFile(logs + "/rows.csv"), rows);
    }

    // The log lies on a read-only mount: the run says so and ends with 1.
    void silentRunWithTheLogOnAReadOnlyMount()
    {
        const mountns::ChildRun child
            = mountns::runChild(QStringLiteral("silentRunWithTheLogOnAReadOnlyMountChild"),
                m_root.filePath(QStringLiteral("ro")));
        if (!child.cannotRun.isEmpty())
            QSKIP(qPrintable(child.cannotRun));
        QVERIFY2(child.passed && !child.skipped, child.output.constData());
    }
    void silentRunWithTheLogOnAReadOnlyMountChild()
    {
        const QString folder = mountns::childFolder();
        if (folder.isEmpty())
            QSKIP("runs in the mount namespace of silentRunWithTheLogOnAReadOnlyMount");
        const QString logs = folder + "/logs";
        const QByteArray before = logOf(3);
        writeFile(logs + "/Kavox_Log.csv", before);
        QVERIFY(mountns::makeReadOnly(logs));
        expectRowNotWritten(folder, logs, QStringLiteral("Read-only file system"));
        QCOMPARE(readFile(logs + "/Kavox_Log.csv"), before);
    }
};

QTEST_MAIN(TstUnattendedLog)
#include "tst_unattended_log.moc"
