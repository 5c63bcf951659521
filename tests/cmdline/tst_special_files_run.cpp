// The real Pelvane program run silently while one of the files it reads or writes is a pipe, a
// device or a link to one: each run ends by itself, under an address-space limit of 3 GB, and the
// special file is left as it was. A correct run ends in well under a second; the limit below only
// keeps a hanging program from holding the suite.
#include "ProgramRun.h"

#include <QTcpServer>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kRunLimitMs = 10000;
const rlim_t kAddressSpace = rlim_t(3) << 30;
#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer reserves terabytes of address space as it starts: an address-space limit stops it
// before main(). Its own limits stand in: allocations fail as they would at the limit, and a run whose
// memory grows past 3 GB is stopped.
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// What stands at path without following a link: 'p' a pipe, 'l' a link, 'f' a file, '-' nothing.
char kindAt(const QString& path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return '-';
    return S_ISFIFO(st.st_mode) ? 'p' : S_ISLNK(st.st_mode) ? 'l' : S_ISREG(st.st_mode) ? 'f' : '?';
}

// A TCP port on loopback that nothing listens on: bound, then closed.
quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 9;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TstSpecialFilesRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    int m_runs = 0;

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void specialFilesEndTheRun_data()
    {
        QTest::addColumn<QString>("file"); // relative to the run's home
        QTest::addColumn<QString>("special"); // "fifo", "link to fifo" or a device to link to
        QTest::addColumn<QByteArray>("configLine"); // a line for a regular file it names, if any
        QTest::addColumn<QByteArray>("reported"); // what the debug log says of it, if anything

        const QString settings = "data/Brenmoor/Pelvane/Kavox_Settings.ini";
        const QString debug = "data/Brenmoor/Pelvane/Kavox_Debug.txt";
        const QString update = "config/Brenmoor/Pelvane/Kavox_Update.ini";
        const QString email = "config/Brenmoor/Pelvane/Kavox_Email.ini";
        const QString phrase = "config/Brenmoor/Pelvane/Kavox_PassPhrase.ini";
        const QString log = "logs/Kavox_Log.csv";
        // The debug log's line for a file beside the settings that could not be read.
        auto unreadable = [](const QByteArray& what) {
            return what
                + " could not be read: The file is not a regular file but a pipe, a device or a socket.";
        };
        QTest::newRow("settings: /dev/zero") << settings << "/dev/zero" << QByteArray() << QByteArray();
        QTest::newRow("settings: a pipe") << settings << "fifo" << QByteArray() << QByteArray();
        QTest::newRow("debug log: a pipe") << debug << "fifo" << QByteArray() << QByteArray();
        QTest::newRow("debug log: /dev/full") << debug << "/dev/full" << QByteArray() << QByteArray();
        QTest::newRow("update config: /dev/zero")
            << update << "/dev/zero" << QByteArray() << unreadable("The update settings file");
        QTest::newRow("update config: a pipe")
            << update << "link to fifo" << QByteArray() << unreadable("The update settings file");
        QTest::newRow("update CA file: /dev/zero") << "ca-update.pem"
                                                   << "/dev/zero" << QByteArray("update") << QByteArray();
        QTest::newRow("e-mail config: /dev/zero")
            << email << "/dev/zero" << QByteArray() << unreadable("The e-mail settings file");
        QTest::newRow("e-mail config: a pipe")
            << email << "fifo" << QByteArray() << unreadable("The e-mail settings file");
        QTest::newRow("e-mail CA file: /dev/zero") << "ca-email.pem"
                                                   << "/dev/zero" << QByteArray("email") << QByteArray();
        QTest::newRow("e-mail CA file: a pipe") << "ca-email.pem"
                                                << "fifo" << QByteArray("email") << QByteArray();
        QTest::newRow("pass phrase: /dev/zero")
            << phrase << "/dev/zero" << QByteArray() << unreadable("The pass phrase file");
        QTest::newRow("pass phrase: a pipe")
            << phrase << "fifo" << QByteArray() << unreadable("The pass phrase file");
        QTest::newRow("results log: /dev/zero") << log << "/dev/zero" << QByteArray() << QByteArray();
        QTest::newRow("results log: a pipe") << log << "fifo" << QByteArray() << QByteArray();
        QTest::newRow("results log: /dev/full") << log << "/dev/full" << QByteArray() << QByteArray();
    }
    void specialFilesEndTheRun()
    {
        QFETCH(QString, file);
        QFETCH(QString, special);
        QFETCH(QByteArray, configLine);
        QFETCH(QByteArray, reported);
        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        const QProcessEnvironment env = programrun::freshHome(home, { "target", "logs" });
        const QString pelvane = home + "/data/Brenmoor/Pelvane";
        const QString config = home + "/config/Brenmoor/Pelvane";
        const quint16 nowhere = closedPort();

        // Settings that reach every file: logging on, an update check due, an e-mail after each
        // test to a port on loopback where nothing listens, a stored password.
        writeFile(pelvane + "/Kavox_Settings.ini",
            "[General Settings]\nLog=True\nLogFolder=" + home.toUtf8()
                + "/logs\nCheckForUpdate=True\nLastCheckedForUpdate=2000-01-01\nDeleteFile=True\n"
                  "[Email Settings]\nEmailEnable=True\nEmailWhen=1\nEmailSMTPServer=127.0.0.1\nEmailPort="
                + QByteArray::number(nowhere)
                + "\nEmailUserName=u\nEmailPassword=0102\nEmailFrom=a@127.0.0.1\nEmailTo=b@127.0.0.1\n");
        writeFile(config + "/Kavox_Update.ini", "Host=127.0.0.1:" + QByteArray::number(nowhere) + "\n");
        if (configLine == "update")
            writeFile(config + "/Kavox_Update.ini",
                "Host=127.0.0.1:" + QByteArray::number(nowhere) + "\nCAFile=" + home.toUtf8() + '/'
                    + file.toUtf8() + "\n");
        if (configLine == "email")
            writeFile(config + "/Kavox_Email.ini", "CAFile=" + home.toUtf8() + '/' + file.toUtf8() + "\n");

        const QString path = home + '/' + file;
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        const QString fifo = home + "/a-pipe";
        if (special == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (special == "link to fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
            QVERIFY(QFile::link(fifo, path));
        } else
            QVERIFY(QFile::link(special, path));
        const char kindBefore = kindAt(path);

        QProcess p;
        if (kUnderAddressSanitizer) {
            QProcessEnvironment limited = env;
            const QString options = limited.value(QStringLiteral("ASAN_OPTIONS"));
            limited.insert(QStringLiteral("ASAN_OPTIONS"),
                options + (options.isEmpty() ? "" : ":")
                    + QStringLiteral(
                        "allocator_may_return_null=1:max_allocation_size_mb=3072:hard_rss_limit_mb=3072"));
            p.setProcessEnvironment(limited);
        } else {
            p.setProcessEnvironment(env);
            // The limit is set in the child before it runs the program: an endless read would fail
            // at 3 GB instead of taking the machine's memory.
            p.setChildProcessModifier([] {
                const struct rlimit limit {
                    kAddressSpace, kAddressSpace
                };
                ::setrlimit(RLIMIT_AS, &limit);
            });
        }
        p.start(QStringLiteral(PELVANE_BINARY),
            { "/SILENT", "/FOLDER-" + home + "/target", "/PACKETS-2", "/NOTE-special" });
        QVERIFY(p.waitForStarted(10000));
        const bool ended = p.waitForFinished(kRunLimitMs);
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        const QByteArray errors = p.readAllStandardError();
        QVERIFY2(ended, "the silent run did not end by itself");
        QVERIFY2(p.exitStatus() == QProcess::NormalExit, errors.constData());
        // 0, or 1 when the run could not log its row; never an abort.
        QVERIFY2(p.exitCode() == 0 || p.exitCode() == 1, errors.constData());
        QVERIFY2(!errors.contains("bad_alloc") && !errors.contains("terminate"), errors.constData());
        QCOMPARE(kindAt(path), kindBefore); // the special file is neither replaced nor removed
        QVERIFY(QDir(home + "/target").entryList(QDir::Files).isEmpty());
        if (!reported.isEmpty()) { // the debug log may be the pipe itself: read only when it is not
            const QByteArray debug = programrun::readFile(pelvane + "/Kavox_Debug.txt");
            QVERIFY2(debug.contains(reported), debug.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TstSpecialFilesRun)
#include "tst_special_files_run.moc"
