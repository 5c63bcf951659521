// The command-line reader: the start-up cut of the command line, then key, value and the value's
// reading for each argument.
#include "core/CommandOptions.h"
#include "core/StartupArgs.h"

#include <QtTest>

using core::OptionKey;

// Registers OptionKey with Qt's meta-type system, so it can be a QTest column and be read back
// with QFETCH.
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
        // The key is the text before the first hyphen, upper-cased, and the value is everything
        // after that hyphen.
        QTest::newRow("plain") << "MIN-5"
                               << "MIN"
                               << "5" << OptionKey::Min;
        // A value reading true or false in any letter case comes back upper-cased.
        QTest::newRow("lower-case key") << "testr-false"
                                        << "TESTR"
                                        << "FALSE" << OptionKey::TestR;
        QTest::newRow("mixed-case truth") << "TESTW-tRuE"
                                          << "TESTW"
                                          << "TRUE" << OptionKey::TestW;
        // Only the first hyphen splits, so later hyphens stay in the value and its letters keep
        // their case.
        QTest::newRow("value keeps hyphens") << "MAC-02-00-00-00-00-a1"
                                             << "MAC"
                                             << "02-00-00-00-00-a1" << OptionKey::Mac;
        QTest::newRow("path with hyphen") << "FOLDER-/srv/a-b/c d"
                                          << "FOLDER"
                                          << "/srv/a-b/c d" << OptionKey::Folder;
        // With no hyphen, or nothing after it, the text before it is the key and the value is
        // empty.
        QTest::newRow("no hyphen") << "NOTE"
                                   << "NOTE"
                                   << "" << OptionKey::Note;
        QTest::newRow("hyphen last") << "NOTE-"
                                     << "NOTE"
                                     << "" << OptionKey::Note;
        // Upper-casing applies only to a value that is exactly true or false, not to one that
        // merely begins with it.
        QTest::newRow("note beginning with true keeps case") << "NOTE-true story"
                                                             << "NOTE"
                                                             << "true story" << OptionKey::Note;
        // Blanks are not trimmed, so a key with a trailing blank matches no option.
        QTest::newRow("blank before hyphen") << "MIN -5"
                                             << "MIN "
                                             << "5" << OptionKey::Unknown;
        QTest::newRow("leading hyphen") << "-5"
                                        << ""
                                        << "5" << OptionKey::Unknown;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << OptionKey::Unknown;
        // SILENT and UDPPORT are split into key and value like any argument but get no id.
        QTest::newRow("silent is no option") << "SILENT-TRUE"
                                             << "SILENT"
                                             << "TRUE" << OptionKey::Unknown;
        QTest::newRow("udp port is no option") << "UDPPORT-4457"
                                               << "UDPPORT"
                                               << "4457" << OptionKey::Unknown;
        QTest::newRow("later key") << "calcas-2"
                                   << "CALCAS"
                                   << "2" << OptionKey::CalcAs;
        // The value is kept verbatim, including the = sign and letter case.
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
        // truth is set exactly when the value, after the case rule, is TRUE.
        QCOMPARE(o.truth, value == QLatin1String("TRUE"));
    }

    void ranges_data()
    {
        // Each row gives the expected accepted flag and the stored position. Options that keep no
        // position, such as PACKETS and SECONDS, expect 0 throughout.
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("position");
        // MIN keeps the whole part of its number and accepts 0 to 63. For example, 63.9 reads 63
        // and -0.5 truncates to 0 and passes, while 64 and -1 fail.
        QTest::newRow("min 63.9") << "MIN-63.9" << true << 63;
        QTest::newRow("min 64") << "MIN-64" << false << 0;
        QTest::newRow("min -1") << "MIN--1" << false << 0;
        QTest::newRow("min -0.5") << "MIN--0.5" << true << 0;
        // An empty or non-numeric value reads as 0 and is accepted where 0 is in range.
        QTest::newRow("min empty") << "MIN-" << true << 0;
        QTest::newRow("max 30") << "MAX-30" << true << 30;
        QTest::newRow("max words") << "MAX-big" << true << 0;
        // PACKETS rejects 0 and 1001 and accepts 1000. SECONDS accepts 3599 and rejects 3600 and a
        // missing value.
        QTest::newRow("packets 1000") << "PACKETS-1000" << true << 0;
        QTest::newRow("packets 1001") << "PACKETS-1001" << false << 0;
        QTest::newRow("packets 0") << "PACKETS-0" << false << 0;
        QTest::newRow("packets 0.5") << "PACKETS-0.5" << true << 0;
        QTest::newRow("packets 1000.5") << "PACKETS-1000.5" << true << 0;
        QTest::newRow("seconds 3599") << "SECONDS-3599" << true << 0;
        QTest::newRow("seconds 3600") << "SECONDS-3600" << false << 0;
        QTest::newRow("seconds none") << "SECONDS" << false << 0;
        // TCPPORT takes any text without a range check.
        QTest::newRow("port takes any text") << "TCPPORT-abc" << true << 0;
        // CALCAS accepts 0 to 5 after truncation, so 2.9 reads 2, while 6 and -1 fail.
        QTest::newRow("calcas 5") << "CALCAS-5" << true << 5;
        QTest::newRow("calcas 2.9") << "CALCAS-2.9" << true << 2;
        QTest::newRow("calcas word reads 0") << "CALCAS-Mbps" << true << 0;
        QTest::newRow("calcas 6") << "CALCAS-6" << false << 0;
        QTest::newRow("calcas -1") << "CALCAS--1" << false << 0;
        // THPUT takes AVG, MAX or MIN in any case as positions 0, 1 and 2, as do the digits 1 and
        // 2; 3 is out of range.
        QTest::newRow("thput avg") << "THPUT-AVG" << true << 0;
        QTest::newRow("thput max lower case") << "thput-max" << true << 1;
        QTest::newRow("thput Min") << "THPUT-Min" << true << 2;
        QTest::newRow("thput 1") << "THPUT-1" << true << 1;
        QTest::newRow("thput 2") << "THPUT-2" << true << 2;
        QTest::newRow("thput 3") << "THPUT-3" << false << 0;
        QTest::newRow("thput other word") << "THPUT-MEDIAN" << true << 0; // reads 0, as the number rule says
        // LOG accepts ALL or TRUE in any case, but not other words such as yes.
        QTest::newRow("log all") << "LOG-all" << true << 0;
        QTest::newRow("log true") << "LOG-true" << true << 0;
        QTest::newRow("log yes") << "LOG-yes" << false << 0;
        // CHUNK accepts 1 to 8 after truncation, so 7.9 reads 7 and 0.5, truncating to 0, fails.
        QTest::newRow("chunk 8") << "CHUNK-8" << true << 8;
        QTest::newRow("chunk 7.9") << "CHUNK-7.9" << true << 7;
        QTest::newRow("chunk 9") << "CHUNK-9" << false << 0;
        QTest::newRow("chunk 0") << "CHUNK-0" << false << 0;
        QTest::newRow("chunk 0.5") << "CHUNK-0.5" << false << 0;
        // PACKETCREATE accepts -1 and 0 and rejects 2 and -2.
        QTest::newRow("packetcreate 0") << "PACKETCREATE-0" << true << 0;
        QTest::newRow("packetcreate -1") << "PACKETCREATE--1" << true << -1;
        QTest::newRow("packetcreate 2") << "PACKETCREATE-2" << false << 0;
        QTest::newRow("packetcreate -2") << "PACKETCREATE--2" << false << 0;
        // EMAIL accepts 0 to 56 with 12.7 reading 12; a word such as True reads 0 and passes.
        QTest::newRow("email 0") << "EMAIL-0" << true << 0;
        QTest::newRow("email true reads 0") << "EMAIL-True" << true << 0;
        QTest::newRow("email 56") << "EMAIL-56" << true << 56;
        QTest::newRow("email 12.7") << "EMAIL-12.7" << true << 12;
        QTest::newRow("email 57") << "EMAIL-57" << false << 0;
        QTest::newRow("email -1") << "EMAIL--1" << false << 0;
        QTest::newRow("email 0.5") << "EMAIL-0.5" << false << 0;
        QTest::newRow("email 56.5") << "EMAIL-56.5" << false << 56;
        // SMTP6 accepts 0 to 4, with a word reading 0.
        QTest::newRow("smtp6 4") << "SMTP6-4" << true << 4;
        QTest::newRow("smtp6 word") << "SMTP6-tls" << true << 0;
        QTest::newRow("smtp6 5") << "SMTP6-5" << false << 0;
    }
    void ranges()
    {
        QFETCH(QString, argument);
        QFETCH(bool, accepted);
        QFETCH(int, position);
        const core::CommandOption o = core::readCommandOption(argument);
        // Every row must name a known option, so a misspelled key in a row fails here instead of
        // quietly passing.
        QVERIFY(o.id != OptionKey::Unknown);
        QCOMPARE(o.accepted, accepted);
        QCOMPARE(o.position, position);
    }

    void repetition_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("quantityTaken");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("delayTaken");
        QTest::addColumn<int>("delay");
        // MULT holds a quantity and a delay split by a hyphen, each checked on its own: quantity 0
        // to 121, delay 1 to 142.
        QTest::newRow("quantity only") << "MULT-5" << true << 5 << false << 0;
        QTest::newRow("off with delay") << "MULT-0-30" << true << 0 << true << 30;
        QTest::newRow("until stopped, a day") << "MULT-121-142" << true << 121 << true << 142;
        // A rejected part leaves its number at 0 while the other part is still taken.
        QTest::newRow("quantity too high") << "MULT-122-10" << false << 0 << true << 10;
        QTest::newRow("delay too high") << "MULT-3-143" << true << 3 << false << 0;
        // A delay of 0 is out of range, unlike a quantity of 0.
        QTest::newRow("delay 0") << "MULT-3-0" << true << 3 << false << 0;
        // Parts after the second are ignored.
        QTest::newRow("third part ignored") << "MULT-2-5-9" << true << 2 << true << 5;
    }
    void repetition()
    {
        QFETCH(QString, argument);
        QFETCH(bool, quantityTaken);
        QFETCH(int, quantity);
        QFETCH(bool, delayTaken);
        QFETCH(int, delay);
        const core::CommandOption o = core::readCommandOption(argument);
        QCOMPARE(o.id, OptionKey::Mult);
        QCOMPARE(o.quantityAccepted, quantityTaken);
        QCOMPARE(o.quantity, quantity);
        QCOMPARE(o.delayAccepted, delayTaken);
        QCOMPARE(o.delay, delay);
    }

    void fromTheCommandLine()
    {
        // The start-up cut and the reader together, as a scheduled job would call the program.
        const core::StartupArgs cut = core::parseStartupArgs(
            { "/SILENT-TRUE", "/FOLDER-/data/a", "b", "/NOTE-lab 3 test", "/PACKETS-3", "/smtp3-x/y" });
        // SILENT sets the flag and yet stays in args. That is why five options come back: SILENT,
        // FOLDER, NOTE, PACKETS and smtp3.
        QVERIFY(cut.silent);
        const QList<core::CommandOption> options = core::readCommandOptions(cut.args);
        QCOMPARE(options.size(), 5);
        // An entry without a leading slash is joined to the previous one with a blank, rebuilding
        // the path the shell split.
        QCOMPARE(options[1].value, QString("/data/a b"));
        QCOMPARE(options[2].value, QString("lab 3 test"));
        QCOMPARE(options[3].id, OptionKey::Packets);
        // A slash inside a value starts no new option, and the lower-case key still reads as
        // Smtp3.
        QCOMPARE(options[4].id, OptionKey::Smtp3);
        // An SMTP option does not count as test setup.
        QVERIFY(!options[4].isTestSetup());
    }
};

QTEST_GUILESS_MAIN(TstCommandOptions)
#include "tst_command_options.moc"
