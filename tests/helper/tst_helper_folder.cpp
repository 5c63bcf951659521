// The folder test of the real Kavo_Helper1, driven over its four channels.
#include "FakeMain.h"

#include "protocol/ChannelMessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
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

// The system calls of each thread that strace -ff wrote to its own file `prefix.<tid>`, once
// every one of these files has its closing "+++" line: the tracer may still be writing when
// the helper has gone. A call that strace split over two lines ("... <unfinished ...>", then
// "<... name resumed> ...") is joined again. Each call is "name(arguments) = result".
QList<QStringList> straceCalls(const QString& prefix, int timeoutMs)
{
    const QFileInfo info(prefix);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QList<QStringList> threads;
        bool complete = true;
        const QStringList names
            = info.dir().entryList({ info.fileName() + QStringLiteral(".*") }, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            QFile f(info.dir().filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QStringList calls;
            QString pending; // the first half of a split call
            bool ended = false;
            for (const QByteArray& raw : f.readAll().split('\n')) {
                QString l = QString::fromLatin1(raw);
                if (l.startsWith(QLatin1String("+++ ")))
                    ended = true;
                static const QRegularExpression resumed(QStringLiteral("^<\\.\\.\\. \\w+ resumed>"));
                if (const auto m = resumed.match(l); m.hasMatch()) {
                    l = pending + l.mid(m.capturedLength());
                    pending.clear();
                }
                if (l.endsWith(QLatin1String(" <unfinished ...>"))) {
                    pending = l.chopped(int(qstrlen(" <unfinished ...>")));
                    continue;
                }
                static const QRegularExpression call(QStringLiteral("^\\w+\\(.*\\)\\s+= "));
                if (call.match(l).hasMatch())
                    calls << l;
            }
            complete = complete && ended;
            threads << calls;
        }
        if ((complete && !threads.isEmpty()) || clock.elapsed() > timeoutMs)
            return threads;
        QTest::qWait(20);
    }
}

// Why strace cannot trace a child here (no strace, or tracing is not allowed, as in some
// containers), or empty when it can.
QString cannotTrace()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return QStringLiteral("strace is missing (scripts/deps.sh installs it)");
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(strace, { "-o", "/dev/null", "true" });
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("strace cannot trace here: ") + QString::fromLocal8Bit(probe.readAll());
    return {};
}

