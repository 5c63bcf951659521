// Results statistics, speed units and their texts, checked under a comma-decimal locale too.
#include "core/ResultStatistics.h"
#include "core/SpeedUnit.h"

#include <QtTest>
#include <clocale>
#include <vector>

using core::Statistic;

namespace {

// Holds per-packet sizes and times. Both vectors start with a zero entry at index 0, which
// packetStatistics never counts, so the first added packet sits at index 1.
struct Arrays {
    std::vector<quint64> sizes { 0 };
    std::vector<double> times { 0 };
    // Appends one packet and returns *this, so calls chain.
    Arrays& add(quint64 size, double time)
    {
        sizes.push_back(size);
        times.push_back(time);
        return *this;
    }
    std::optional<core::PacketStatistics> stats() const { return core::packetStatistics(sizes, times); }
};

// Three packets of 1,000,000 bytes taking 0.1, 0.2 and 0.4 s; the assertions below are traced from
// these figures.
Arrays workedExample()
{
    return Arrays().add(1000000, 0.1).add(1000000, 0.2).add(1000000, 0.4);
}

// directionTexts returns std::string texts, and this wraps them so QCOMPARE can compare them with
// literals and print any mismatch.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

class TstCoreResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Figures must not follow the user's locale.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            qWarning("de_DE.UTF-8 is not installed; checking the Qt default locale only");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void workedExampleAverage()
    {
        const auto st = workedExample().stats();
        QVERIFY(st);
        // count is the number of measured packets. fastest and slowest are packet indices, here 1
        // at 0.1 s and 3 at 0.4 s.
        QCOMPARE(st->count, size_t(3));
        QCOMPARE(st->fastest, size_t(1));
        QCOMPARE(st->slowest, size_t(3));
        const auto t = core::directionTexts(*st, Statistic::Average, core::UnitMbps, false);
        // The total time is 0.1 + 0.2 + 0.4 = 0.7 s.
        QCOMPARE(q(t.timeToComplete), "0.7000");
        QCOMPARE(q(t.sizeAvg), "1,000,000");
        QCOMPARE(q(t.sizeMax), "1,000,000");
        QCOMPARE(q(t.sizeMin), "1,000,000");
        // The average time is 0.7 / 3 = 0.2333 s.
        QCOMPARE(q(t.timeAvg), "0.2333");
        // Max and min follow speed, not time: the maximum is the fastest packet's 0.1 s and the
        // minimum the slowest packet's 0.4 s.
        QCOMPARE(q(t.timeMax), "0.1000");
        QCOMPARE(q(t.timeMin), "0.4000");
        QCOMPARE(q(t.size), "1,000,000");
        QCOMPARE(q(t.timePerPacket), "0.2333");
        // 3,000,000 bytes / 0.7 s = 4,285,714 bytes/s, and times 8 that is 34,285,714 bits/s.
        QCOMPARE(q(t.bytesPerSecond), "4,285,714");
        QCOMPARE(q(t.bitsPerSecond), "34,285,714");
        QVERIFY(t.hasSpeeds);
        // In Mbps the average is 34.29, the fastest packet gives 1,000,000 / 0.1 × 8 = 80 and the
        // slowest 1,000,000 / 0.4 × 8 = 20. With Average, the shown speed equals the average.
        QCOMPARE(q(t.speedAvg), "34.29");
        QCOMPARE(q(t.speedMax), "80.00");
        QCOMPARE(q(t.speedMin), "20.00");
        QCOMPARE(q(t.speed), "34.29");
    }

