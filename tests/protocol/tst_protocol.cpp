// Text forms of the channel messages, and the helper's reading of its command channel.
#include "helper/CommandReader.h"
#include "protocol/ChannelMessage.h"
#include "protocol/SocketFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace protocol;

namespace {

// A socket listening at path, as another program's channel would; closed by the destructor
// (the socket entry stays, as a crashed program leaves it).
struct Listener {
    int fd = -1;
    explicit Listener(const QString& path)
    {
        // The zero-filled address supplies the terminating null byte that the memcpy of the
        // encoded path does not copy.
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind creates the socket entry on disk. If either bind or listen fails, the descriptor is
        // closed and fd stays -1, which is why callers check fd >= 0.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Listener() { close(); }
    // Closing only the descriptor leaves the socket entry on disk, as
    // staleSocketOnlyWhenNobodyListens needs. Setting fd to -1 lets the destructor call this again
    // after an explicit close without closing twice.
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// lstat reports the path itself, so a symlink gives its own mode, not its target's. Only the
// permission bits are kept, so a folder made with mode 0700 gives 0700; a failed lstat gives -1.
int modeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Sets an environment variable for the length of a scope.
struct ScopedEnv {
    QByteArray name, old;
    bool wasSet;
    // The old value and whether the variable existed are captured before it is changed. A null
    // value unsets the variable instead of setting it.
    ScopedEnv(const char* n, const QByteArray* value)
        : name(n)
        , old(qgetenv(n))
        , wasSet(qEnvironmentVariableIsSet(n))
    {
        if (value)
            qputenv(n, *value);
        else
            qunsetenv(n);
    }
    // wasSet is needed because qgetenv returns an empty array both for an unset variable and for
    // one set to empty; without it a variable that was unset would come back set to empty.
    ~ScopedEnv()
    {
        if (wasSet)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

} // namespace

class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void folderParameters()
    {
        // Fields not set here come from the type's defaults: the 2 in the sixth field and the four
        // booleans after testRead. The 9000000000 checks that a size above the 32-bit range
        // survives the round trip.
        FolderTestParameters p;
        p.testLocation = QStringLiteral("/mnt/share/Kavo_123.dat");
        p.packetMemorySize = 1048576;
        p.chunkSize = 65536;
        p.packetSizeL = 0;
        p.packetSizeH = 9000000000;
        p.packets = 10;
        p.testRead = true;
        p.packetOverwrite = -1;
        const QByteArray payload = p.toPayload();
        QCOMPARE(payload,
            QByteArray(
                "/mnt/share/Kavo_123.dat|1048576|65536|0|9000000000|2|10|True|True|False|False|True|-1"));
        const auto back = FolderTestParameters::fromPayload(payload);
        QVERIFY(back);
        QCOMPARE(back->toPayload(), payload);

        // Case-blind booleans, truncated fractions, non-numbers as 0, exact field count.
        const auto odd = FolderTestParameters::fromPayload("/x|2.9|abc|5|5|2|3|tRuE|1|yes||TRUE|0");
        QVERIFY(odd);
        // 2.9 is cut to 2, not rounded. Among the booleans, only a case-blind "true" counts as
        // true; "1" and "yes" read as false.
        QCOMPARE(odd->packetMemorySize, 2);
        QCOMPARE(odd->chunkSize, 0);
        QVERIFY(odd->testRead && !odd->cacheWrite && !odd->cacheRead && odd->deleteFile);
        // Twelve fields are rejected here and fourteen on the next line, so only exactly thirteen
        // are accepted.
        QVERIFY(!FolderTestParameters::fromPayload("/x|1|2|3|4|5|6|True|True|True|False|True"));
        QVERIFY(!FolderTestParameters::fromPayload("/a|b|1|2|3|4|5|6|True|True|True|False|True|0"));
    }

    void serverParameters()
    {
        ServerTestParameters p;
        p.macAddress = QStringLiteral("00:11:22:33:44:55");
        p.serverAddress = QStringLiteral("127.0.0.1");
        p.port = QStringLiteral("4456");
        p.chunkSize = 1000;
        p.testWrite = true;
        const auto back = ServerTestParameters::fromPayload(p.toPayload());
        QVERIFY(back);
        QCOMPARE(back->toPayload(), p.toPayload());
        QCOMPARE(splitFields(p.toPayload(), '|').size(), 12);
    }

    void resultLists()
    {
        // The ping comes first, then one field per size. sizesFieldCount(2) must match the four
        // fields here: the ping plus three sizes.
        const QByteArray sizes = sizesPayload(0.0123, { 0, 1000000, 2500000 });
        QCOMPARE(sizes, QByteArray("0.0123,0,1000000,2500000"));
        QCOMPARE(splitFields(sizes, ',').size(), sizesFieldCount(2));
        double ping = 0;
        std::vector<std::uint64_t> s;
        readSizes(sizes, &ping, &s);
        QCOMPARE(ping, 0.0123);
        QCOMPARE(s, (std::vector<std::uint64_t> { 0, 1000000, 2500000 }));

        // Times stay plain decimals (the shared reader takes no exponent).
        const QByteArray times = timesPayload({ 0, 0.5, 1.5e-5, 12345.678 });
        // 1.5e-5 is written as 0.000015, never in exponent form.
        QCOMPARE(times, QByteArray("0,0.5,0.000015,12345.678"));
        std::vector<double> t;
        readTimes(times, &t);
        QCOMPARE(t, (std::vector<double> { 0, 0.5, 0.000015, 12345.678 }));
    }

    void progressReader()
    {
        // feed returns the last value completed by a '|' in what it has seen, or nothing if no
        // value completes. Digits after the last '|' are held for the next call: "1" waits, "5|2"
        // gives 15 and holds "2", then "0|" gives 20. 250 is clamped to 100.
        ProgressReader r;
        QCOMPARE(r.feed("12|13|14|"), std::optional<int>(14));
        QCOMPARE(r.feed("1"), std::optional<int>());
        QCOMPARE(r.feed("5|2"), std::optional<int>(15)); // the split value is joined
        QCOMPARE(r.feed("0|"), std::optional<int>(20));
        QCOMPARE(r.feed("250|"), std::optional<int>(100));
        // progressText writes the value with the same '|' terminator that feed expects.
        QCOMPARE(progressText(40), QByteArray("40|"));
    }

    void helperChannelFolderLookup_data()
    {
        QTest::addColumn<QString>("value"); // "<unset>", or a path; "@" stands for the private folder
        QTest::addColumn<bool>("ok");
        QTest::newRow("unset: the socket folder") << "<unset>" << true;
        QTest::newRow("private folder") << "@" << true;
        QTest::newRow("private folder, trailing slash") << "@/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("relative") << "channels" << false;
        QTest::newRow("missing") << "@/gone" << false;
        QTest::newRow("open to others") << "@open" << false;
        QTest::newRow("link to the private folder") << "@link" << false;
        QTest::newRow("a file") << "@file" << false;
    }
    // Four entries are built beside each other: "channels" (0700, the private folder), "open"
    // (0755), "link" (a symlink to channels) and "file" (a regular file). Only the private folder
    // itself may be accepted.
    void helperChannelFolderLookup()
    {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString own = dir.filePath("channels");
        QVERIFY(QDir().mkdir(own));
        QVERIFY(::chmod(QFile::encodeName(own).constData(), 0700) == 0);
        QVERIFY(QDir().mkdir(dir.filePath("open")));
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("open")).constData(), 0755) == 0);
        QVERIFY(QFile::link(own, dir.filePath("link")));
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QString path = value;
        // "@open", "@link" and "@file" name siblings of the private folder. Other "@" values are
        // appended to its path, so "@/" is the private folder with a trailing slash and "@/gone"
        // is a missing child.
        if (value == "@open" || value == "@link" || value == "@file")
            path = dir.filePath(value.mid(1));
        else if (value.startsWith('@'))
            path = own + value.mid(1);
        const QByteArray bytes = QFile::encodeName(path);
        // A null value unsets the variable, so the lookup must fall back to the socket folder.
        ScopedEnv env(kChannelFolderVariable, value == "<unset>" ? nullptr : &bytes);