// Runs the folder test with the helper under strace and gives, in order, what the test
// thread did to the test file: "open for read", "open for write", "fdatasync",
// "drop whole file" (or "fadvise <arguments>"), "read <asked> = <got>".
void tracedRun(const protocol::FolderTestParameters& p, Transcript* t, QStringList* out)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    QVERIFY2(!strace.isEmpty(), "strace is missing (scripts/deps.sh installs it)");
    QTemporaryDir traceDir;
    QVERIFY(traceDir.isValid());
    // The tracer runs as a detached grandchild, so the helper keeps the pid that was started
    // and passes the peer check. One file per thread: no call is split by another thread's.
    const QString prefix = traceDir.filePath(QStringLiteral("calls"));
    const QString wrapper = traceDir.filePath(QStringLiteral("traced_helper.sh"));
    {
        QFile w(wrapper);
        QVERIFY(w.open(QIODevice::WriteOnly));
        w.write(QStringLiteral("#!/bin/sh\nexec '%1' -D -ff -q -y -s 0 "
                               "-e 'trace=/^(openat|read|pread64|fdatasync|fadvise64(_64)?)$' -o '%2' '%3'\n")
                    .arg(strace, prefix, QStringLiteral(KAVO_HELPER_PATH))
                    .toUtf8());
        QVERIFY(w.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    FakeMain main(wrapper);
    QVERIFY(main.listen());
    Options o;
    o.parametersMessage = protocol::message(protocol::code::FolderParameters, p.toPayload());
    *t = main.run(o);
    verifyEndedCleanly(*t);
    if (QTest::currentTestFailed())
        return;

    const QString name = QFileInfo(p.testLocation).fileName();
    QList<QStringList> onFile;
    for (const QStringList& thread : straceCalls(prefix, 30000)) {
        QStringList calls;
        for (const QString& c : thread) {
            if (!c.contains(name + QLatin1Char('>')) && !c.contains(name + QLatin1Char('"')))
                continue;
            static const QRegularExpression parts(QStringLiteral("^(\\w+)\\((.*)\\)\\s+= (-?\\d+)"),
                QRegularExpression::DotMatchesEverythingOption);
            const auto m = parts.match(c);
            QVERIFY2(m.hasMatch(), qPrintable(c));
            const QString call = m.captured(1), args = m.captured(2), result = m.captured(3);
            if (call == QLatin1String("openat"))
                calls << (QRegularExpression(QStringLiteral("\\bO_RDONLY\\b")).match(args).hasMatch()
                        ? QStringLiteral("open for read")
                        : QStringLiteral("open for write"));
            else if (call == QLatin1String("read") || call == QLatin1String("pread64"))
                calls << QStringLiteral("read %1 = %2")
                             .arg(args.section(QLatin1Char(','), -1).trimmed(), result);
            else if (call.startsWith(QLatin1String("fadvise64")))
                calls << (args.endsWith(QLatin1String(", 0, 0, POSIX_FADV_DONTNEED"))
                        ? QStringLiteral("drop whole file")
                        : QStringLiteral("fadvise ") + args.section(QLatin1Char(','), 1).trimmed());
            else
                calls << call;
        }
        if (!calls.isEmpty())
            onFile << calls;
    }
    // The test runs in one thread of the helper.
    QCOMPARE(onFile.size(), 1);
    *out = onFile.first();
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
        auto p = folderParameters(file("Kavo_301.dat"));
        p.packets = 2;
        p.packetSizeL = p.packetSizeH = 250000;
        p.packetMemorySize = 100000;
        p.chunkSize = 30000;
        p.cacheRead = false;
        if (const QString why = cannotTrace(); !why.isEmpty())
            QSKIP(qPrintable(why));
        Transcript t;
        QStringList calls;
        tracedRun(p, &t, &calls);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t.readProgress, QByteArray("20|40|50|70|90|100|"));
        calls = calls.filter(QRegularExpression(QStringLiteral("^read ")));
        const QString full = QStringLiteral("read 100000 = 100000"),
                      rest = QStringLiteral("read 50000 = 50000");
        QCOMPARE(calls, QStringList({ full, full, rest, full, full, rest }));
    }

    // Without the cache a write ends with its data on the device and out of memory (the sync
    // inside the timed span, the drop after it), and a read starts with whatever the write left
    // in memory written out and dropped, so it comes from the device. With the cache on, the
    // pages stay; each cache has its own switch.
    void cacheDrops_data()
    {
        QTest::addColumn<bool>("cacheWrite");
        QTest::addColumn<bool>("cacheRead");
        QTest::newRow("read cache off") << true << false;
        QTest::newRow("both caches on") << true << true;
        QTest::newRow("write cache off") << false << true;
        QTest::newRow("both caches off") << false << false;
    }

    void cacheDrops()
    {
        QFETCH(bool, cacheWrite);
        QFETCH(bool, cacheRead);
        auto p = folderParameters(file("Kavo_302.dat"));
        p.packets = 2;
        p.packetSizeL = p.packetSizeH = 200000;
        p.packetMemorySize = 100000;
        p.cacheWrite = cacheWrite;
        p.cacheRead = cacheRead;
        if (const QString why = cannotTrace(); !why.isEmpty())
            QSKIP(qPrintable(why));
        Transcript t;
        QStringList calls;
        tracedRun(p, &t, &calls);
        if (QTest::currentTestFailed())
            return;
        const QStringList drop({ "fdatasync", "drop whole file" });
        QStringList packet({ "open for write" });
        if (!cacheWrite)
            packet << drop;
        packet << "open for read";
        if (!cacheRead)
            packet << drop;
        packet << "read 100000 = 100000"
               << "read 100000 = 100000";
        QCOMPARE(calls, packet + packet);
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
        // The block itself holds no repeats that a compressing file system or link could use:
        // random printable characters pack to no less than 82 % of their size.
        const qsizetype packed = qCompress(data.left(100000)).size();
        QVERIFY2(packed > 80000, qPrintable(QString::number(packed)));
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

    // Another file put in the test file's place before the read is not the helper's: it is
    // neither read nor removed. It is made before it replaces the test file, so it cannot
    // take over the test file's inode number.
    void fileReplacedBeforeRead()
    {
        const QString path = file("Kavo_330.dat"), other = file("other.dat");
        auto cleanup = qScopeGuard([&] { QFile::remove(path); });
        auto p = folderParameters(path);
        p.packetSizeL = p.packetSizeH = 100000;
        Options o;
        o.onDisplay = [path, other](FakeMain&, const QByteArray& code, const QByteArray&) {
            if (code != "920")
                return;
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(100000, 'x')), qint64(100000));
            f.close();
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        };
        const Transcript t = runHelper(p, o);
        verifyEndedCleanly(t);
        QCOMPARE(t.errors, QList<qint64>({ 2 }));
        QCOMPARE(t.statuses.last(), QStringLiteral("Read Error - Please check the permissions"));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray(100000, 'x'));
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