    void workedExampleVariants_data()
    {
        QTest::addColumn<int>("statistic");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QStringList>("speeds"); // avg, max, min, shown
        QTest::addColumn<QStringList>("shown"); // size, time, bytes/s, bits/s
        const QStringList avgShown { "1,000,000", "0.2333", "4,285,714", "34,285,714" };
        // Binary divides by 1,048,576 instead of 1,000,000: 34,285,714 / 1,048,576 = 32.70 and
        // 80,000,000 / 1,048,576 = 76.29.
        QTest::newRow("binary Mibps") << int(Statistic::Average) << 1 << true
                                      << QStringList { "32.70", "76.29", "19.07", "32.70" } << avgShown;
        // Below 1 the leading zero is dropped, so 34,285,714 bits/s shows as .03 Gbps.
        QTest::newRow("Gbps") << int(Statistic::Average) << 0 << false
                              << QStringList { ".03", ".08", ".02", ".03" } << avgShown;
        // Maximum shows the fastest packet, 0.1 s, which gives 10,000,000 bytes/s and 80 Mbps. The
        // avg, max and min speeds stay the same whatever the statistic.
        QTest::newRow("Maximum") << int(Statistic::Maximum) << 1 << false
                                 << QStringList { "34.29", "80.00", "20.00", "80.00" }
                                 << QStringList { "1,000,000", "0.1000", "10,000,000", "80,000,000" };
        // Minimum shows the slowest packet: 0.4 s, 2,500,000 bytes/s and 20 Mbps.
        QTest::newRow("Minimum") << int(Statistic::Minimum) << 1 << false
                                 << QStringList { "34.29", "80.00", "20.00", "20.00" }
                                 << QStringList { "1,000,000", "0.4000", "2,500,000", "20,000,000" };
        QTest::newRow("Kbps") << int(Statistic::Average) << 2 << false
                              << QStringList { "34,285.71", "80,000.00", "20,000.00", "34,285.71" }
                              << avgShown;
        QTest::newRow("MBps") << int(Statistic::Average) << 4 << false
                              << QStringList { "4.29", "10.00", "2.50", "4.29" } << avgShown;
        // Byte units drop the factor 8, so in KiBps 10,000,000 / 1024 = 9,765.63.
        QTest::newRow("KiBps") << int(Statistic::Maximum) << 5 << true
                               << QStringList { "4,185.27", "9,765.63", "2,441.41", "9,765.63" }
                               << QStringList { "1,000,000", "0.1000", "10,000,000", "80,000,000" };
    }
    void workedExampleVariants()
    {
        QFETCH(int, statistic);
        QFETCH(int, unit);
        QFETCH(bool, binary);
        QFETCH(QStringList, speeds);
        QFETCH(QStringList, shown);
        const auto t = core::directionTexts(*workedExample().stats(), Statistic(statistic), unit, binary);
        QCOMPARE((QStringList { q(t.speedAvg), q(t.speedMax), q(t.speedMin), q(t.speed) }), speeds);
        QCOMPARE(
            (QStringList { q(t.size), q(t.timePerPacket), q(t.bytesPerSecond), q(t.bitsPerSecond) }), shown);
        // Sizes and times never depend on the unit or the mode.
        QCOMPARE(q(t.timeAvg), "0.2333");
        QCOMPARE(q(t.sizeAvg), "1,000,000");
    }

    void noUnitLeavesSpeeds()
    {
        // Unit -1, like 6 just past the last unit, turns the speeds off while the times are still
        // filled in.
        const auto t = core::directionTexts(*workedExample().stats(), Statistic::Average, -1, false);
        QVERIFY(!t.hasSpeeds);
        QCOMPARE(q(t.timeToComplete), "0.7000");
        QVERIFY(!core::directionTexts(*workedExample().stats(), Statistic::Average, 6, false).hasSpeeds);
    }

