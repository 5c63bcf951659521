// RC4 against published vectors, the stored password form and the settings value rules.
#include "core/Rc4Scramble.h"
#include "core/SettingsValues.h"

#include <QtTest>
#include <cmath>

class TstPasswordScramble : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a key, a plain text and the cipher as upper-case hex, the form
    // toHex().toUpper() makes.
    void rc4Vectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipherHex");
        QTest::newRow("Key") << QByteArray("Key") << QByteArray("Plaintext")
                             << QByteArray("BBF316E8D940AF0AD3");
        QTest::newRow("Wiki") << QByteArray("Wiki") << QByteArray("pedia") << QByteArray("1021BF0420");
        QTest::newRow("Secret") << QByteArray("Secret") << QByteArray("Attack at dawn")
                                << QByteArray("45A01F645FC35B383552544B9BF5");
    }
    // RC4 combines the data with a keystream that depends only on the key, so the same call with
    // the same key also decrypts. Empty input gives empty output.
    void rc4Vectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipherHex);
        QCOMPARE(core::rc4(plain, key).toHex().toUpper(), cipherHex);
        QCOMPARE(core::rc4(QByteArray::fromHex(cipherHex), key), plain);
        QCOMPARE(core::rc4(QByteArray(), key), QByteArray());
    }

    // The built-in phrase must be exactly 12 bytes and the same bytes on every call.
    void passPhrase()
    {
        const QByteArray phrase = core::builtInPassPhrase();
        QCOMPARE(phrase.size(), 12);
        QCOMPARE(core::builtInPassPhrase(), phrase);
        // The environment does not change the phrase: a start with another environment
        // must restore the same password.
        qputenv("PELVANE_PASS_PHRASE", "site phrase");
        QCOMPARE(core::builtInPassPhrase(), phrase);
        qunsetenv("PELVANE_PASS_PHRASE");
    }

    // Each row pairs a stored value with whether restorePasswordCleanly accepts it. Empty text and
    // base64 with or without its padding are accepted. Characters outside base64, a length that
    // leaves one character over, and bytes that do not decrypt to clean UTF-8 text are refused.
    void cleanRestore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("clean");
        const QByteArray key = core::builtInPassPhrase();
        const QString scrambled = core::scramblePassword(QString::fromUtf8("Wörd-9 /x"), key);
        // "ab" is two bytes and scrambles to four characters ending in one '='. Chopping that '='
        // tests that missing padding is still accepted.
        QString unpadded = core::scramblePassword("ab", key);
        unpadded.chop(1);
        QTest::newRow("own phrase") << scrambled << key << true;
        QTest::newRow("padding cut") << unpadded << key << true;
        QTest::newRow("empty") << QString() << key << true;
        QTest::newRow("another phrase")
            << core::scramblePassword("a longer password 12345", "another phrase") << key << false;
        QTest::newRow("not base64") << "abc$def" << key << false;
        // Five characters leave one over after a group of four, and one base64 character holds
        // only six bits, less than a byte.
        QTest::newRow("a lone character") << "abcde" << key << false;
        QTest::newRow("non-ASCII text") << QString::fromUtf8("äbcd") << key << false;
        // Bytes that restore to a control character are no typed password.
        QTest::newRow("control character")
            << QString::fromLatin1(core::rc4("a\tb", key).toBase64()) << key << false;
        QTest::newRow("delete character")
            << QString::fromLatin1(core::rc4("ab\x7f", key).toBase64()) << key << false;
        QTest::newRow("C1 control character")
            << QString::fromLatin1(core::rc4("ab\xc2\x85", key).toBase64()) << key << false;
        QTest::newRow("not UTF-8") << QString::fromLatin1(core::rc4("\xff\xfe", key).toBase64()) << key
                                   << false;
    }
    // An accepted value must equal what restorePassword gives, so the strict check only adds
    // refusals and never changes the restored text.
    void cleanRestore()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, key);
        QFETCH(bool, clean);
        const std::optional<QString> restored = core::restorePasswordCleanly(stored, key);
        QCOMPARE(restored.has_value(), clean);
        if (clean)
            QCOMPARE(*restored, core::restorePassword(stored, key));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("0 bytes") << "";
        QTest::newRow("1 byte") << "a";
        QTest::newRow("2 bytes") << "ab";
        QTest::newRow("3 bytes") << "abc";
        QTest::newRow("4 bytes") << "abcd";
        QTest::newRow("non-ASCII") << QString::fromUtf8("pässwörd");
        QTest::newRow("equals and blanks") << "a b=c";
    }
    void roundTrip()
    {
        QFETCH(QString, password);
        const QByteArray key = core::builtInPassPhrase();
        const QString stored = core::scramblePassword(password, key);
        // n counts UTF-8 bytes, not characters, because the bytes are what gets scrambled.
        // "pässwörd" is 8 characters but 10 bytes, so its stored form is 4 × ((10 + 2) / 3) = 16
        // characters.
        const qsizetype n = password.toUtf8().size();
        QCOMPARE(stored.size(), 4 * ((n + 2) / 3));
        QVERIFY(!stored.contains('\n'));
        if (n > 0)
            QVERIFY(!stored.contains(password));
        // A length one past a multiple of three needs "==": "a" and "abcd" end in "==", while "ab"
        // ends in a single '='.
        QCOMPARE(stored.endsWith("=="), n % 3 == 1);
        QCOMPARE(core::scramblePassword(password, key), stored); // nothing random enters
        QCOMPARE(core::restorePassword(stored, key), password);
        QString unpadded = stored;
        while (unpadded.endsWith('='))
            unpadded.chop(1);
        QCOMPARE(core::restorePassword(unpadded, key), password);
        // An empty password gives empty stored text, so there is nothing a wrong key could change.
        if (n > 0)
            QVERIFY(core::restorePassword(stored, "another key") != password);
    }

    // Each case gives the text and the results expected of emailBelowPosition and
    // emailConnEncryptIndex. emailBelowPosition takes 1 to 55 and gives 1 otherwise, checking the
    // range before dropping the fraction: "12.9" gives 12, but "55.5", above 55, gives 1.
    // emailConnEncryptIndex takes 0 to 4, dropping a fraction, so "3.7" gives 3, and gives 0
    // otherwise.
    void valueRules()
    {
        struct Case {
            const char* text;
            int below;
            int encrypt;
        };
        const Case cases[] = {
            { "0", 1, 0 },
            { "56", 1, 0 },
            { "55.5", 1, 0 },
            { "abc", 1, 0 },
            { "", 1, 0 },
            { "55", 55, 0 },
            { "12.9", 12, 0 },
            { "5", 5, 0 },
            { "-1", 1, 0 },
            { "4", 4, 4 },
            { "3.7", 3, 3 },
        };
        for (const Case& c : cases) {
            QCOMPARE(core::emailBelowPosition(c.text), c.below);
            QCOMPARE(core::emailConnEncryptIndex(c.text), c.encrypt);
        }
        // exactChoice refuses a fraction and a value equal to the count. Text with no number reads
        // as 0 and is a valid choice.
        QCOMPARE(core::exactChoice("2", 3), std::optional<int>(2));
        QCOMPARE(core::exactChoice("abc", 3), std::optional<int>(0));
        QCOMPARE(core::exactChoice("1.5", 3), std::nullopt);
        QCOMPARE(core::exactChoice("3", 3), std::nullopt);
        QCOMPARE(core::chunkSizePosition("64"), std::optional<int>(4));
        QCOMPARE(core::chunkSizePosition("1024"), std::optional<int>(8));
        // chunkSizePosition accepts only the exact text of a size, with no blank and no leading
        // zero.
        QCOMPARE(core::chunkSizePosition(" 64"), std::nullopt);
        QCOMPARE(core::chunkSizePosition("064"), std::nullopt);
        QCOMPARE(core::chunkSizeBytes(7), 524288);
        QCOMPARE(core::toolbarStyle("3"), 3);
        QCOMPARE(core::toolbarStyle("7"), 0);
        QCOMPARE(core::toolbarStyle("-2"), 0);
        QCOMPARE(core::windowSizeValue("900,600").width, 900);
        QCOMPARE(core::windowSizeValue("900,600").height, 600);
        QCOMPARE(core::windowSizeValue("900").height, 0);
        QCOMPARE(core::settingsWholeNumber("2.9"), 2);
    }

    // wholeNumberOr keeps a number inside the two bounds, both included, and drops its fraction.
    // Anything else, an overflowing number among them, takes the last argument: "121" stays, "122"
    // gives 0, and "30.9" gives 30.
    void outOfRangeTakesTheDefault()
    {
        QCOMPARE(core::wholeNumberOr("121", 0, 121, 0), 121);
        QCOMPARE(core::wholeNumberOr("122", 0, 121, 0), 0);
        QCOMPARE(core::wholeNumberOr("99999999999999999999", 0, 121, 0), 0);
        QCOMPARE(core::wholeNumberOr("-1", 0, 121, 0), 0);
        QCOMPARE(core::wholeNumberOr("0", 1, 142, 69), 69);
        QCOMPARE(core::wholeNumberOr("abc", 1, 142, 69), 69);
        QCOMPARE(core::wholeNumberOr("30.9", 1, 142, 69), 30);
        // Every comma-separated width must be in range; 0 and 4096 pass, while one width of -1 or
        // a very large width fails the whole list.
        QVERIFY(core::columnWidthsInRange("150,0,4096"));
        QVERIFY(!core::columnWidthsInRange("150,-1,20"));
        QVERIFY(!core::columnWidthsInRange("150,99999999,20"));
    }

    // In each record, numbers outside their field's range, negatives and overflows among them, are
    // replaced by a default per field, 4456 and 4457 for the first two. Numbers in range are kept
    // as written, fractions too. Text with no number takes the default in some fields and stays in
    // others, as the "no numbers" row lays out field by field.
    void recordRanges_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        const QString mac = "AA:BB:CC:00:00:01,True,True,False,";
        const QString lists = ",/srv/a|0,0";
        QTest::newRow("all in range") << mac + "5001,5002,True,True,False,True,63,0,1000,1,5" + lists
                                      << mac + "5001,5002,True,True,False,True,63,0,1000,1,5" + lists;
        QTest::newRow("negative numbers") << mac + "-1,-5,True,True,False,True,-3,-4,-10,-2,-1" + lists
                                          << mac + "4456,4457,True,True,False,True,28,28,10,2,1" + lists;
        QTest::newRow("huge numbers")
            << mac + "70000,99999999999,True,True,False,True,64,1000000,1001,1e9,6" + lists
            << mac + "4456,4457,True,True,False,True,28,28,10,1e9,1" + lists; // no exponents: 1 second
        QTest::newRow("no numbers") << mac + "abc,,True,True,False,True,x,y,z,,w" + lists
                                    << mac + "4456,4457,True,True,False,True,x,y,10,2,w" + lists;
        QTest::newRow("fractions within range") << mac + "5001.5,5002,True,True,False,True,12.7,0.5,2.7,3.2,1"
                + lists << mac + "5001.5,5002,True,True,False,True,12.7,0.5,2.7,3.2,1" + lists;
        // A record whose field count is not the expected one comes back unchanged.
        QTest::newRow("wrong field count is left to the reader") << "a,b,c"
                                                                 << "a,b,c";
    }
    void recordRanges()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        QCOMPARE(core::recordWithinRanges(record), expected);
    }
};

QTEST_GUILESS_MAIN(TstPasswordScramble)
#include "tst_password_scramble.moc"
