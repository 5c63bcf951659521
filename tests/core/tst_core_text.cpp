// Number reading, number pictures, booleans in text and the packet-size scale.
#include "core/NumberText.h"
#include "core/PacketSizeScale.h"
#include "core/TextBool.h"

#include <QtTest>
#include <clocale>

class TstCoreText : public QObject {
    Q_OBJECT
private slots:
    // The rows show how leadingNumber reads: it skips leading blanks, takes an optional sign,
    // digits and at most one '.', and stops at the first other character. So "4456abc" gives 4456,
    // "1e3" stops at the 'e' and gives 1, and "0x1F" stops at the 'x' and gives 0. Text with no
    // digit at its start, such as "abc", "." or "nan", gives 0 rather than an error.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("digits then letters") << "4456abc" << 4456.0;
        QTest::newRow("fraction") << "2.5" << 2.5;
        QTest::newRow("leading point") << ".5x" << 0.5;
        QTest::newRow("negative") << "-12.75" << -12.75;
        QTest::newRow("plus and blanks") << "  +7" << 7.0;
        QTest::newRow("no hex") << "0x1F" << 0.0;
        QTest::newRow("no exponent") << "1e3" << 1.0;
        QTest::newRow("no inf") << "inf" << 0.0;
        QTest::newRow("no nan") << "nan" << 0.0;
        // The point is always '.', never the locale's separator, and a comma ends the number:
        // "3,5" gives 3.
        QTest::newRow("comma is not a point") << "3,5" << 3.0;
        QTest::newRow("lone point") << "." << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(core::leadingNumber(text.toStdString()), value);
    }

    // leadingInteger drops the fraction toward zero, so "-2.9" gives -2 and not -3. A number past
    // the int64 range saturates at its maximum instead of wrapping. clampToInt64 bounds a double
    // by its last two arguments, and a NaN comes out as the second argument.
    void leadingIntegerClampsAndTruncates()
    {
        QCOMPARE(core::leadingInteger("2.9"), 2);
        QCOMPARE(core::leadingInteger("-2.9"), -2);
        QCOMPARE(
            core::leadingInteger("99999999999999999999999999"), std::numeric_limits<std::int64_t>::max());
        QCOMPARE(core::clampToInt64(1e300, 0, 1000), 1000);
        QCOMPARE(core::clampToInt64(std::nan(""), 1, 1000), 1);
    }

    // '#' is a digit shown only when needed, '0' a digit always shown, ',' asks for groups of
    // three in the whole part, and '.' starts the fraction places. The whole part is never cut to
    // fit the picture: 1e10 under nine '#' still shows all eleven digits.
    void picture_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        QTest::newRow("speed") << 34.2857 << "###,###,###.00"
                               << "34.29";
        QTest::newRow("speed grouped") << 1073741824.0 << "###,###,###.00"
                                       << "1,073,741,824.00";
        // A whole part of 0 under '#' is left out, not written as 0: 0.0343 rounds to 0.03 and
        // shows as ".03".
        QTest::newRow("no leading zero") << 0.0343 << "###,###,###.00"
                                         << ".03";
        QTest::newRow("zero speed") << 0.0 << "###,###,###.00"
                                    << ".00";
        QTest::newRow("bytes") << 1000000.0 << "###,###,###,###"
                               << "1,000,000";
        QTest::newRow("bits rounded") << 34285714.29 << "###,###,###"
                                      << "34,285,714";
        QTest::newRow("integer never cut") << 1e10 << "###,###,###"
                                           << "10,000,000,000";
        // 0.4 rounds to 0, and with no '0' in the picture nothing is forced, so the result is
        // empty.
        QTest::newRow("rounds to nothing") << 0.4 << "###,###,###"
                                           << "";
        QTest::newRow("seconds") << 0.23333 << "0.0000"
                                 << "0.2333";
        // A '0' before the point forces the zero that '#' would drop, so 0.0 gives "0.0000".
        QTest::newRow("seconds zero") << 0.0 << "0.0000"
                                      << "0.0000";
        // Ties go away from zero: 0.125 to two places gives ".13", not the ".12" that rounding
        // half to even would give.
        QTest::newRow("half away from zero") << 0.125 << "#.00"
                                             << ".13";
        // 2.675 has no exact binary form and is stored a little below 2.675, yet the row wants
        // "2.68". Rounding must therefore go by the decimal value as written, not by the stored
        // double.
        QTest::newRow("tie in binary") << 2.675 << "#.00"
                                       << "2.68";
        QTest::newRow("carry") << 9.999 << "#.00"
                               << "10.00";
        QTest::newRow("negative") << -1234.5 << "###,###,###.00"
                                  << "-1,234.50";
        QTest::newRow("negative rounds to zero") << -0.001 << "#.00"
                                                 << ".00";
        // After the point, "#####0.0####" has one forced place and four optional ones, so trailing
        // zeros are cut back to one. 12.5 stays "12.5" and 3.0 keeps "3.0". 1.234567 rounds at the
        // fifth place to "1.23457", and 0.000123 rounds to "0.00012".
        QTest::newRow("rtt") << 12.5 << "#####0.0####"
                             << "12.5";
        QTest::newRow("rtt whole") << 3.0 << "#####0.0####"
                                   << "3.0";
        QTest::newRow("rtt small") << 0.000123 << "#####0.0####"
                                   << "0.00012";
        QTest::newRow("rtt long") << 1.234567 << "#####0.0####"
                                  << "1.23457";
        QTest::newRow("ms") << 250.0 << "###.00"
                            << "250.00";
        QTest::newRow("three digits") << 7.0 << "000"
                                      << "007";
        QTest::newRow("plain count") << 12345.0 << "#####"
                                     << "12345";
    }
    void picture()
    {
        QFETCH(double, value);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(core::formatPicture(value, picture.toStdString())), text);
    }

    // Switches the C library locale to a German one, whose numbers use a comma as the point, or
    // failing that to C.UTF-8 for numbers. It then checks that formatting and reading still use
    // ',' for groups and '.' for the point.
    void pictureIgnoresLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        // The name setlocale returns may be overwritten by the next setlocale call, so it is
        // copied before the switch; a null result falls back to "C".
        std::string saved = old ? old : "C";
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            std::setlocale(LC_NUMERIC, "C.UTF-8");
        QCOMPARE(core::formatPicture(1234.5, "###,###,###.00"), std::string("1,234.50"));
        QCOMPARE(core::leadingNumber("1.5"), 1.5);
        // Puts the saved locale back so the tests that follow run under the locale the process
        // started with.
        std::setlocale(LC_ALL, saved.c_str());
    }

    // Non-finite values give an empty string rather than any spelling of infinity or NaN.
    void pictureRejectsNonFinite()
    {
        QCOMPARE(core::formatPicture(std::numeric_limits<double>::infinity(), "0.0000"), std::string());
        QCOMPARE(core::formatPicture(std::nan(""), "###,###,###.00"), std::string());
    }

    // textBool accepts only the word true in any letter case, with nothing before or after it, and
    // boolText writes the capitalised "True" and "False". equalsNoCase ignores case but still
    // needs equal lengths, as "Mbp" shows.
    void booleans()
    {
        QVERIFY(core::textBool("True"));
        QVERIFY(core::textBool("true"));
        QVERIFY(core::textBool("TRUE"));
        QVERIFY(!core::textBool("yes"));
        QVERIFY(!core::textBool(" True"));
        QVERIFY(!core::textBool(""));
        QCOMPARE(std::string(core::boolText(true)), std::string("True"));
        QCOMPARE(std::string(core::boolText(false)), std::string("False"));
        QVERIFY(core::equalsNoCase("Mbps", "MBPS"));
        QVERIFY(!core::equalsNoCase("Mbps", "Mbp"));
    }

    // Positions run in steps of nine per power of ten: 1 to 9 give 1 to 9 thousand, 10 to 18 give
    // 10 to 90 thousand, 28 starts the millions and 55 the thousand millions. In binary the
    // thousand is 1024, the million 1024 squared and the thousand million 1024 cubed, with tens
    // between, so 18 gives 9 × 10 × 1024 = 92,160. Positions 64 and -1 give 0.
    void packetScale_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<quint64>("decimal");
        QTest::addColumn<quint64>("binary");
        QTest::newRow("0") << 0 << quint64(0) << quint64(0);
        QTest::newRow("1") << 1 << quint64(1000) << quint64(1024);
        QTest::newRow("9") << 9 << quint64(9000) << quint64(9216);
        QTest::newRow("10") << 10 << quint64(10000) << quint64(10240);
        QTest::newRow("18") << 18 << quint64(90000) << quint64(92160);
        QTest::newRow("27") << 27 << quint64(900000) << quint64(921600);
        QTest::newRow("28") << 28 << quint64(1000000) << quint64(1048576);
        QTest::newRow("36") << 36 << quint64(9000000) << quint64(9437184);
        QTest::newRow("45") << 45 << quint64(90000000) << quint64(94371840);
        QTest::newRow("54") << 54 << quint64(900000000) << quint64(943718400);
        QTest::newRow("55") << 55 << quint64(1000000000) << quint64(1073741824);
        QTest::newRow("63") << 63 << quint64(9000000000) << quint64(9663676416);
        QTest::newRow("64") << 64 << quint64(0) << quint64(0);
        QTest::newRow("-1") << -1 << quint64(0) << quint64(0);
    }
    void packetScale()
    {
        QFETCH(int, position);
        QFETCH(quint64, decimal);
        QFETCH(quint64, binary);
        QCOMPARE(quint64(core::packetSizeForPosition(position, false)), decimal);
        QCOMPARE(quint64(core::packetSizeForPosition(position, true)), binary);
    }
};

QTEST_GUILESS_MAIN(TstCoreText)
#include "tst_core_text.moc"
