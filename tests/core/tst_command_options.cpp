// The command-line reader: the start-up cut of the command line, then key, value and the value's
// reading for each argument.
#include "core/CommandOptions.h"
#include "core/StartupArgs.h"

#include <QtTest>

using core::OptionKey;

Q_DECLARE_METATYPE(core::OptionKey)

class TstCommandOptions : public QObject {
    Q_OBJECT
private slots:
    void keyAndValue_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<OptionKey>("id");
        QTest::newRow("plain") << "MIN-5"
                               << "MIN"
                               << "5" << OptionKey::Min;
        QTest::newRow("lower-case key") << "testr-false"
                                        << "TESTR"
                                        << "FALSE" << OptionKey::TestR;
        QTest::newRow("mixed-case truth") << "TESTW-tRuE"
                                          << "TESTW"
                                          << "TRUE" << OptionKey::TestW;
        QTest::newRow("value keeps hyphens") << "MAC-02-00-00-00-00-a1"
                                             << "MAC"
                                             << "02-00-00-00-00-a1" << OptionKey::Mac;
        QTest::newRow("path with hyphen") << "FOLDER-/srv/a-b/c d"
                                          << "FOLDER"
                                          << "/srv/a-b/c d" << OptionKey::Folder;
        QTest::newRow("no hyphen") << "NOTE"
                                   << "NOTE"
                                   << "" << OptionKey::Note;
        QTest::newRow("hyphen last") << "NOTE-"
                                     << "NOTE"
                                     << "" << OptionKey::Note;
        QTest::newRow("note beginning with true keeps case") << "NOTE-true story"
                                                             << "NOTE"
                                                             << "true story" << OptionKey::Note;
        QTest::newRow("blank before hyphen") << "MIN -5"
                                             << "MIN "
                                             << "5" << OptionKey::Unknown;
        QTest::newRow("leading hyphen") << "-5"
                                        << ""
                                        << "5" << OptionKey::Unknown;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << OptionKey::Unknown;
        QTest::newRow("silent is no option") << "SILENT-TRUE"
                                             << "SILENT"
                                             << "TRUE" << OptionKey::Unknown;
        QTest::newRow("udp port is no option") << "UDPPORT-4457"
                                               << "UDPPORT"
                                               << "4457" << OptionKey::Unknown;
        QTest::newRow("later key") << "calcas-2"
                                   << "CALCAS"
                                   << "2" << OptionKey::CalcAs;
        QTest::newRow("password") << "SMTP3-aGk="
                                  << "SMTP3"
                                  << "aGk=" << OptionKey::Smtp3;
    }
    void keyAndValue()
    {
        QFETCH(QString, argument);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(OptionKey, id);
        const core::CommandOption o = core::readCommandOption(argument);
        QCOMPARE(o.key, key);
        QCOMPARE(o.value, value);
        QCOMPARE(o.id, id);
        QCOMPARE(o.truth, value == QLatin1String("TRUE"));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("position");
        QTest::newRow("min 63.9") << "MIN-63.9" << true << 63;
        QTest::newRow("min 64") << "MIN-64" << false << 0;
        QTest::newRow("min -1") << "MIN--1" << false << 0;
        QTest::newRow("min -0.5") << "MIN--0.5" << true << 0;
        QTest::newRow("min empty") << "MIN-" << true << 0;
        QTest::newRow("max 30") << "MAX-30" << true << 30;
        QTest::newRow("max words") << "MAX-big" << true << 0;
        QTest::newRow("packets 1000") << "PACKETS-1000" << true << 0;
        QTest::newRow("packets 1001") << "PACKETS-1001" << false << 0;
        QTest::newRow("packets 0") << "PACKETS-0" << false << 0;
        QTest::newRow("packets 0.5") << "PACKETS-0.5" << true << 0;
        QTest::newRow("packets 1000.5") << "PACKETS-1000.5" << true << 0;
        QTest::newRow("seconds 3599") << "SECONDS-3599" << true << 0;
        QTest::newRow("seconds 3600") << "SECONDS-3600" << false << 0;
        QTest::newRow("seconds none") << "SECONDS" << false << 0;
        QTest::newRow("port takes any text") << "TCPPORT-abc" << true << 0;
    }
    void ranges()
    {
        QFETCH(QString, argument);
        QFETCH(bool, accepted);
        QFETCH(int, position);
        const core::CommandOption o = core::readCommandOption(argument);
        QVERIFY(o.isTestSetup());
        QCOMPARE(o.accepted, accepted);
        QCOMPARE(o.position, position);
    }

    void fromTheCommandLine()
    {
        // The start-up cut and the reader together, as a scheduled job would call the program.
        const core::StartupArgs cut = core::parseStartupArgs(
            { "/SILENT-TRUE", "/FOLDER-/data/a", "b", "/NOTE-lab 3 test", "/PACKETS-3", "/smtp3-x/y" });
        QVERIFY(cut.silent);
        const QList<core::CommandOption> options = core::readCommandOptions(cut.args);
        QCOMPARE(options.size(), 5);
        QCOMPARE(options[1].value, QString("/data/a b"));
        QCOMPARE(options[2].value, QString("lab 3 test"));
        QCOMPARE(options[3].id, OptionKey::Packets);
        QCOMPARE(options[4].id, OptionKey::Smtp3);
        QVERIFY(!options[4].isTestSetup());
    }
};

QTEST_GUILESS_MAIN(TstCommandOptions)
#include "tst_command_options.moc"
