// Start-up arguments, masking of the command-line password, drive kinds, computer names.
#include "core/ComputerName.h"
#include "core/DriveKind.h"
#include "core/SecretMask.h"
#include "core/StartupArgs.h"

#include <QtTest>

class TstAppText : public QObject {
    Q_OBJECT
private slots:
    void startupArgs_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("autoStart");
        QTest::newRow("none") << QStringList {} << QStringList {} << false << false;
        QTest::newRow("shell split value keeps its blank")
            << QStringList { "/silent", "/Folder-/mnt/a", "b" } << QStringList { "silent", "Folder-/mnt/a b" }
            << true << false;
        QTest::newRow("one argument holding everything")
            << QStringList { "/silent /Folder-/mnt/a b" } << QStringList { "silent", "Folder-/mnt/a b" } << true
            << false;
        QTest::newRow("silent-true") << QStringList { "/Silent-True" } << QStringList { "Silent-True" } << true
                                     << false;
        QTest::newRow("silent-false") << QStringList { "/Silent-False" } << QStringList { "Silent-False" }
                                      << false << true;
        QTest::newRow("both") << QStringList { "/SILENT", "/silent-false" }
                              << QStringList { "SILENT", "silent-false" } << true << true;
        QTest::newRow("only a prefix") << QStringList { "/SILENTLY", "/SILENT-YES" }
                                       << QStringList { "SILENTLY", "SILENT-YES" } << false << false;
        QTest::newRow("two blanks leave one") << QStringList { "/SILENT", "", "/PACKETS-5" }
                                              << QStringList { "SILENT ", "PACKETS-5" } << false << false;
        QTest::newRow("slash without blank stays")
            << QStringList { "/LOC-/srv/x/y" } << QStringList { "LOC-/srv/x/y" } << false << false;
        QTest::newRow("text before the first cut is dropped")
            << QStringList { "junk", "/SILENT" } << QStringList { "SILENT" } << true << false;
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
        QCOMPARE(core::maskCommandArg("smtp3-pa ss"), QString("SMTP3-********"));
        QCOMPARE(core::maskCommandArg("SMTP2-user"), QString("SMTP2-user"));
        QCOMPARE(core::maskCommandLine("Pelvane /SILENT /SMTP3-se /cret /EMAIL-a@b"),
            QString("Pelvane /SILENT /SMTP3-******** /cret /EMAIL-a@b"));
        QCOMPARE(core::maskCommandLine("Args: SILENT~smtp3-x~y~PACKETS-4"),
            QString("Args: SILENT~SMTP3-********~y~PACKETS-4"));
        QCOMPARE(core::maskCommandLine("SMTP3-abc\nnext"), QString("SMTP3-********\nnext"));
        QCOMPARE(core::maskCommandLine("no secret xSMTP3-here"), QString("no secret xSMTP3-here"));
    }

    void driveKindByText()
    {
        QCOMPARE(core::driveKindForLocationText("smb://h/s"), 2);
        QCOMPARE(core::driveKindForLocationText("cifs:x"), 2);
        QCOMPARE(core::driveKindForLocationText("AFP://h"), 2);
        QCOMPARE(core::driveKindForLocationText("/smb:/x"), 0);
        QCOMPARE(core::driveKindForLocationText("/home"), 0);
    }

    void driveKindByType_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("kind");
        for (const char* t : { "nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p", "ceph", "CIFS" })
            QTest::newRow(t) << QByteArray(t) << 2;
        for (const char* t : { "ext4", "xfs", "btrfs", "tmpfs", "overlay", "vfat", "fuseblk", "fuse.ntfs-3g" })
            QTest::newRow(t) << QByteArray(t) << 1;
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
        QCOMPARE(core::driveKindForFileSystemMagic(0x12345678), 0);
    }

    void asciiName()
    {
        QCOMPARE(core::toAsciiName("build-01"), QString("build-01"));
        QCOMPARE(core::toAsciiName(QString::fromUtf8("Zoë's Café")), QString("Zoe's Cafe"));
        QCOMPARE(core::toAsciiName(QString::fromUtf8("東京")), QString("??"));
        for (QChar c : core::computerName())
            QVERIFY(c.unicode() < 0x80);
    }
};

QTEST_GUILESS_MAIN(TstAppText)
#include "tst_app_text.moc"
