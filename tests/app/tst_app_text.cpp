// Start-up arguments, masking of the command-line password, drive kinds, computer names.
#include "core/CommandOptions.h"
#include "core/ComputerName.h"
#include "core/DriveKind.h"
#include "core/SecretMask.h"
#include "core/StartupArgs.h"

#include <QtTest>

// Each case checks one pure function from the core library against fixed text, so the cases share
// no state and can run in any order.
class TstAppText : public QObject {
    Q_OBJECT
private slots:
    void startupArgs_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("autoStart");
        // Each row gives the raw argv, the argument list expected after the leading slashes are
        // cut off, and the two flags read from it.
        QTest::newRow("none") << QStringList {} << QStringList {} << false << false;
        // The arguments are joined with blanks and cut again only where a slash follows a blank:
        // "/silent /Folder-/mnt/a b" gives "silent" and "Folder-/mnt/a b", so a value the shell
        // split keeps its blank.
        QTest::newRow("shell split value keeps its blank")
            << QStringList { "/silent", "/Folder-/mnt/a", "b" } << QStringList { "silent", "Folder-/mnt/a b" }
            << true << false;
        QTest::newRow("one argument holding everything")
            << QStringList { "/silent /Folder-/mnt/a b" } << QStringList { "silent", "Folder-/mnt/a b" }
            << true << false;
        // The silent keyword is matched whole and without regard to case, alone or with "-True";
        // "-False" turns off silence and turns on the automatic start.
        QTest::newRow("silent-true") << QStringList { "/Silent-True" } << QStringList { "Silent-True" }
                                     << true << false;
        QTest::newRow("silent-false")
            << QStringList { "/Silent-False" } << QStringList { "Silent-False" } << false << true;
        // Given both forms, each sets its own flag, so the row expects both flags true.
        QTest::newRow("both") << QStringList { "/SILENT", "/silent-false" }
                              << QStringList { "SILENT", "silent-false" } << true << true;
        // A keyword that only begins with "SILENT", or one with a value other than True or False,
        // sets neither flag.
        QTest::newRow("only a prefix") << QStringList { "/SILENTLY", "/SILENT-YES" }
                                       << QStringList { "SILENTLY", "SILENT-YES" } << false << false;
        // The empty argument adds one more blank: "/SILENT  /PACKETS-5" is cut into "SILENT " and
        // "PACKETS-5", and the trailing blank stops "SILENT " from matching the keyword.
        QTest::newRow("two blanks leave one") << QStringList { "/SILENT", "", "/PACKETS-5" }
                                              << QStringList { "SILENT ", "PACKETS-5" } << false << false;
        QTest::newRow("slash without blank stays")
            << QStringList { "/LOC-/srv/x/y" } << QStringList { "LOC-/srv/x/y" } << false << false;
        QTest::newRow("text before the first cut is dropped")
            << QStringList { "junk", "/SILENT" } << QStringList { "SILENT" } << true << false;
        QTest::newRow("a TAB stays inside its argument")
            << QStringList { "/FOLDER-/a\tb", "/NOTE-x\t/y" } << QStringList { "FOLDER-/a\tb", "NOTE-x\t/y" }
            << false << false;
        // Only a blank before a slash makes a cut, so "/SILENT" after a TAB stays part of the NOTE
        // value and sets no flag.
        QTest::newRow("a TAB before a keyword is no cut")
            << QStringList { "/NOTE-x\t/SILENT" } << QStringList { "NOTE-x\t/SILENT" } << false << false;
    }
    void startupArgs()
    {
        QFETCH(QStringList, argv);
        QFETCH(QStringList, args);
        QFETCH(bool, silent);
        QFETCH(bool, autoStart);
        const core::StartupArgs r = core::parseStartupArgs(argv);
        QCOMPARE(r.args, args);
        QCOMPARE(r.silent, silent);
        QCOMPARE(r.autoStart, autoStart);
    }

    void maskedPassword()
    {
        // The key is written in upper case and the whole value, blanks included, becomes eight
        // asterisks, so the length of the password is not shown.
        QCOMPARE(core::maskCommandArg("smtp3-pa ss"), QString("SMTP3-********"));
        QCOMPARE(core::maskCommandArg("SMTP2-user"), QString("SMTP2-user"));
        QCOMPARE(core::maskCommandLine("SMTP3-abc\nnext"), QString("SMTP3-********\nnext"));
        // A key only counts at the start of an argument: "xSMTP3-" stays as it is.
        QCOMPARE(core::maskCommandLine("no secret xSMTP3-here"), QString("no secret xSMTP3-here"));
    }

    // Whatever the reader could take for the password, or for a piece of it, is masked:
    // blanks around the key, and the pieces a password holding " /" was cut into, up to the
    // next argument with a known key.
    void passwordShapes_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QString>("masked");
        QTest::newRow("plain") << QStringList { "/SILENT", "/SMTP3-hunter2", "/PACKETS-4" }
                               << "SILENT~SMTP3-********~PACKETS-4";
        // The expected results show that blanks between the slash, the key and the hyphen, and a
        // missing hyphen, still count as the password key.
        QTest::newRow("blank before the hyphen")
            << QStringList { "/SMTP3", "-hunter2", "/NOTE-n" } << "SMTP3-********~NOTE-n";
        QTest::newRow("blank after the slash")
            << QStringList { "/", "SMTP3-hunter2", "/NOTE-n" } << "SMTP3-********~NOTE-n";
        QTest::newRow("lower case, no hyphen") << QStringList { "/smtp3hunter2" } << "SMTP3-********";
        // The cut pieces "ter2", "x" and "y" all come before the next argument with a known key,
        // so each is folded into the single masked entry.
        QTest::newRow("password holding blank-slash")
            << QStringList { "/SMTP3-hun", "/ter2", "/x /y", "/MIN-5" } << "SMTP3-********~MIN-5";
        QTest::newRow("pieces up to the end")
            << QStringList { "/SILENT", "/SMTP3-a", "/b" } << "SILENT~SMTP3-********";
        // "SMTP30-x" is masked as SMTP3 with the rest as its value, while the password key inside
        // the NOTE value is left alone.
        QTest::newRow("other keys stay") << QStringList { "/SMTP2-user", "/SMTP30-x", "/NOTE-SMTP3-y" }
                                         << "SMTP2-user~SMTP3-********~NOTE-SMTP3-y";
        // A TAB is part of the value: nothing after it in the same argument is another option.
        QTest::newRow("TAB inside the password")
            << QStringList { "/SMTP3-SECRETA\tNOTE-SECRETB", "/NOTE-n" } << "SMTP3-********~NOTE-n";
        // The TAB after the slash keeps "NOTE-ter2" from counting as a known key, so the expected
        // text shows every piece before "/MIN-5" masked away.
        QTest::newRow("TAB before a key after the password")
            << QStringList { "/SMTP3-hun", "/\tNOTE-ter2", "/ MIN-x /y", "/MIN-5" } << "SMTP3-********~MIN-5";
    }
    void passwordShapes()
    {
        QFETCH(QStringList, argv);
        QFETCH(QString, masked);
        const QStringList args = core::parseStartupArgs(argv).args;
        QCOMPARE(core::maskCommandArgs(args).join(u'~'), masked);
        // The same rule inside a text, with either separator.
        QCOMPARE(core::maskCommandLine("Args: ~" + args.join(u'~')), "Args: ~" + masked);
        // The same arguments joined with " /" make a command line that must come out matching the
        // masked list once its separators are swapped.
        const QString line = core::maskCommandLine("Pelvane /" + args.join(" /"));
        QVERIFY2(!line.contains("hun") && !line.contains("ter2") && !line.contains("x /y")
                && !line.contains("/b") && !line.contains("SMTP30-x") && !line.contains("SECRET"),
            qPrintable(line));
        QCOMPARE(line, "Pelvane /" + masked.split(u'~').join(" /"));
        // The reader marks the same arguments secret.
        const QList<bool> secret = core::secretArguments(args);
        const QList<core::CommandOption> options = core::readCommandOptions(args);
        // Both readers must return one entry per argument in the same order, so the check walks
        // the indexes together.
        for (qsizetype i = 0; i < args.size(); ++i)
            QCOMPARE(options[i].secret, secret[i]);
    }

    void driveKindByText()
    {
        // The expected kinds mark a location text with a network scheme such as smb, cifs or afp
        // as 2, whatever its case.
        QCOMPARE(core::driveKindForLocationText("smb://h/s"), 2);
        QCOMPARE(core::driveKindForLocationText("cifs:x"), 2);
        QCOMPARE(core::driveKindForLocationText("AFP://h"), 2);
        // The scheme only counts at the very start of the text, so a path that merely contains
        // "smb:" gives 0.
        QCOMPARE(core::driveKindForLocationText("/smb:/x"), 0);
        QCOMPARE(core::driveKindForLocationText("/home"), 0);
    }

    void driveKindByType_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("kind");
        // Network file system names such as nfs, cifs, sshfs, 9p and ceph give 2, in any case,
        // including types with a "fuse." prefix.
        for (const char* t : { "nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p", "ceph", "CIFS" })
            QTest::newRow(t) << QByteArray(t) << 2;
        for (const char* t :
            { "ext4", "xfs", "btrfs", "tmpfs", "overlay", "vfat", "fuseblk", "fuse.ntfs-3g" })
            QTest::newRow(t) << QByteArray(t) << 1;
        // An empty type name is not known, so it gives 0.
        QTest::newRow("no name") << QByteArray() << 0;
    }
    void driveKindByType()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, kind);
        QCOMPARE(core::driveKindForFileSystemType(type), kind);
    }

    void driveKindByMagic()
    {
        QCOMPARE(core::driveKindForFileSystemMagic(0x6969), 2);
        QCOMPARE(core::driveKindForFileSystemMagic(0xFF534D42), 2);
        QCOMPARE(core::driveKindForFileSystemMagic(0xEF53), 1);
        // A magic number that is not in the table gives 0.
        QCOMPARE(core::driveKindForFileSystemMagic(0x12345678), 0);
    }

    void asciiName()
    {
        QCOMPARE(core::toAsciiName("build-01"), QString("build-01"));
        // Letters with accents lose them, so "ë" becomes "e", while plain ASCII text is kept
        // unchanged.
        QCOMPARE(core::toAsciiName(QString::fromUtf8("Zoë's Café")), QString("Zoe's Cafe"));
        QCOMPARE(core::toAsciiName(QString::fromUtf8("東京")), QString("??"));
        // Whatever the host is called, the name the program reports must consist of ASCII
        // characters only.
        for (QChar c : core::computerName())
            QVERIFY(c.unicode() < 0x80);
    }
};

// The cases run under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstAppText)
#include "tst_app_text.moc"
