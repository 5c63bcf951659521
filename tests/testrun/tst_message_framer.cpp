// Reading the helper's messages out of arbitrarily split or joined reads.
#include "protocol/MessageFramer.h"

#include <QtTest>

using protocol::MessageFramer;

// Feeds a MessageFramer reads that are cut and joined at odd places and checks which messages it
// gives back, for both the display side and the command side.
class TstMessageFramer : public QObject {
    Q_OBJECT

    // Each message as code/payload; a continuation as +code/payload.
    static QStringList drain(MessageFramer& f)
    {
        QStringList out;
        // next() yields whole messages until none is left, so one call takes every complete
        // message buffered so far and leaves a partial one inside the framer.
        while (auto m = f.next())
            out << QString::fromUtf8((m->continuation ? "+" : "") + m->code + "/" + m->payload);
        return out;
    }

    static QStringList flush(MessageFramer& f)
    {
        QStringList out;
        // flushPending() gives at most one message: the partial one held back, as a quiet spell on
        // the channel would release it.
        if (auto m = f.flushPending())
            out << QString::fromUtf8((m->continuation ? "+" : "") + m->code + "/" + m->payload);
        return out;
    }

private slots:
    void displayListSplitInThreePieces()
    {
        // 1000 packets: "920" carries 1001 times.
        QByteArray list = "920";
        // For i = 0 this appends "0" with no comma; each later i appends ",0.25". That makes 1001
        // fields, which setPackets(1000) tells the framer to wait for.
        for (int i = 0; i <= 1000; ++i)
            list += (i ? "," : "") + QByteArray::number(i ? 0.25 : 0.0);
        MessageFramer f(MessageFramer::Side::Display);
        f.setPackets(1000);
        // The two cut points split the list into thirds, so neither of the first two appends holds
        // the full field count and next() stays empty.
        const qsizetype a = list.size() / 3, b = 2 * list.size() / 3;
        f.append(list.left(a));
        QVERIFY(!f.next());
        f.append(list.mid(a, b - a));
        QVERIFY(!f.next());
        f.append(list.mid(b));
        auto m = f.next();
        QVERIFY(m);
        QCOMPARE(m->code, QByteArray("920"));
        QCOMPARE(m->payload.count(',') + 1, 1001);
        QVERIFY(!f.next());
    }

    void displayCodesSplitAndJoined()
    {
        MessageFramer f(MessageFramer::Side::Display);
        f.setPackets(1);
        // A lone "1" is not yet a three-character code. "00900Writing" then completes "100" and
        // starts a "900" status whose text runs to the end of the read.
        f.append("1");
        QVERIFY(!f.next());
        f.append("00900Writing");
        QCOMPARE(drain(f), QStringList({ "100/", "900/Writing" }));
        f.append("910");
        QVERIFY(!f.next()); // one field of three
        // With one packet a "910" list is complete at three fields, as "0,0,1000000" shows; the
        // "920" list of the test above has one field more than its packet count.
        f.append("0,0,1000000");
        QCOMPARE(drain(f), QStringList({ "910/0,0,1000000" }));
        f.append("9971");
        QCOMPARE(drain(f), QStringList({ "997/1" }));
        // "910,1" has only two of the three fields, so nothing comes out until flushPending()
        // hands over what has arrived.
        f.append("910,1");
        QVERIFY(!f.next());
        QCOMPARE(f.flushPending()->payload, QByteArray(",1")); // incomplete list after a quiet spell
    }

