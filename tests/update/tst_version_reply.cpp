// Reading the maker's version file and comparing its codes with the running version.
#include "update/VersionReply.h"

#include <QTest>

// Tests the pure functions that read and compare version codes; no server or window is involved.
class TestVersionReply : public QObject {
    Q_OBJECT
private slots:
    void codes()
    {
        // Major, minor and bug are zero-padded to two digits, the stage is one digit and the
        // number two: (2,1,7,3,0) gives 02, 01, 07, 3, 00.
        QCOMPARE(update::versionCode(2, 1, 7, 3, 0), QStringLiteral("020107300"));
        QCOMPARE(update::versionCode(10, 0, 12, 1, 5), QStringLiteral("100012105"));
        // 4.4.0 at stage 3, the "current" version the update-check tests expect.
        QCOMPARE(update::ownVersionCode(), QStringLiteral("040400300"));
    }

    // The rules these rows fix: one or two comma-separated fields of exactly nine digits each;
    // only leading and trailing whitespace is trimmed; an empty second field means no pre-release;
    // a body of 22 characters is refused even though its trimmed content is valid.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("prerelease");
        QTest::newRow("both") << QByteArray("040500300,040500105") << true << "040500300"
                              << "040500105";
        QTest::newRow("release only") << QByteArray("040500300") << true << "040500300"
                                      << "";
        QTest::newRow("empty pre-release") << QByteArray("040500300,") << true << "040500300"
                                           << "";
        QTest::newRow("CR LF") << QByteArray("040500300,040500105\r\n") << true << "040500300"
                               << "040500105";
        QTest::newRow("blanks around") << QByteArray(" 040500300\n") << true << "040500300"
                                       << "";
        QTest::newRow("empty") << QByteArray() << false << ""
                               << "";
        QTest::newRow("22 characters") << QByteArray("040500300,040500105\r\n\n") << false << ""
                                       << "";
        QTest::newRow("ten digits") << QByteArray("0445003001") << false << ""
                                    << "";
        QTest::newRow("pre-release ten digits") << QByteArray("040500300,0445001051") << false << ""
                                                << "";
        QTest::newRow("eight digits") << QByteArray("04450030") << false << ""
                                      << "";
        // A trailing comma after the second field makes a third field, which is refused.
        QTest::newRow("third field") << QByteArray("040500300,040500105,") << false << ""
                                     << "";
        QTest::newRow("letter") << QByteArray("04450030a") << false << ""
                                << "";
        QTest::newRow("other separator") << QByteArray("040500300;040500105") << false << ""
                                         << "";
        QTest::newRow("sign") << QByteArray("-44500300") << false << ""
                              << "";
        QTest::newRow("text") << QByteArray("hello") << false << ""
                              << "";
        QTest::newRow("error page") << QByteArray("<html>404</html>") << false << ""
                                    << "";
        // Whitespace is trimmed only at the ends, so a blank after the comma breaks the field.
        QTest::newRow("blank inside") << QByteArray("040500300, 44500105") << false << ""
                                      << "";
    }

    void parse()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, release);
        QFETCH(QString, prerelease);
        const std::optional<update::VersionReply> reply = update::parseVersionReply(body);
        QCOMPARE(reply.has_value(), ok);
        if (ok) {
            QCOMPARE(reply->release, release);
            QCOMPARE(reply->prerelease, prerelease);
        }
    }

    // Newer means the release or the pre-release code is above the own code. With fixed-width
    // digits, text order and numeric order agree.
    void newer_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("prerelease");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "040400300"
                              << "040400300"
                              << "040400300" << false;
        QTest::newRow("newer release") << "040500300"
                                       << ""
                                       << "040400300" << true;
        QTest::newRow("newer pre-release only") << "040400300"
                                                << "040500105"
                                                << "040400300" << true;
        QTest::newRow("older pre-release") << "040300300"
                                           << "040400205"
                                           << "040400300" << false;
        // The own code 040500203 is 4.5.0 Beta 3; the final 040500300 is above it because stage 3
        // beats stage 2.
        QTest::newRow("final above own beta") << "040500300"
                                              << ""
                                              << "040500203" << true;
        // The bug field alone moving from 00 to 01 counts as newer.
        QTest::newRow("next bug version") << "040401300"
                                          << ""
                                          << "040400300" << true;
        QTest::newRow("older everything") << "030000300"
                                          << "030100100"
                                          << "040400300" << false;
    }

    void newer()
    {
        QFETCH(QString, release);
        QFETCH(QString, prerelease);
        QFETCH(QString, own);
        QFETCH(bool, newer);
        // The braces build a VersionReply from its release and pre-release fields in that order.
        QCOMPARE(update::isNewer({ release, prerelease }, own), newer);
    }

    // Stage 0 shows as Dev, 1 as Alpha and 2 as Beta, each with its number. Stage 3 and unknown
    // stages show no suffix and drop the number.
    void texts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("dotted");
        QTest::addColumn<QString>("prerelease");
        QTest::newRow("final") << "040500300"
                               << "4.5.0"
                               << "4.5.0";
        QTest::newRow("final with number") << "040600301"
                                           << "4.6.0"
                                           << "4.6.0";
        QTest::newRow("alpha") << "040500105"
                               << "4.5.0"
                               << "4.5.0 (Alpha 5)";
        QTest::newRow("development") << "040500002"
                                     << "4.5.0"
                                     << "4.5.0 (Dev 2)";
        QTest::newRow("beta") << "040500212"
                              << "4.5.0"
                              << "4.5.0 (Beta 12)";
        // Leading zeros are dropped per field, so "10", "12", "03" becomes 10.12.3.
        QTest::newRow("two-digit fields") << "101203300"
                                          << "10.12.3"
                                          << "10.12.3";
        QTest::newRow("unknown stage") << "040500707"
                                       << "4.5.0"
                                       << "4.5.0";
    }

    void texts()
    {
        QFETCH(QString, code);
        QFETCH(QString, dotted);
        QFETCH(QString, prerelease);
        QCOMPARE(update::dottedVersion(code), dotted);
        QCOMPARE(update::prereleaseText(code), prerelease);
    }

    // An empty code gives an empty text, which is the empty beta label in the "release only"
    // update-check row.
    void noPrerelease() { QCOMPARE(update::prereleaseText(QString()), QString()); }
};

// No widgets are needed here, so no QApplication is created.
QTEST_GUILESS_MAIN(TestVersionReply)
#include "tst_version_reply.moc"
