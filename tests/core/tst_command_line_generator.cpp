// The command line written for the current settings: tokens, their order and conditions, and the
// quoting that keeps a pasted line from running anything but the program.
#include "core/CommandLineGenerator.h"
#include "core/StartupArgs.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A typical set of settings: a folder test of /Volumes/Share, defaults elsewhere.
core::CommandLineSettings folderExample()
{
    // Only these fields are set; every other field keeps the struct's defaults, and the expected
    // line in folderTestTokensInOrder shows the tokens those defaults produce.
    core::CommandLineSettings s;
    s.mac = "02:00:00:00:00:B2";
    s.location = "/Volumes/Share";
    s.packets = "10";
    s.seconds = "2";
    s.logFolder = "/home/u/logs";
    return s;
}

// The arguments a POSIX shell makes of "program" + line, joined and cut as the program's start does.
QStringList throughShell(const QString& line, const QString& workFolder)
{
    // The generated line goes through a real /bin/sh, so its quoting is judged by a shell rather
    // than by string comparison.
    QProcess sh;
    sh.setWorkingDirectory(workFolder);
    // printf repeats its format for each argument, so every word the shell forms is printed with a
    // NUL after it. Because the line starts with a blank, its first token stays apart from the
    // first printed word. Anything the quoting failed to protect would be run or expanded by this
    // shell inside workFolder.
    sh.start("/bin/sh", { "-c", "printf '%s\\0' placeholder" + line });
    // A shell that runs past ten seconds or exits non-zero yields a single marker entry, so the
    // callers' contains checks fail.
    if (!sh.waitForFinished(10000) || sh.exitCode() != 0)
        return { "shell failed" };
    // Splitting on NUL leaves one empty string after the last terminator, which is removed next.
    QStringList args = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
    args.removeLast(); // after the last NUL
    args.removeFirst(); // the program's place
    // parseStartupArgs performs the program's own start-up cut. As shellGivesTheValuesBack checks,
    // it hands back each option without its leading slash, e.g. NOTE-value.
    return core::parseStartupArgs(args).args;
}

} // namespace

class TstCommandLineGenerator : public QObject {
    Q_OBJECT
private slots:
    // Pins the exact text and order for the folder settings. The line starts with a blank and
    // every token is " /KEY-value". Both positions are non-zero, so no SECONDS token appears even
    // though seconds is set.
    void folderTestTokensInOrder()
    {
        QCOMPARE(core::generateCommandLine(folderExample()),
            QString(
                " /MAC-02:00:00:00:00:B2 /FOLDER-/Volumes/Share /TESTR-True /MIN-28 /MAX-28 /PACKETS-10 "
                "/NOTE- /CALCAS-1 /THPUT-AVG /LOG-True /LOGLOC-/home/u/logs /MULT-0-69 /BIN-False /DEL-True "
                "/SHOWDETAILS-False /SHOWCHART-True /CHUNK-7 /PACKETCREATE-1 /EMAIL-0"));
    }