    // Two packets: sizes "910" have 4 fields, times "920" have 3. Each piece is one read; "|"
    // marks a quiet spell (the framer is flushed there).
    void listCutInsideItsLastNumber_data()
    {
        // Each row shows a list whose field count is already complete while its last number may
        // still grow. The framer gives out the list, then the whole list again as a "+"
        // continuation once more digits come. For example, "0,0.25,0.2" followed by "5" becomes
        // "+920/0,0.25,0.25".
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("rest alone, then the next message") << QStringList { "9200,0.25,0.2", "5",
            "900Finished..." } << QStringList { "920/0,0.25,0.2", "+920/0,0.25,0.25", "900/Finished..." };
        QTest::newRow("rest and the next message in one read") << QStringList { "9200,0.25,0.2",
            "5900Finished..." } << QStringList { "920/0,0.25,0.2", "+920/0,0.25,0.25", "900/Finished..." };
        QTest::newRow("rest followed by a list")
            << QStringList { "9100,0,1000000,100000", "0920", "0,0.5,0.5" }
            << QStringList { "910/0,0,1000000,100000", "+910/0,0,1000000,1000000", "920/0,0.5,0.5" };
        QTest::newRow("cut after the last comma, rest starts like a greeting")
            << QStringList { "9100,0,1000000,", "1000000920", "0,0.5,0.5" }
            << QStringList { "910/0,0,1000000,", "+910/0,0,1000000,1000000", "920/0,0.5,0.5" };
        QTest::newRow("rest after a quiet spell") << QStringList { "9200,0.25,0.2", "5", "|",
            "9971" } << QStringList { "920/0,0.25,0.2", "+920/0,0.25,0.25", "997/1" };
        // After the flush gives out the short "0,0.2", the next read supplies "5" for 0.25 and the
        // missing ",0.25". The continuation repeats the whole corrected list before "900" starts a
        // status.
        QTest::newRow("list flushed short, its missing fields follow") << QStringList { "9200,0.2", "|",
            "5,0.25900Finished..." } << QStringList { "920/0,0.2", "+920/0,0.25,0.25", "900/Finished..." };
        QTest::newRow("unknown code after a status")
            << QStringList { "900Writing", "950junk" } << QStringList { "900/Writing", "950/junk" };
        // A read that does not begin with a digit does not continue the list. Its first three
        // characters "x59" are taken as a code and "00" as the payload.
        QTest::newRow("text after a list is no continuation")
            << QStringList { "9200,0.25,0.25", "x5900" } << QStringList { "920/0,0.25,0.25", "x59/00" };
    }
    // Drains after every read and flushes at each "|" and once at the end, so a list still held
    // back when the reads run out also appears in the output.
    void listCutInsideItsLastNumber()
    {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, messages);
        MessageFramer f(MessageFramer::Side::Display);
        f.setPackets(2);
        QStringList out;
        for (const QString& r : reads) {
            if (r == "|") {
                out << flush(f);
                continue;
            }
            f.append(r.toUtf8());
            out << drain(f);
        }
        out << flush(f);
        QCOMPARE(out, messages);
    }

    void greetingOnlyFirst()
    {
        MessageFramer f(MessageFramer::Side::Display);
        f.setPackets(1);
        // After a greeting and a status, a later "100" read on its own still comes out as one
        // "100/" message with an empty payload, and nothing is left over.
        f.append("100900Writing");
        QCOMPARE(drain(f), QStringList({ "100/", "900/Writing" }));
        f.append("100");
        QCOMPARE(drain(f), QStringList({ "100/" }));
        QVERIFY(!f.next());
    }

    void commandSide()
    {
        MessageFramer f(MessageFramer::Side::Command);
        // An echo length of 5 makes code "120" wait for exactly five payload bytes. "ab" and "cde"
        // join into "120/abcde", and the "200" behind them is a message of its own.
        f.setEchoLength(5);
        f.append("10");
        QVERIFY(!f.next());
        f.append("0120ab");
        QCOMPARE(drain(f), QStringList({ "100/" }));
        f.append("cde200");
        QCOMPARE(drain(f), QStringList({ "120/abcde", "200/" }));
        // The first "220" has an empty payload. The second takes "The End", the rest of the read,
        // as its payload.
        f.append("220220The End");
        QCOMPARE(drain(f), QStringList({ "220/", "220/The End" }));
        // "x" alone is held. "yz" completes a three-character code "xyz", which comes out with an
        // empty payload.
        f.append("x");
        QVERIFY(!f.next());
        f.append("yz");
        QCOMPARE(drain(f), QStringList({ "xyz/" }));
    }
};

QTEST_GUILESS_MAIN(TstMessageFramer)
#include "tst_message_framer.moc"
