// The settings record of an interface, its recent lists and the packet-size label texts.
#include "core/InterfaceSettingsRecord.h"
#include "core/PacketSizeLabel.h"

#include <QtTest>

using core::InterfaceSettingsRecord;
using core::RecentList;

// QtTest runs each private slot as a test, and a slot ending in _data supplies the named rows that
// QFETCH reads in the slot of the same name without that suffix.
class TstInterfaceRecord : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        // A record has 17 comma-separated fields. The first holds the given address, and the
        // second is True or False by the flag. The other 15 are the same as in sharedStartValue,
        // whose first field is "0".
        QCOMPARE(InterfaceSettingsRecord::defaultRecord("AA:BB:CC:DD:EE:FF", true),
            QString("AA:BB:CC:DD:EE:FF,True,True,True,4456,4457,False,True,True,False,28,28,10,2,1,0,0"));
        QCOMPARE(InterfaceSettingsRecord::defaultRecord("0.0.0.0", false),
            QString("0.0.0.0,False,True,True,4456,4457,False,True,True,False,28,28,10,2,1,0,0"));
        QCOMPARE(InterfaceSettingsRecord::sharedStartValue(),
            QString("0,True,True,True,4456,4457,False,True,True,False,28,28,10,2,1,0,0"));
        QVERIFY(InterfaceSettingsRecord::hasAllFields(InterfaceSettingsRecord::sharedStartValue()));
    }

    // withField replaces one zero-based field and leaves the rest as they were. For example,
    // Packets is field 12, so the shared record's 10 becomes 100. A record with fewer than 17
    // fields is padded to 17 with empty fields, except the last two, which get "0".
    void fieldUpdateKeepsTheOthers()
    {
        const QString shared = InterfaceSettingsRecord::sharedStartValue();
        const QString r = InterfaceSettingsRecord::withField(shared, core::RecordField::Packets, "100");
        QCOMPARE(r, QString("0,True,True,True,4456,4457,False,True,True,False,28,28,100,2,1,0,0"));
        QCOMPARE(InterfaceSettingsRecord::field(r, 12), QString("100"));
        // An empty text is a field of its own: the record keeps 17 fields.
        const QString e = InterfaceSettingsRecord::withField(r, core::RecordField::Seconds, "");
        QVERIFY(InterfaceSettingsRecord::hasAllFields(e));
        // Setting Seconds, field 13, to an empty text leaves that field empty, and the record
        // still counts 17 fields. Asking for an index past the end, such as 99, also gives an
        // empty text.
        QCOMPARE(InterfaceSettingsRecord::field(e, 13), QString());
        QCOMPARE(InterfaceSettingsRecord::field(e, 99), QString());
        // A short record is padded, never left short.
        QCOMPARE(InterfaceSettingsRecord::withField("x,True", 4, "1"), QString("x,True,,,1,,,,,,,,,,,0,0"));
    }

    // acceptStored takes a record only when it has exactly 17 fields. With 16 or 18 fields, or an
    // empty text, it gives an empty text. Empty recent-list fields 16 and 17 are each filled with
    // "0", and filled list fields such as "a|0" stay as they are.
    void acceptStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("whole") << "m,True,True,True,1,2,False,True,True,False,28,28,10,2,1,a|0,0"
                               << "m,True,True,True,1,2,False,True,True,False,28,28,10,2,1,a|0,0";
        QTest::newRow("empty lists") << "m,True,True,True,1,2,False,True,True,False,28,28,10,2,1,,"
                                     << "m,True,True,True,1,2,False,True,True,False,28,28,10,2,1,0,0";
        QTest::newRow("16 fields") << "m,True,True,True,1,2,False,True,True,False,28,28,10,2,1,0"
                                   << "";
        QTest::newRow("18 fields") << "m,True,True,True,1,2,False,True,True,False,28,28,10,2,1,0,0,x"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void acceptStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, accepted);
        QCOMPARE(InterfaceSettingsRecord::acceptStored(stored), accepted);
    }

    // A value is storable unless it holds a comma or a pipe. A comma would split a record field,
    // and a pipe would split a recent-list entry. Spaces and an empty text are allowed.
    void storable()
    {
        QVERIFY(InterfaceSettingsRecord::storable("/mnt/share/a b"));
        QVERIFY(InterfaceSettingsRecord::storable(""));
        QVERIFY(!InterfaceSettingsRecord::storable("/mnt/a,b"));
        QVERIFY(!InterfaceSettingsRecord::storable("1|2"));
    }

    // A recent-list field holds its entries joined by '|', with the selected index as the last
    // part, so "0" alone is an empty list. A last part that isn't a number, as in "a|x", gives
    // index 0 and is not kept as an entry. "1.9" gives index 1, not 2. Empty entries in the middle
    // are kept.
    void recentParseFormat_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("index");
        QTest::newRow("empty list") << "0" << QStringList {} << 0;
        QTest::newRow("empty field") << "" << QStringList {} << 0;
        QTest::newRow("two, second") << "B|D|1" << QStringList { "B", "D" } << 1;
        QTest::newRow("empty entry kept") << "a||c|2" << QStringList { "a", "", "c" } << 2;
        QTest::newRow("index not a number") << "a|x" << QStringList { "a" } << 0;
        QTest::newRow("index with fraction") << "a|b|1.9" << QStringList { "a", "b" } << 1;
    }
    void recentParseFormat()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, entries);
        QFETCH(int, index);
        const RecentList list = RecentList::parse(field);
        QCOMPARE(list.entries, entries);
        QCOMPARE(list.index, index);
        // Only these two rows are checked to format back to the same text, because the other rows
        // hold parts that parsing drops or rewrites, such as the "x" of "a|x".
        if (field == "0" || field == "B|D|1")
            QCOMPARE(list.format(), field);
    }

    // add keeps the entries in case-blind sorted order and selects the new entry. For example, "C"
    // goes into "B|D|0" at position 1, giving "B|C|D|1". If the text is already there in any case,
    // add returns false and only moves the index to that entry. An empty text changes nothing.
    void recentAdd_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("after");
        QTest::newRow("into empty") << "0"
                                    << "T" << true << "T|0";
        QTest::newRow("sorted in") << "B|D|0"
                                   << "C" << true << "B|C|D|1";
        QTest::newRow("found other case") << "B|D|0"
                                          << "d" << false << "B|D|1";
        QTest::newRow("sorts first") << "Y|0"
                                     << "X" << true << "X|Y|0";
        QTest::newRow("picked row") << "B|D|1"
                                    << "B" << false << "B|D|0";
        QTest::newRow("case-blind order") << "alpha|Gamma|0"
                                          << "Beta" << true << "alpha|Beta|Gamma|1";
        QTest::newRow("empty text") << "B|D|1"
                                    << "" << false << "B|D|1";
    }
    void recentAdd()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(bool, changed);
        QFETCH(QString, after);
        RecentList list = RecentList::parse(before);
        QCOMPARE(list.add(text), changed);
        QCOMPARE(list.format(), after);
    }

    // remove matches without regard to case and drops every match. It puts the stored spellings
    // into the out list and returns how many were removed. After a removal the index goes back to
    // 0, and when nothing matches the index is kept.
    void recentRemove_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("middle") << "a|b|c|2"
                                << "b"
                                << "a|c|0" << QStringList { "b" };
        QTest::newRow("stored spelling") << "b|0"
                                         << "B"
                                         << "0" << QStringList { "b" };
        QTest::newRow("last one") << "a|0"
                                  << "a"
                                  << "0" << QStringList { "a" };
        QTest::newRow("not there") << "a|b|1"
                                   << "z"
                                   << "a|b|1" << QStringList {};
        QTest::newRow("both copies") << "a|A|c|1"
                                     << "a"
                                     << "c|0" << QStringList { "a", "A" };
    }
    void recentRemove()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(QStringList, removed);
        RecentList list = RecentList::parse(before);
        QStringList got;
        QCOMPARE(list.remove(text, &got), removed.size());
        QCOMPARE(list.format(), after);
        QCOMPARE(got, removed);
    }

    // Position 0 is Auto. After that, each band of nine positions gives the digits 1 to 9 times a
    // power of ten: KB from 1 to 27, MB from 28 to 54, and GB from 55 to 63. For example, 45 is
    // (44 % 9) + 1 = 9 in band 44 / 9 = 4, which is tens of MB, so the label is 90 MB. Positions
    // outside 0 to 63 give no text.
    void packetSizeLabels_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("binary");
        QTest::newRow("0") << 0 << "Auto"
                           << "Auto";
        QTest::newRow("1") << 1 << "1 KB"
                           << "1 KiB";
        QTest::newRow("9") << 9 << "9 KB"
                           << "9 KiB";
        QTest::newRow("10") << 10 << "10 KB"
                            << "10 KiB";
        QTest::newRow("18") << 18 << "90 KB"
                            << "90 KiB";
        QTest::newRow("19") << 19 << "100 KB"
                            << "100 KiB";
        QTest::newRow("27") << 27 << "900 KB"
                            << "900 KiB";
        QTest::newRow("28") << 28 << "1 MB"
                            << "1 MiB";
        QTest::newRow("45") << 45 << "90 MB"
                            << "90 MiB";
        QTest::newRow("54") << 54 << "900 MB"
                            << "900 MiB";
        QTest::newRow("55") << 55 << "1 GB"
                            << "1 GiB";
        QTest::newRow("63") << 63 << "9 GB"
                            << "9 GiB";
        QTest::newRow("64") << 64 << QString() << QString();
        QTest::newRow("-1") << -1 << QString() << QString();
    }
    void packetSizeLabels()
    {
        QFETCH(int, position);
        QFETCH(QString, decimal);
        QFETCH(QString, binary);
        QCOMPARE(core::packetSizeLabel(position, false), decimal);
        QCOMPARE(core::packetSizeLabel(position, true), binary);
        // QCOMPARE counts a null QString and an empty QString as equal, so this line checks on its
        // own that out-of-range positions give a null text and valid positions do not.
        QCOMPARE(core::packetSizeLabel(position, false).isNull(), decimal.isNull());
    }
};

// The test runs under a QCoreApplication with no GUI. The included .moc file supplies the
// meta-object code that Q_OBJECT needs for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TstInterfaceRecord)
#include "tst_interface_record.moc"