        QString folder, error;
        QCOMPARE(helperChannelFolder(&folder, &error), ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            return;
        }
        // Every accepted setting must report the private folder, the trailing-slash form included.
        // When the variable is unset, the expected result is socketFolder instead.
        QString expected = own;
        if (value == "<unset>")
            QVERIFY(socketFolder(&expected));
        QCOMPARE(folder, expected);
    }

    void testChannelFolders()
    {
        QString base, a, b, error;
        QVERIFY(socketFolder(&base));
        // Two calls must give distinct folders, each directly under the socket folder, named with
        // the "pelvane-test-" prefix and with mode 0700.
        QVERIFY(createTestChannelFolder(&a));
        QVERIFY(createTestChannelFolder(&b));
        QVERIFY(a != b);
        for (const QString& f : { a, b }) {
            QCOMPARE(QFileInfo(f).path(), base);
            QVERIFY(QFileInfo(f).fileName().startsWith("pelvane-test-"));
            QCOMPARE(modeOf(f), 0700);
        }
        // Sockets left in it (a listener that went away) are removed with the folder.
        {
            // Both listeners close at the end of the block, but their socket entries stay. Removal
            // must treat leftover sockets as its own.
            Listener command(channelPath(a, Channel::Command));
            Listener display(channelPath(a, Channel::Display));
            QVERIFY(command.fd >= 0 && display.fd >= 0);
        }
        QVERIFY(removeTestChannelFolder(a, &error));
        QVERIFY(!QFileInfo::exists(a));
        // Anything else in it is not ours to remove: the folder stays.
        QFile stray(b + "/stray");
        // A regular file in the folder makes removal fail and leaves both the file and the folder.
        // Once the file is gone, removal succeeds; the error argument may also be left out.
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        QVERIFY(!removeTestChannelFolder(b, &error));
        QVERIFY(QFileInfo::exists(stray.fileName()));
        QVERIFY(QFile::remove(stray.fileName()));
        QVERIFY(removeTestChannelFolder(b));
        QVERIFY(!QFileInfo::exists(b));
    }

