// The per-packet rows and chart data, the numbers the table sorts by, and the info window's
// bold markers, without a window.
#include "core/DetailTable.h"

#include <QtTest>

class TstDetailTable : public QObject {
    Q_OBJECT

private slots:
    // Index 0 of each list gives no row, and each later index i gives a row numbered i with two
    // digits. A speed is size over time in the unit named: 1,000,000 bytes in 0.01 s is 10^8 bytes
    // per second, "100.00 MBps". The chart row carries the same speeds with no fraction.
    void rowsByTestedDirections()
    {
        const QList<quint64> w { 0, 1000000, 2000000 };
        const QList<double> wt { 0, 0.01, 0.04 };
        const QList<quint64> r { 0, 500000, 250000 };
        const QList<double> rt { 0, 0.005, 0.01 };
        const core::DetailRows both = core::detailRows({ w, wt, r, rt, true, true, 4, "MBps", false });
        QCOMPARE(both.table,
            (QList<QStringList> { { "01", "1,000,000", "100.00 MBps", "100.00 MBps", "0.0100", "0.0050" },
                { "02", "2,000,000", "50.00 MBps", "25.00 MBps", "0.0400", "0.0100" } }));
        QCOMPARE(both.chart, (QList<QStringList> { { "01", "100", "100" }, { "02", "50", "25" } }));

        // Neither direction: no rows; no packets: no rows.
        QVERIFY(core::detailRows({ w, wt, r, rt, false, false, 1, "Mbps", false }).table.isEmpty());
        const QList<quint64> none;
        const QList<double> noTimes;
        const core::DetailRows empty
            = core::detailRows({ none, noTimes, none, noTimes, true, true, 1, "Mbps", false });
        QVERIFY(empty.table.isEmpty() && empty.chart.isEmpty());
    }

    // One packet of 1,000,000 bytes in 1 s is 8,000,000 bits per second, so "Mbps" shows 8. The
    // table keeps its one row while the chart holds that row twice.
    void onePacketBothWays()
    {
        const QList<quint64> s { 0, 1000000 };
        const QList<double> t { 0, 1.0 };
        const core::DetailRows one = core::detailRows({ s, t, s, t, true, true, 1, "Mbps", false });
        QCOMPARE(one.table.size(), 1);
        QCOMPARE(one.chart, (QList<QStringList> { { "01", "8", "8" }, { "01", "8", "8" } }));
    }

    // detailCellNumber reads the number at the start of a cell with its group commas taken out. A
    // unit after the number is ignored, "099" is 99, and a cell with no leading digits gives 0.
    void cellNumbers_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("number");
        QTest::newRow("grouped") << "1,000,000" << 1000000.0;
        QTest::newRow("speed") << "1,234.56 Mbps" << 1234.56;
        QTest::newRow("no leading zero") << ".13 GBps" << 0.13;
        QTest::newRow("number") << "099" << 99.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "inf" << 0.0;
    }
    void cellNumbers()
    {
        QFETCH(QString, cell);
        QFETCH(double, number);
        QCOMPARE(core::detailCellNumber(cell), number);
    }

    // boldSegments cuts a row at every <B> or </B>, in any case and without checking that they
    // pair, and keeps empty pieces. A row that starts with a marker therefore has an empty first
    // segment.
    void boldMarkers_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("label and value") << "<B>Date: </B>2026" << QStringList { "", "Date: ", "2026" };
        QTest::newRow("plain") << "plain" << QStringList { "plain" };
        QTest::newRow("two opening") << "a<B>b<B>c" << QStringList { "a", "b", "c" };
        QTest::newRow("closing first") << "a</B>b" << QStringList { "a", "b" };
        QTest::newRow("empty pair") << "a<B></B>b" << QStringList { "a", "", "b" };
        QTest::newRow("any case") << "<b>x</b>y" << QStringList { "", "x", "y" };
    }
    void boldMarkers()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, segments);
        QCOMPARE(core::boldSegments(row), segments);
        // withoutBoldMarkers must equal the segments joined, so it removes exactly the markers
        // boldSegments cuts at.
        QCOMPARE(core::withoutBoldMarkers(row), segments.join(QString()));
    }
};

QTEST_GUILESS_MAIN(TstDetailTable)
#include "tst_detail_table.moc"