    void variants_data()
    {
        // Each row picks a variant of folderExample, a text the line must contain and one it must
        // not. Rows whose absent text is zzz effectively check only the first.
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("contains");
        QTest::addColumn<QString>("absent");
        // A server test writes the port and SERVER with the location, and writes no FOLDER token.
        QTest::newRow("server over tcp")
            << 0 << " /MAC-02:00:00:00:00:B2 /TCPPORT-4456 /SERVER-127.0.0.1 /TESTW-False /TESTR-True"
            << "FOLDER";
        QTest::newRow("server over udp") << 1 << " /UDPPORT-4457 /SERVER-127.0.0.1 /TESTW-False"
                                         << "TCPPORT";
        // With both positions 0 the test is timed, so SECONDS follows PACKETS.
        QTest::newRow("time-based") << 2 << " /MIN-0 /MAX-0 /PACKETS-10 /SECONDS-5 /NOTE-"
                                    << "zzz";
        QTest::newRow("sized test has no seconds") << 3 << " /PACKETS-10 /NOTE-"
                                                   << "SECONDS";
        // Logging off writes LOG-FALSE in capitals and drops LOGLOC, so MULT follows directly.
        QTest::newRow("logging off") << 4 << " /LOG-FALSE /MULT-"
                                     << "LOGLOC";
        QTest::newRow("all three") << 5 << " /LOG-ALL /LOGLOC-/home/u/logs"
                                   << "zzz";
        QTest::newRow("maximum, minimum") << 6 << " /THPUT-MAX"
                                          << "AVG";
        QTest::newRow("minimum") << 7 << " /THPUT-MIN"
                                 << "AVG";
        // Mail enabled with neither always nor below still writes EMAIL-0 and no SMTP token.
        QTest::newRow("manual mail") << 8 << " /EMAIL-0"
                                     << "SMTP";
        // The SMTP tokens come in the order 1, 2, 4, 5, 8, 6, 7, and SMTP3 is never written.
        QTest::newRow("always") << 9
                                << " /EMAIL-56 /SMTP1-mail.example.org /SMTP2-me /SMTP4-me@example.org "
                                   "/SMTP5-a@example.org,b@example.org /SMTP8-Results /SMTP6-4 /SMTP7-587"
                                << "SMTP3";
        // Below mode writes emailBelowPosition as the EMAIL value.
        QTest::newRow("below 12") << 10 << " /EMAIL-12 /SMTP1-"
                                  << "SMTP3";
        // startModes 2 and 1 add a SILENT token ahead of MAC; the default settings write none.
        QTest::newRow("silent start") << 11 << " /SILENT-True /MAC-"
                                      << "zzz";
        QTest::newRow("start with window") << 12 << " /SILENT-False /MAC-"
                                           << "zzz";
        QTest::newRow("repetition and flags") << 13
                                              << " /MULT-121-142 /BIN-True /DEL-False /SHOWDETAILS-True "
                                                 "/SHOWCHART-False /CHUNK-8 /PACKETCREATE-0"
                                              << "zzz";
    }
    void variants()
    {
        QFETCH(int, variant);
        QFETCH(QString, contains);
        QFETCH(QString, absent);
        core::CommandLineSettings s = folderExample();
        if (variant <= 1) {
            s.serverTest = true;
            s.tcp = variant == 0;
            s.tcpPort = "4456";
            s.udpPort = "4457";
            s.location = "127.0.0.1";
            s.testWrite = false;
        }
        if (variant == 2) {
            s.minPosition = s.maxPosition = 0;
            s.seconds = "5";
        }
        if (variant == 3)
            s.minPosition = 0; // the maximum above 0: sized packets
        if (variant == 4)
            s.logResults = false;
        if (variant == 5)
            s.logAllThree = true;
        if (variant == 6 || variant == 7)
            s.statistic = variant == 6 ? 1 : 2;
        // Variants 8 to 10 fill every SMTP field, so an SMTP token absent from the line was left
        // out by the generator, not by this setup.
        if (variant >= 8 && variant <= 10) {
            s.emailEnabled = true;
            s.emailAlways = variant == 9;
            s.emailBelow = variant == 10;
            s.emailBelowPosition = 12;
            s.smtpServer = "mail.example.org";
            s.smtpUser = "me";
            s.smtpFrom = "me@example.org";
            s.smtpTo = "a@example.org,b@example.org";
            s.smtpSubject = "Results";
            s.smtpEncryption = 4;
            s.smtpPort = "587";
        }
        if (variant == 11 || variant == 12)
            s.startMode = variant == 11 ? 2 : 1;
        if (variant == 13) {
            s.testsQty = 121;
            s.testsDelay = 142;
            s.binary = true;
            s.deleteFile = false;
            s.printDetails = true;
            s.printChart = false;
            s.chunkPosition = 8;
            s.packetCreation = 0;
        }
        const QString line = core::generateCommandLine(s);
        QVERIFY2(line.contains(contains), qPrintable(line));
        QVERIFY2(!line.contains(absent), qPrintable(line));
        // Whatever the variant, the line must start with a blank and a slash, so it can follow the
        // program's path directly.
        QVERIFY(line.startsWith(" /"));
    }

    void tokenQuoting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("token");
        // A value made only of letters, digits and / - _ . goes out bare.
        QTest::newRow("plain path") << "/srv/a-b/c_d.1"
                                    << " /NOTE-/srv/a-b/c_d.1";
        QTest::newRow("empty") << ""
                               << " /NOTE-";
        // Any other character makes the whole value single-quoted, while the key stays outside the
        // quotes.
        QTest::newRow("commands") << "a;b $(touch x)"
                                  << " /NOTE-'a;b $(touch x)'";
        // A single quote inside closes the quoted part, adds a backslash-escaped quote and opens a
        // new quoted part.
        QTest::newRow("quote inside") << "it's"
                                      << " /NOTE-'it'\\''s'";
        QTest::newRow("blank") << "lab 3"
                               << " /NOTE-'lab 3'";
    }
    void tokenQuoting()
    {
        QFETCH(QString, value);
        QFETCH(QString, token);
        QCOMPARE(core::commandLineToken("NOTE", value), token);
    }

    // Pasted behind the program's path, the shell hands every value back unchanged and runs nothing.
    void shellGivesTheValuesBack_data()
    {
        QTest::addColumn<QString>("value");
        // Left unquoted, each value would run a command (touch x), be expanded ($HOME, ~/x, *),
        // split at blanks, or put a quote, backslash, line break or non-ASCII text through the
        // shell.
        for (const char* v : { "a;b $(touch x)", "`touch x`", "x && touch x", "it's \"quoted\"",
                 "two  blanks", "*", "~/x", "a|touch x", "back\\slash", "$HOME", "line\nbreak", "ünï cödé" })
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void shellGivesTheValuesBack()
    {
        QFETCH(QString, value);
        // A fresh empty folder is the shell's working folder, so any touch x that ran would leave
        // a file there.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        core::CommandLineSettings s = folderExample();
        s.note = value;
        // The same value in the folder path checks the quoting of a second token whose value
        // starts with a fixed prefix.
        s.location = "/data/" + value;
        const QStringList args = throughShell(core::generateCommandLine(s), work.path());
        QVERIFY(args.contains("NOTE-" + value));
        QVERIFY(args.contains("FOLDER-/data/" + value));
        // EMAIL-0 is the last token, so finding it shows the values neither swallowed nor cut off
        // the rest of the line.
        QVERIFY(args.contains("EMAIL-0"));
        // The folder must still be empty, hidden entries included, which shows no command in a
        // value ran.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TstCommandLineGenerator)
#include "tst_command_line_generator.moc"
