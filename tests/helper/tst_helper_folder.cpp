// The folder test of the real Kavo_Helper1, driven over its four channels.
#include "FakeMain.h"

#include "protocol/ChannelMessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using fake::FakeMain;
using fake::Options;
using fake::Transcript;

namespace {

protocol::FolderTestParameters folderParameters(const QString& file)
{
    protocol::FolderTestParameters p;
    p.testLocation = file;
    p.packetMemorySize = 1000000;
    p.chunkSize = 65536;
    p.packetSizeL = p.packetSizeH = 2500000;
    p.packets = 1;
    p.testRead = true;
    p.cacheWrite = true;
    p.cacheRead = true;
    p.deleteFile = true;
    p.packetOverwrite = 1;
    return p;
}

Transcript runHelper(const protocol::FolderTestParameters& p, Options options = {})
{
    FakeMain main(QStringLiteral(KAVO_HELPER_PATH));
    if (!main.listen()) {
        Transcript t;
        t.failure = QStringLiteral("cannot listen");
        return t;
    }
    options.parametersMessage = protocol::message(protocol::code::FolderParameters, p.toPayload());
    return main.run(options);
}

QList<qint64> numbers(const QByteArray& text, char sep)
{
    QList<qint64> out;
    for (const QByteArray& f : text.split(sep))
        if (!f.isEmpty())
            out << protocol::readInteger(f);
    return out;
}

QList<double> times(const QByteArray& payload)
{
    QList<double> out;
    for (const QByteArray& f : fake::fields(payload))
        out << protocol::readDouble(f);
    return out;
}

void verifyEndedCleanly(const Transcript& t)
{
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QCOMPARE(t.testEnded, 1);
    QVERIFY(t.exited);
    QCOMPARE(t.exitCode, 0);
}

} // namespace

class TestHelperFolder : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString file(const char* name = "Kavo_123.dat") const { return dir_.filePath(QLatin1String(name)); }

