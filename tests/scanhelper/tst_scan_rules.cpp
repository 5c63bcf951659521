// The scan helper's command line, neighbour-table reading, MAC form, names and output lines.
#include "scanhelper/ScanRules.h"

#include <QTest>

using namespace scanhelper;

namespace {
// Returns views into `store`, which owns the converted strings, so `store` must outlive the
// returned vector; calling this again clears `store` and leaves any earlier views dangling.
std::vector<std::string_view> argv(const QStringList& args, std::vector<std::string>& store)
{
    store.clear();
    for (const QString& a : args)
        store.push_back(a.toStdString());
    // The views are made only after every string is in `store`; taking them during the loop would
    // let a later push_back reallocate and move the strings out from under them.
    return { store.begin(), store.end() };
}
} // namespace

// Each data function fills one row per case, and its paired slot runs once per row with the
// columns fetched by name.
class TstScanRules : public QObject {
    Q_OBJECT
private slots:
    // Rows show the address range the parser accepts: host plus count may reach 256 but not pass
    // it, so 254 with count 2 probes only .254 and .255 is never probed.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("probed"); // addresses joined by " "; "-" for a refused line
        QTest::addColumn<bool>("emptyNameRule");
        // The extra "False" and "1000" fields are accepted here; the wait field is read separately
        // by initialWaitMs.
        QTest::newRow("scan's own") << QStringList { "192.168.1.3", "2", "False", "1000" }
                                    << "192.168.1.3 192.168.1.4" << false;
        QTest::newRow("254 and 255") << QStringList { "192.168.1.254", "2", "False", "1000" }
                                     << "192.168.1.254" << false;
        // This row expects an empty string rather than "-": the line is accepted but yields no
        // address, since 255 + 1 reaches 256 with nothing before it.
        QTest::newRow("255 alone") << QStringList { "192.168.1.255", "1" } << "" << false;
        // 255 + 2 = 257 goes past 256, so the line is refused; the next row refuses 100 + 200 =
        // 300 the same way.
        QTest::newRow("past 256") << QStringList { "192.168.1.255", "2" } << "-" << false;
        QTest::newRow("200 from 100") << QStringList { "192.168.1.100", "200" } << "-" << false;
        QTest::newRow("count 0") << QStringList { "192.168.1.5", "0" } << "-" << false;
        // Found by the fuzz target: the sum of host number and count used to overflow.
        QTest::newRow("huge count") << QStringList { "127.0.0.21", "199999999999999999999999999991" } << "-"
                                    << false;
        QTest::newRow("huge host") << QStringList { "127.0.0.99999999999999999999", "1" } << "-" << false;
        QTest::newRow("three fields") << QStringList { "192.168.1", "2" } << "-" << false;
        QTest::newRow("one argument") << QStringList { "192.168.1.5" } << "-" << false;
        QTest::newRow("no interface") << QStringList { ".1", "2", "False", "1000" } << "-" << false;
        QTest::newRow("command in a field") << QStringList { "1$(touch x).168.1.5", "1" } << "-" << false;
        QTest::newRow("four digits") << QStringList { "1921.168.1.5", "1" } << "-" << false;
        QTest::newRow("octet above 255") << QStringList { "192.256.1.5", "1" } << "-" << false;
        QTest::newRow("negative host") << QStringList { "192.168.1.-1", "2" } << "-" << false;
        QTest::newRow("host not a number") << QStringList { "192.168.1.x", "2" } << "-" << false;
        QTest::newRow("empty field") << QStringList { "192..1.5", "1" } << "-" << false;
        QTest::newRow("text after the host") << QStringList { "192.168.1.5;touch x", "1" } << "-" << false;
        // The probed text keeps the fields as given, zeros included; canonicalAddress produces the
        // plain form separately.
        QTest::newRow("leading zeros kept")
            << QStringList { "192.168.001.7", "1" } << "192.168.001.7" << false;
        QTest::newRow("host 0") << QStringList { "10.0.0.0", "1" } << "10.0.0.0" << false;
        // The count is read only up to its first non-digit, so "2.9x" counts as 2 and probes .5
        // and .6.
        QTest::newRow("lenient count") << QStringList { "10.0.0.5", "2.9x" } << "10.0.0.5 10.0.0.6" << false;
        // The third argument is matched to "true" without regard to case; any other word, such as
        // "yes", leaves the rule off.
        QTest::newRow("true mixed case") << QStringList { "10.0.0.5", "1", "tRuE" } << "10.0.0.5" << true;
        QTest::newRow("other word") << QStringList { "10.0.0.5", "1", "yes" } << "10.0.0.5" << false;
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, probed);
        QFETCH(bool, emptyNameRule);
        std::vector<std::string> store;
        const auto parsed = parseArguments(argv(args, store));
        // Refused rows end once the refusal is checked; nothing else in them can be compared.
        if (probed == "-") {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QStringList got;
        for (const std::string& a : addresses(*parsed))
            got << QString::fromStdString(a);
        // Joining with spaces lets the "255 alone" row, which expects no addresses, compare
        // against its empty string.
        QCOMPARE(got.join(' '), probed);
        QCOMPARE(parsed->emptyNameRule, emptyNameRule);
    }

    // Each field is read as a decimal number and written without leading zeros: "008" becomes 8
    // and "010" becomes 10, not 8 as an octal reading would give.
    void canonicalForm_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("plain");
        QTest::newRow("leading zeros") << "203.000.113.020"
                                       << "203.0.113.20";
        QTest::newRow("decimal, not octal") << "010.008.009.017"
                                            << "10.8.9.17";
        QTest::newRow("zero") << "192.168.1.000"
                              << "192.168.1.0";
        QTest::newRow("already plain") << "192.0.2.10"
                                       << "192.0.2.10";
    }
    void canonicalForm()
    {
        QFETCH(QString, address);
        QFETCH(QString, plain);
        QCOMPARE(QString::fromStdString(canonicalAddress(address.toStdString())), plain);
    }

    // The fourth argument gives the wait in milliseconds; 20000, text, negatives and values too
    // large to hold all yield 0.
    void initialWait_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qlonglong>("wait");
        QTest::newRow("scan's own") << QStringList { "a", "2", "False", "1000" } << 1000LL;
        QTest::newRow("none given") << QStringList { "a", "2", "False" } << 0LL;
        QTest::newRow("20000 means none") << QStringList { "a", "2", "False", "20000" } << 0LL;
        QTest::newRow("19999") << QStringList { "a", "2", "False", "19999" } << 19999LL;
        QTest::newRow("not a number") << QStringList { "a", "2", "False", "soon" } << 0LL;
        QTest::newRow("negative") << QStringList { "a", "2", "False", "-5" } << 0LL;
        QTest::newRow("huge") << QStringList { "a", "2", "False", "99999999999999999999999" } << 0LL;
        // Digits are read only up to the first other character, so "1e4" waits 1 ms and not 10000.
        QTest::newRow("no exponent") << QStringList { "a", "2", "False", "1e4" } << 1LL;
    }
    void initialWait()
    {
        QFETCH(QStringList, args);
        QFETCH(qlonglong, wait);
        std::vector<std::string> store;
        QCOMPARE(initialWaitMs(argv(args, store)), wait);
    }

    // The header and the "garbage" line yield no entries, so 3 of the 5 lines survive; the
    // 0x0-flag row is kept but marked incomplete, while the 0x2 and 0x6 rows are complete.
    void neighbourTable()
    {
        const std::string text
            = "IP address       HW type     Flags       HW address            Mask     Device\n"
              "192.0.2.10       0x1         0x2         02:50:76:00:00:0a     *        scan0\n"
              "192.0.2.30       0x1         0x0         00:00:00:00:00:00     *        scan0\n"
              "192.0.2.40       0x1         0x6         0:1b:63:a:b:c         *        scan0\n"
              "garbage\n";
        const auto e = parseNeighbourTable(text);
        QCOMPARE(e.size(), std::size_t(3));
        QCOMPARE(e[0].address, std::string("192.0.2.10"));
        QVERIFY(e[0].complete);
        QCOMPARE(e[0].hardware, std::string("02:50:76:00:00:0a"));
        QVERIFY(!e[1].complete);
        QVERIFY(e[2].complete);
        // macText pads each field to two digits, uppercases it and joins the fields with '-': "a"
        // becomes "0A".
        QCOMPARE(macText(e[2].hardware), std::string("00-1B-63-0A-0B-0C"));
        QVERIFY(parseNeighbourTable("").empty());
    }

    void mac_data()
    {
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<QString>("mac");
        QTest::newRow("short fields") << "0:1b:63:a:b:c"
                                      << "00-1B-63-0A-0B-0C";
        QTest::newRow("full") << "02:50:76:00:00:0a"
                              << "02-50-76-00-00-0A";
        // A hardware address without exactly six fields, such as this eight-field one, comes back
        // unchanged.
        QTest::newRow("not six") << "80:00:02:08:fe:80:00:00"
                                 << "80:00:02:08:fe:80:00:00";
    }
    void mac()
    {
        QFETCH(QString, hardware);
        QFETCH(QString, mac);
        QCOMPARE(QString::fromStdString(macText(hardware.toStdString())), mac);
    }

    // cleanName keeps only the first line, drops a final dot, and removes '=' and control
    // characters; input that is blank or only controls gives an empty name.
    void names_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("name");
        QTest::newRow("final dot") << "printer.local."
                                   << "printer.local";
        QTest::newRow("first name only") << "printer.local.\nother.local."
                                         << "printer.local";
        // The literal is split after \x01 so that 'c' is not read as another hex digit of the
        // escape.
        QTest::newRow("equals and controls") << QString("a=b\x01"
                                                        "c\x7f.local")
                                             << "abc.local";
        QTest::newRow("only controls") << QString("\x02\x03") << "";
        QTest::newRow("blank") << "  "
                               << "";
    }
    void names()
    {
        QFETCH(QString, raw);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(cleanName(raw.toStdString())), name);
    }

    // hostLine writes address=name=MAC and a newline; with a MAC, an empty name or one equal to
    // the address becomes "[Unknown Device]", and without one the name is left empty.
    void lines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("rule");
        QTest::addColumn<QString>("line");
        const QString mac = "00-1B-63-0A-0B-0C";
        QTest::newRow("named host") << "printer.local" << mac << false
                                    << "192.168.1.5=printer.local=" + mac + "\n";
        QTest::newRow("unknown device") << "" << mac << false << "192.168.1.5=[Unknown Device]=" + mac + "\n";
        QTest::newRow("name is address")
            << "192.168.1.5" << mac << false << "192.168.1.5=[Unknown Device]=" + mac + "\n";
        QTest::newRow("nothing") << ""
                                 << "" << false << "192.168.1.5==\n";
        QTest::newRow("name, no MAC") << "printer.local"
                                      << "" << false << "192.168.1.5=printer.local=\n";
        // With the rule on, a host with no MAC loses its name; the next row shows that hosts with
        // a MAC keep theirs.
        QTest::newRow("name, no MAC, rule on") << "printer.local"
                                               << "" << true << "192.168.1.5==\n";
        QTest::newRow("rule on keeps MAC hosts")
            << "printer.local" << mac << true << "192.168.1.5=printer.local=" + mac + "\n";
    }
    void lines()
    {
        QFETCH(QString, name);
        QFETCH(QString, mac);
        QFETCH(bool, rule);
        QFETCH(QString, line);
        QCOMPARE(QString::fromStdString(hostLine("192.168.1.5", name.toStdString(), mac.toStdString(), rule)),
            line);
    }
};

// The tests need no application object, so the appless main runs them without one.
QTEST_APPLESS_MAIN(TstScanRules)
#include "tst_scan_rules.moc"