    void testChannelFolderPathTooLong()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An 80-character folder name under the temporary directory makes XDG_RUNTIME_DIR long
        // enough that a channel socket path cannot fit a sockaddr_un. Creation must fail, name the
        // base folder in tooLong and leave nothing behind in it.
        const QString deep = dir.filePath(QString(80, 'd'));
        QVERIFY(QDir().mkpath(deep));
        QVERIFY(::chmod(QFile::encodeName(deep).constData(), 0700) == 0);
        const QByteArray bytes = QFile::encodeName(deep);
        ScopedEnv env("XDG_RUNTIME_DIR", &bytes);
        QString folder, error, tooLong;
        QVERIFY(!createTestChannelFolder(&folder, &error, &tooLong));
        QVERIFY2(error.contains("too long"), qPrintable(error));
        QCOMPARE(tooLong, deep);
        QCOMPARE(QDir(deep).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void staleSocketOnlyWhenNobodyListens()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The sequence is: refused while a listener is bound, accepted once it has gone, accepted
        // when nothing exists, and refused for a regular file, which stays.
        const QString path = dir.filePath("com.brenmoor.Kavo_Helperc");
        Listener other(path);
        QVERIFY(other.fd >= 0);
        QString error;
        QVERIFY(!removeStaleSocket(path, &error)); // another run is listening there
        QVERIFY(error.contains("listening"));
        QVERIFY(QFileInfo::exists(path));
        other.close(); // that run has gone; its socket entry stays behind
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(removeStaleSocket(path, &error));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(removeStaleSocket(path)); // nothing there
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!removeStaleSocket(path, &error)); // not a socket: left alone
        QVERIFY(QFileInfo::exists(path));
    }

    void commandReader()
    {
        // A command starts with a three-digit code. A 110 message is held until its payload has
        // all thirteen fields, even across three feeds.
        helper::CommandReader reader;
        // A parameters message with too few fields waits for the rest, "999" included.
        QVERIFY(reader.feed("110/tmp/x|1|2").empty());
        QVERIFY(reader.feed("|3|4|5|6|Tr").empty());
        auto c = reader.feed("ue|True|True|False|True|0");
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].code, QByteArray("110"));
        QCOMPARE(c[0].payload, QByteArray("/tmp/x|1|2|3|4|5|6|True|True|True|False|True|0"));
        // Codes without a payload do not swallow what follows them.
        c = reader.feed("130998");
        // "130998" yields two commands, 130 and then 998, because neither code takes a payload.
        // "21" is an incomplete code and is held until "0" completes 210.
        QCOMPARE(c.size(), size_t(2));
        QCOMPARE(c[1].code, QByteArray("998"));
        c = reader.feed("21");
        QVERIFY(c.empty());
        c = reader.feed("0a|b");
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].code, QByteArray("210"));
        QCOMPARE(c[0].payload, QByteArray("a|b"));
    }
};

// The protocol tests need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
