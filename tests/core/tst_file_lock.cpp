// The lock that keeps writers of the results log apart, through the log's own append, read and
// save: a holder of any kind makes a writer wait and then give up with the reason, and a writer
// that waits while a save renames a new file over the log locks the new file, not the old one.
// The lock holds the file open for writing where that is allowed, read-only where it is not.
#include "MountNamespace.h"
#include "TestFiles.h"
#include "core/CheckedFile.h"
#include "core/FileLock.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "core/ResultsLogFile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QStringList record(const QString& computer)
{
    QStringList f;
    for (int i = 0; i < core::kResultsLogFieldCount; ++i)
        f << QStringLiteral("f%1").arg(i);
    f[1] = computer;
    f[11] = QStringLiteral("0.00123");
    return f;
}

QByteArray logOf(const QStringList& computers)
{
    QByteArray bytes = core::quotedFieldLine(core::resultsLogHeader()).toUtf8() + '\n';
    for (const QString& c : computers)
        bytes += core::quotedFieldLine(record(c)).toUtf8() + '\n';
    return bytes;
}

using testfiles::readFile;
using testfiles::writeFile;

// A lock of this process on its own open file description of path: it counts against every other
// descriptor, as another program's would. -1 when it could not be had at once.
int holdLock(const QString& path, int kind)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, kind | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

const QString kTooLong = QStringLiteral("Another program kept it locked for too long.");

} // namespace

class TstFileLock : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_waitBefore = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_waitBefore = core::FileLock::waitMs;
    }
    void cleanup() { core::FileLock::waitMs = m_waitBefore; }

    // Shared or exclusive, from another descriptor or another process: the append and the load
    // both wait the whole wait, then say why; the log is as it was.
    void heldElsewhereIsWaitedForThenRefused_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("otherProcess");
        QTest::newRow("shared, another descriptor") << true << false;
        QTest::newRow("exclusive, another descriptor") << false << false;
        QTest::newRow("shared, another process") << true << true;
        QTest::newRow("exclusive, another process") << false << true;
    }
    void heldElsewhereIsWaitedForThenRefused()
    {
        QFETCH(bool, shared);
        QFETCH(bool, otherProcess);
        const QString log = m_dir.filePath(QStringLiteral("held-%1-%2.csv").arg(shared).arg(otherProcess));
        const QByteArray before = logOf({ "r0", "r1" });
        writeFile(log, before);

        int fd = -1;
        QProcess holder;
        auto release = qScopeGuard([&] {
            if (fd >= 0)
                ::close(fd);
            holder.kill();
            holder.waitForFinished(5000);
        });
        if (otherProcess) {
            holder.start(QStringLiteral("flock"),
                { shared ? "--shared" : "--exclusive", log, "sh", "-c", "echo held; exec sleep 120" });
            QVERIFY2(holder.waitForStarted(10000), "flock(1) could not be started");
            QVERIFY(
                QTest::qWaitFor([&] { return holder.canReadLine() || holder.waitForReadyRead(100); }, 20000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        } else {
            fd = holdLock(log, shared ? LOCK_SH : LOCK_EX);
            QVERIFY(fd >= 0);
        }

        core::FileLock::waitMs = 400;
        QElapsedTimer waited;
        waited.start();
        QString error;
        QVERIFY(!core::appendResultsLog(log, { record("new") }, &error));
        QVERIFY2(error.endsWith(kTooLong), qPrintable(error));
        QVERIFY(waited.elapsed() >= 400);

        core::ResultsLogContent content;
        error.clear();
        QVERIFY(!core::readResultsLog(log, content, {}, &error));
        QVERIFY2(error.endsWith(kTooLong), qPrintable(error));
        QCOMPARE(readFile(log), before);
    }

    // A row waits while a save renames a new log over the old one and another writer then locks
    // the new file: the row goes into the new file, and only once that writer is done.
    void writerWaitingWhileTheLogIsReplaced()
    {
        const QString log = m_dir.filePath(QStringLiteral("replaced.csv"));
        writeFile(log, logOf({ "old0", "old1" }));
        const QByteArray replacement = logOf({ "new0" });
        int oldHolder = holdLock(log, LOCK_EX);
        QVERIFY(oldHolder >= 0);
        int newHolder = -1;
        auto release = qScopeGuard([&] {
            for (int fd : { oldHolder, newHolder })
                if (fd >= 0)
                    ::close(fd);
        });

        QObject timers; // the steps below go with the test should it end early
        bool appended = false;
        bool replacedWhileWaiting = false;
        QByteArray whileNewHeld;
        // While the row waits: the save's rename, the new file's lock, the old lock given up.
        QTimer::singleShot(300, &timers, [&] {
            replacedWhileWaiting = !appended;
            QString error;
            QVERIFY2(core::saveWholeFile(log, replacement, 0600, false, &error), qPrintable(error));
            newHolder = holdLock(log, LOCK_EX);
            ::close(oldHolder);
            oldHolder = -1;
            // Long enough for a writer that took the old file's lock to have written its row.
            QTimer::singleShot(1500, &timers, [&] {
                whileNewHeld = readFile(log);
                ::close(newHolder);
                newHolder = -1;
            });
        });
        core::FileLock::waitMs = 60000;
        QString error;
        QVERIFY2(core::appendResultsLog(log, { record("row") }, &error), qPrintable(error));
        appended = true;
        QVERIFY(replacedWhileWaiting);
        QCOMPARE(whileNewHeld, replacement); // nothing written while the new file was locked
        QCOMPARE(readFile(log), replacement + core::quotedFieldLine(record("row")).toUtf8() + '\n');
    }

    // An exclusive lock on a network file system needs the file open for writing: the lock opens
    // it so wherever it may, a file it creates too; read-only only where writing is refused (a
    // read-only mount), and a log there is still read.
    void openForWritingWherePermitted()
    {
        const QString existing = m_dir.filePath(QStringLiteral("writable.csv"));
        writeFile(existing, logOf({ "r0" }));
        for (const QString& path : { existing, m_dir.filePath(QStringLiteral("made.csv")) }) {
            core::FileLock lock;
            QString error;
            QVERIFY2(lock.acquire(path, true, 0600, &error), qPrintable(error));
            QCOMPARE(::fcntl(lock.fd(), F_GETFL) & O_ACCMODE, O_RDWR);
        }
    }
    void readOnlyMountIsLockedReadOnly()
    {
        const mountns::ChildRun child = mountns::runChild(
            QStringLiteral("readOnlyMountIsLockedReadOnlyChild"), m_dir.filePath(QStringLiteral("ro")));
        if (!child.cannotRun.isEmpty())
            QSKIP(qPrintable(child.cannotRun));
        QVERIFY2(child.passed && !child.skipped, child.output.constData());
    }
    void readOnlyMountIsLockedReadOnlyChild()
    {
        const QString folder = mountns::childFolder();
        if (folder.isEmpty())
            QSKIP("runs in the mount namespace of readOnlyMountIsLockedReadOnly");
        const QString log = folder + "/Kavox_Log.csv";
        writeFile(log, logOf({ "r0", "r1" }));
        QVERIFY(mountns::makeReadOnly(folder));
        core::FileLock lock;
        QString error;
        QVERIFY2(lock.acquire(log, false, 0600, &error), qPrintable(error));
        QCOMPARE(::fcntl(lock.fd(), F_GETFL) & O_ACCMODE, O_RDONLY);
        lock.release();
        core::ResultsLogContent content;
        QVERIFY2(core::readResultsLog(log, content, {}, &error), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TstFileLock)
#include "tst_file_lock.moc"