private slots:
    void onePacketWithRead()
    {
        const Transcript t = runHelper(folderParameters(file()));
        verifyEndedCleanly(t);
        QCOMPARE(t.writeProgress, QByteArray("40|80|100|"));
        QCOMPARE(t.readProgress, QByteArray("40|80|100|"));
        QCOMPARE(t.statuses,
            QStringList({ "Connecting to shared folder...", "Writing Data (2,500,000 Bytes)...",
                "Reading Data (2,500,000 Bytes)...", "Deleting Test File...", "Finished..." }));
        QVERIFY(t.errors.isEmpty());
        QCOMPARE(t.lastWriteSizes, QByteArray("0,0,2500000"));
        QCOMPARE(t.lastReadSizes, QByteArray("0,0,2500000"));
        QVERIFY(times(t.lastReadTimes).value(1) > 0);
        QVERIFY(!QFile::exists(file()));
        // "200" comes after every display message and "220" answers "210".
        QCOMPARE(t.commands,
            QList<QByteArray>({ "100", "120" + folderParameters(file()).toPayload(), "200", "220" }));
    }

    void packetSizesAndProgress_data()
    {
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<bool>("cacheOff");
        QTest::newRow("fixed") << qint64(300000) << qint64(300000) << false;
        QTest::newRow("varied") << qint64(50000) << qint64(300000) << false;
        QTest::newRow("fixed, cache off") << qint64(300000) << qint64(300000) << true;
    }

    void packetSizesAndProgress()
    {
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        QFETCH(bool, cacheOff);
        auto p = folderParameters(file());
        p.packets = 3;
        p.packetSizeL = low;
        p.packetSizeH = high;
        p.packetMemorySize = 100000;
        p.chunkSize = 30000;
        p.testRead = cacheOff;
        p.cacheWrite = p.cacheRead = !cacheOff;
        const Transcript t = runHelper(p);
        verifyEndedCleanly(t);

        const QList<qint64> sizes = numbers(t.lastWriteSizes, ',');
        QCOMPARE(sizes.size(), 3 + 2);
        QCOMPARE(fake::fields(t.lastWriteTimes).size(), 3 + 1);
        const QList<double> tm = times(t.lastWriteTimes);
        QCOMPARE(tm[0], 0.0);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(sizes[i + 1] >= low && sizes[i + 1] <= high);
            QVERIFY2(tm[i] > 0, qPrintable(QString::number(tm[i])));
        }
        // The value sent after each packet's last piece is that packet's share of the whole.
        const QList<qint64> progress = numbers(t.writeProgress, '|');
        QList<qint64> packetEnds;
        qint64 piecesSeen = 0;
        for (int i = 1; i <= 3; ++i) {
            piecesSeen += (sizes[i + 1] + p.packetMemorySize - 1) / p.packetMemorySize;
            packetEnds << progress.value(piecesSeen - 1, -1);
        }
        QCOMPARE(progress.size(), piecesSeen);
        QCOMPARE(packetEnds, QList<qint64>({ 33, 66, 100 }));
        QCOMPARE(t.readProgress.isEmpty(), !cacheOff);
        if (cacheOff)
            QCOMPARE(numbers(t.lastReadSizes, ','), sizes);
    }

    void automaticSize()
    {
        auto p = folderParameters(file());
        p.packetSizeL = 0;
        p.packetSizeH = 123;
        p.seconds = 1;
        p.packets = 2;
        p.packetMemorySize = 100000;
        p.testRead = false;
        const Transcript t = runHelper(p);
        verifyEndedCleanly(t);
        QCOMPARE(t.statuses.value(0), QStringLiteral("Calculating Packet Size..."));
        const QList<qint64> sizes = numbers(t.lastWriteSizes, ',');
        QCOMPARE(sizes.size(), 4);
        QVERIFY(sizes[2] > 0);
        QCOMPARE(sizes[3], sizes[2]);
        // Both packets have the chosen size, so the last value is exactly 100.
        QCOMPARE(numbers(t.writeProgress, '|').last(), qint64(100));
        QVERIFY(!QFile::exists(file()));
    }

    // Chunk calls run across block edges; the file must still hold the block repeated.
    // The read phase asks for each block in one read call, whatever the chunk size: on a
    // share without a page cache every call is a round trip.
    void readsOneCallPerBlock()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        QVERIFY2(!strace.isEmpty(), "strace is missing (scripts/deps.sh installs it)");
        // The tracer runs as a detached grandchild, so the helper keeps the pid that
        // was started and passes the peer check.
        const QString trace = dir_.filePath(QStringLiteral("reads.trace"));
        const QString wrapper = dir_.filePath(QStringLiteral("traced_helper.sh"));
        {
            QFile w(wrapper);
            QVERIFY(w.open(QIODevice::WriteOnly));
            w.write(QStringLiteral("#!/bin/sh\nexec '%1' -D -f -qq -y -e trace=read,pread64 -o '%2' '%3'\n")
                        .arg(strace, trace, QStringLiteral(KAVO_HELPER_PATH))
                        .toUtf8());
            QVERIFY(
                w.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        auto p = folderParameters(file("Kavo_301.dat"));
        p.packets = 2;
        p.packetSizeL = p.packetSizeH = 250000;
        p.packetMemorySize = 100000;
        p.chunkSize = 30000;
        p.cacheRead = false;
        FakeMain main(wrapper);
        QVERIFY(main.listen());
        Options o;
        o.parametersMessage = protocol::message(protocol::code::FolderParameters, p.toPayload());
        const Transcript t = main.run(o);
        verifyEndedCleanly(t);
        QCOMPARE(t.readProgress, QByteArray("20|40|50|70|90|100|"));

        // The tracer may still be writing when the helper has gone.
        using Calls = QList<QPair<qint64, qint64>>; // asked, got
        Calls calls;
        const QRegularExpression line(
            QStringLiteral("read(64)?\\(\\d+<[^>]*Kavo_301\\.dat>, .*, (\\d+)\\) = (-?\\d+)$"));
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(20);
            calls.clear();
            QFile f(trace);
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray& l : f.readAll().split('\n')) {
                    const auto m = line.match(QString::fromLatin1(l));
                    if (m.hasMatch())
                        calls << qMakePair(m.captured(2).toLongLong(), m.captured(3).toLongLong());
                }
        } while (calls.size() < 6 && clock.elapsed() < 5000);
        const QPair<qint64, qint64> full(100000, 100000), rest(50000, 50000);
        QCOMPARE(calls, Calls({ full, full, rest, full, full, rest }));
    }

    void fileHoldsTheBlockRepeated()
    {
        auto p = folderParameters(file("Kavo_201.dat"));
        p.packetSizeL = p.packetSizeH = 250000;
        p.packetMemorySize = 100000;
        p.deleteFile = false;
        p.testRead = false;
        const Transcript t = runHelper(p);
        verifyEndedCleanly(t);
        QCOMPARE(t.writeProgress, QByteArray("40|80|100|"));
        QFile f(file("Kavo_201.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        QCOMPARE(data.size(), 250000);
        QCOMPARE(data.mid(100000, 100000), data.left(100000));
        QCOMPARE(data.mid(200000), data.left(50000));
        f.remove();
    }

    void createModeKeepsLastPacket()
    {
        auto p = folderParameters(file("Kavo_200.dat"));
        p.packets = 2;
        p.packetSizeL = 1000;
        p.packetSizeH = 200000;
        p.packetOverwrite = 0;
        p.deleteFile = false;
        p.testRead = false;
        const Transcript t = runHelper(p);
        verifyEndedCleanly(t);
        QCOMPARE(t.statuses.last(), QStringLiteral("Finished..."));
        QVERIFY(!t.statuses.contains(QStringLiteral("Deleting Test File...")));
        QCOMPARE(QFileInfo(file("Kavo_200.dat")).size(), numbers(t.lastWriteSizes, ',').last());
        QFile::remove(file("Kavo_200.dat"));
    }

    void failures()
    {
        // Missing folder: the status, code 1, one "200", nothing else.
        Transcript t = runHelper(folderParameters(dir_.filePath("no such folder/Kavo_1.dat")));
        verifyEndedCleanly(t);
        QCOMPARE(t.statuses,
            QStringList({ "Error accessing the test folder...Please check the folder name or permissions" }));
        QCOMPARE(t.errors, QList<qint64>({ 1 }));
        QVERIFY(t.writeProgress.isEmpty());

        // A file already at the path is not ours: code 1, and it stays as it was.
        {
            QFile other(file("Kavo_555.dat"));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("keep me");
        }
        t = runHelper(folderParameters(file("Kavo_555.dat")));
        verifyEndedCleanly(t);
        QCOMPARE(t.statuses.last(),
            QStringLiteral("Error creating test file...Please check the filename or permissions"));
        QCOMPARE(t.errors, QList<qint64>({ 1 }));
        QFile kept(file("Kavo_555.dat"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));

        // Parameters that cannot make a test: code 1 before anything is written.
        auto bad = folderParameters(file());
        bad.chunkSize = 0;
        t = runHelper(bad);
        verifyEndedCleanly(t);
        QCOMPARE(t.errors, QList<qint64>({ 1 }));
        QVERIFY(!QFile::exists(file()));
    }

    void fileRemovedBeforeRead()
    {
        auto p = folderParameters(file());
        p.packets = 3;
        p.packetSizeL = p.packetSizeH = 100000;
        Options o;
        const QString path = file();
        o.onDisplay = [path](FakeMain&, const QByteArray& code, const QByteArray&) {
            if (code == "920") // the helper waits for this "901" before it reads
                QFile::remove(path);
        };
        const Transcript t = runHelper(p, o);
        verifyEndedCleanly(t);
        QCOMPARE(t.errors, QList<qint64>({ 2 }));
        QCOMPARE(t.statuses.last(), QStringLiteral("Error - File not found while reading"));
        QVERIFY(!t.statuses.contains(QStringLiteral("Finished...")));
        QCOMPARE(numbers(t.lastWriteSizes, ','), QList<qint64>({ 0, 0, 100000, 0, 0 }));
    }

    void fileShortenedBeforeRead()
    {
        auto p = folderParameters(file());
        p.packetSizeL = p.packetSizeH = 300000;
        p.packetMemorySize = 100000;
        Options o;
        const QString path = file();
        o.onDisplay = [path](FakeMain&, const QByteArray& code, const QByteArray&) {
            if (code == "920")
                QVERIFY(::truncate(QFile::encodeName(path).constData(), 150000) == 0);
        };
        const Transcript t = runHelper(p, o);
        verifyEndedCleanly(t);
        QCOMPARE(t.errors, QList<qint64>({ 2 }));
        // Only the bytes really read count.
        QCOMPARE(numbers(t.lastReadSizes, ','), QList<qint64>({ 0, 0, 150000 }));
        QCOMPARE(t.readProgress, QByteArray("33|50|"));
        QVERIFY(!QFile::exists(file()));
    }

    void cancelDuringSecondPacket()
    {
        auto p = folderParameters(file());
        p.packets = 5;
        p.packetSizeL = p.packetSizeH = 400000;
        p.packetMemorySize = 100000;
        Options o;
        int connecting = 0;
        o.onDisplay = [&connecting](FakeMain& main, const QByteArray& code, const QByteArray& payload) {
            if (code == "900" && payload == "Connecting to shared folder..." && ++connecting == 2)
                main.sendCommand("998"); // arrives before this status's "901"
        };
        const Transcript t = runHelper(p, o);
        verifyEndedCleanly(t);
        QVERIFY(t.errors.isEmpty());
        QVERIFY(!t.statuses.contains(QStringLiteral("Finished...")));
        QVERIFY(!t.statuses.contains(QStringLiteral("Deleting Test File...")));
        const QList<qint64> sizes = numbers(t.lastWriteSizes, ',');
        QCOMPARE(sizes.size(), 7);
        QCOMPARE(sizes[2], qint64(400000));
        // The cancelled packet reports what was written: the chunk calls (65,536 bytes each)
        // up to the end of its first block.
        QCOMPARE(sizes[3], qint64(131072));
        QVERIFY(times(t.lastWriteTimes).value(2) > 0);
        QCOMPARE(sizes.mid(4), QList<qint64>({ 0, 0, 0 }));
        QVERIFY(!QFile::exists(file()));
    }

    // Pelvane never acknowledges a results list and cancels: the helper gives up on that
    // "901", ends its test with one "200" and is gone within a second.
    void cancelWhileAwaitingAck()
    {
        auto p = folderParameters(file());
        p.packets = 1000;
        p.packetSizeL = p.packetSizeH = 200000;
        p.packetMemorySize = 100000;
        Options o;
        o.cancelInsteadOfAckAt = 3; // the first "910"
        const Transcript t = runHelper(p, o);
        verifyEndedCleanly(t);
        QVERIFY2(t.msFromCancelToExit >= 0 && t.msFromCancelToExit < 1000,
            qPrintable(QString::number(t.msFromCancelToExit)));
        QVERIFY(t.display.last().startsWith("910")); // nothing more went out after it
        QVERIFY(!t.statuses.contains(QStringLiteral("Finished...")));
        QVERIFY(t.errors.isEmpty());
        QCOMPARE(t.commands.mid(2), QList<QByteArray>({ "200", "220" }));
        QVERIFY(!QFile::exists(file()));
    }

    // Pelvane goes away (or says "999") in the middle of a long test: the helper ends at once
    // and takes its test file with it when deletion is on.
    void mainGoesAwayMidTest_data()
    {
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("deleteFile");
        QTest::newRow("channels closed") << true << true;
        QTest::newRow("quit request") << false << true;
        QTest::newRow("channels closed, deletion off") << true << false;
    }

    void mainGoesAwayMidTest()
    {
        QFETCH(bool, close);
        QFETCH(bool, deleteFile);
        auto p = folderParameters(file("Kavo_310.dat"));
        p.packets = 1000;
        p.packetSizeL = p.packetSizeH = 4000000;
        p.packetMemorySize = 100000;
        p.deleteFile = deleteFile;
        Options o;
        // Message 9 is packet 2's "Writing Data": the helper is writing when Pelvane goes.
        (close ? o.closeAfterAckAt : o.quitAfterAckAt) = 9;
        QFile::remove(file("Kavo_310.dat"));
        const Transcript t = runHelper(p, o);
        QVERIFY(t.exited);
        QCOMPARE(t.exitCode, 0);
        QVERIFY2(t.msFromQuitToExit >= 0 && t.msFromQuitToExit < 2000,
            qPrintable(QString::number(t.msFromQuitToExit)));
        QCOMPARE(t.testEnded, 0);
        QCOMPARE(QFile::exists(file("Kavo_310.dat")), !deleteFile);
        QFile::remove(file("Kavo_310.dat"));
    }

    // The main program is killed while the helper waits for a "901" in a 1000-packet test:
    // the orphaned helper removes its file and exits.
    void killedMainLeavesNoFile()
    {
        // Orphans come to this process, so the helper's end can be seen and reaped.
        QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KAVO_FAKE_MAIN_DIE_AT"), QStringLiteral("10"));
        tool.setProcessEnvironment(env);
        const QString path = file("Kavo_311.dat");
        tool.start(QStringLiteral(KAVO_FAKE_MAIN_PATH),
            { QStringLiteral(KAVO_HELPER_PATH), path, "1000", "4000000", "4000000", "100000", "65536", "True",
                "True", "True", "True", "1" });
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        const auto m
            = QRegularExpression(QStringLiteral("^helper_pid (\\d+)$"), QRegularExpression::MultilineOption)
                  .match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        const pid_t helper = m.captured(1).toInt();
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        pid_t r = 0;
        while ((r = ::waitpid(helper, &status, WNOHANG)) == 0 && clock.elapsed() < 5000)
            QTest::qSleep(5);
        if (r == 0)
            ::kill(helper, SIGKILL);
        QCOMPARE(r, helper);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!QFile::exists(path));
    }

    void fullFileSystem()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to mount a tmpfs");
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("unshare is not available");
        const QString mountPoint = dir_.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mountPoint));
        // A 1 MiB tmpfs in a mount namespace of its own; the helper runs inside it.
        QProcess run;
        run.start(unshare,
            { "-m", "--propagation", "private", "sh", "-c",
                "mount -t tmpfs -o size=1m tmpfs \"$1\" && exec \"$2\" \"$3\" \"$1/Kavo_321.dat\" 2 2500000 "
                "2500000 "
                "1000000 65536 True False False True 1",
                "sh", mountPoint, QStringLiteral(KAVO_FAKE_MAIN_PATH), QStringLiteral(KAVO_HELPER_PATH) });
        QVERIFY(run.waitForFinished(30000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        if (run.exitCode() != 0 && out.isEmpty())
            QSKIP(qPrintable("cannot mount a tmpfs here: " + QString::fromUtf8(run.readAllStandardError())));
        QVERIFY2(out.contains(
                     QRegularExpression(QStringLiteral("^error [1-9]"), QRegularExpression::MultilineOption)),
            qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral(
                     "status Error writing test file...Please check the free space or permissions")),
            qPrintable(out));
        QVERIFY(!out.contains(QStringLiteral("Finished...")));
        QVERIFY(out.contains(QStringLiteral("ended 1\n")));
        QVERIFY(out.contains(QStringLiteral("exit 0\n")));
    }
};

QTEST_GUILESS_MAIN(TestHelperFolder)
#include "tst_helper_folder.moc"