    void counting_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<int>("count"); // -1: nothing counted
        // Counting starts at index 1. No statistics come back when nothing counts: with no
        // entries, with only index 0, or when entry 1 is zero, negative or NaN.
        QTest::newRow("empty") << QList<double> {} << -1;
        QTest::newRow("only index 0") << QList<double> { 5.0 } << -1;
        QTest::newRow("entry 1 zero") << QList<double> { 0, 0, 0.2 } << -1;
        QTest::newRow("entry 1 negative") << QList<double> { 0, -1, 0.2 } << -1;
        QTest::newRow("entry 1 NaN") << QList<double> { 0, std::nan(""), 0.2 } << -1;
        // Counting stops at the first time that is not positive, so trailing zeros and anything
        // after a gap are left out; 0.1, 0.2, 0 ends at 2.
        QTest::newRow("3 of 10 measured") << QList<double> { 0, 0.1, 0.2, 0.3, 0, 0, 0, 0, 0, 0, 0 } << 3;
        QTest::newRow("gap ends the count") << QList<double> { 0, 0.1, 0.2, 0, 0.4 } << 2;
        // Index 0 is never counted, so three entries give a count of 2.
        QTest::newRow("all") << QList<double> { 0, 0.1, 0.2 } << 2;
    }
    void counting()
    {
        QFETCH(QList<double>, times);
        QFETCH(int, count);
        std::vector<double> t(times.begin(), times.end());
        // Every size is 1000, so only the times decide the count.
        std::vector<quint64> s(t.size(), 1000);
        const auto st = core::packetStatistics(s, t);
        QCOMPARE(st.has_value(), count >= 0);
        if (st)
            QCOMPARE(int(st->count), count);
    }

    void sizeArrayShorterThanTimes()
    {
        // Only index 1 has a size, so counting ends at 1 even though the times go further; with a
        // size for index 0 alone, nothing counts.
        const std::vector<quint64> sizes { 0, 1000 };
        const std::vector<double> times { 0, 0.1, 0.2, 0.3 };
        const auto st = core::packetStatistics(sizes, times);
        QVERIFY(st);
        QCOMPARE(st->count, size_t(1));
        QVERIFY(!core::packetStatistics(std::vector<quint64> { 0 }, times));
    }

    void averageSizeIsTruncated()
    {
        // (1000 + 1001) / 2 = 1000.5, which is truncated to 1000 bytes.
        const auto st = Arrays().add(1000, 0.1).add(1001, 0.1).stats();
        QCOMPARE(st->averageBytes, quint64(1000));
        const auto t = core::directionTexts(*st, Statistic::Average, core::UnitKBps, false);
        QCOMPARE(q(t.sizeAvg), "1,000");
        QCOMPARE(q(t.speedAvg), "10.00"); // 1,000 bytes in 0.1 s, not 1,000.5
    }

    void firstPacketWinsTies()
    {
        // Both packets run at 10,000 bytes/s, so the first is both fastest and slowest and
        // supplies the max and min texts.
        const auto st = Arrays().add(2000, 0.2).add(1000, 0.1).stats();
        QCOMPARE(st->fastest, size_t(1));
        QCOMPARE(st->slowest, size_t(1));
        const auto t = core::directionTexts(*st, Statistic::Average, 1, false);
        QCOMPARE(q(t.sizeMax), "2,000");
        QCOMPARE(q(t.sizeMin), "2,000");
        QCOMPARE(q(t.timeMax), "0.2000");
        QCOMPARE(q(t.timeMin), "0.2000");
    }

    void maximumIsTheFastestNotTheLargest()
    {
        // 1,000 bytes in 0.1 s (10,000 bytes/s) beat 5,000 bytes in 1 s (5,000 bytes/s), so the
        // maximum is the smaller packet.
        const auto st = Arrays().add(5000, 1.0).add(1000, 0.1).stats();
        const auto t = core::directionTexts(*st, Statistic::Maximum, 1, false);
        QCOMPARE(q(t.sizeMax), "1,000");
        QCOMPARE(q(t.size), "1,000");
        QCOMPARE(q(t.sizeMin), "5,000");
    }

    void zeroSizedPacketsGiveZeroSpeeds()
    {
        // A zero-byte packet gives a speed of .00 but empty size and bits-per-second texts.
        const auto t = core::directionTexts(*Arrays().add(0, 0.5).stats(), Statistic::Average, 1, false);
        QCOMPARE(q(t.speed), ".00");
        QCOMPARE(q(t.size), "");
        QCOMPARE(q(t.bitsPerSecond), "");
    }

    void unitConversion_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<double>("speed");
        // 125,000,000 bytes in one second.
        QTest::newRow("Gbps") << 0 << false << 1.0;
        QTest::newRow("Mbps") << 1 << false << 1000.0;
        QTest::newRow("Kbps") << 2 << false << 1000000.0;
        QTest::newRow("GBps") << 3 << false << 0.125;
        QTest::newRow("MBps") << 4 << false << 125.0;
        QTest::newRow("KBps") << 5 << false << 125000.0;
        // Binary units divide by powers of 1024: 1,000,000,000 bits / 1,048,576 = 953.674 Mibps
        // and 125,000,000 bytes / 1,048,576 = 119.209 MiBps.
        QTest::newRow("Mibps") << 1 << true << 953.67431640625;
        QTest::newRow("MiBps") << 4 << true << 119.20928955078125;
    }
    void unitConversion()
    {
        QFETCH(int, unit);
        QFETCH(bool, binary);
        QFETCH(double, speed);
        QCOMPARE(*core::speedInUnit(125000000, 1, unit, binary), speed);
        // Multiplying the bytes per second by the factor from bytesPerSecondFactor must give the
        // same figure as speedInUnit.
        QCOMPARE(125000000 * *core::bytesPerSecondFactor(unit, binary), speed);
    }

    void unitLabels()
    {
        // Captions come in unit order with the default unit marked, and speedUnitLabel cuts each
        // caption down to the bare unit name.
        const QStringList dec = core::speedUnitCaptions(false);
        const QStringList bin = core::speedUnitCaptions(true);
        QCOMPARE(dec.size(), core::kSpeedUnitCount);
        QCOMPARE(dec[core::kDefaultSpeedUnit], "Mbps (Default)");
        QStringList decLabels, binLabels;
        for (int i = 0; i < core::kSpeedUnitCount; ++i) {
            decLabels << core::speedUnitLabel(dec[i]);
            binLabels << core::speedUnitLabel(bin[i]);
        }
        QCOMPARE(decLabels, (QStringList { "Gbps", "Mbps", "Kbps", "GBps", "MBps", "KBps" }));
        QCOMPARE(binLabels, (QStringList { "Gibps", "Mibps", "Kibps", "GiBps", "MiBps", "KiBps" }));
        // An empty caption gives an empty label, and an invalid unit gives no speed at all.
        QCOMPARE(core::speedUnitLabel(""), "");
        QVERIFY(!core::speedInUnit(1, 1, -1, false));
    }
};

QTEST_GUILESS_MAIN(TstCoreResults)
#include "tst_core_results.moc"
