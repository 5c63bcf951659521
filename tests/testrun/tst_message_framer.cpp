// Reading the helper's messages out of arbitrarily split or joined reads.
#include "protocol/MessageFramer.h"

#include <QtTest>

using protocol::MessageFramer;

class TstMessageFramer : public QObject {
    Q_OBJECT

    static QStringList drain(MessageFramer& f)
    {
        QStringList out;
        while (auto m = f.next())
            out << QString::fromUtf8(m->code + "/" + m->payload);
        return out;
    }

private slots:
    void displayListSplitInThreePieces()
    {
        // 1000 packets: "920" carries 1001 times.
        QByteArray list = "920";
        for (int i = 0; i <= 1000; ++i)
            list += (i ? "," : "") + QByteArray::number(i ? 0.25 : 0.0);
        MessageFramer f(MessageFramer::Side::Display);
        f.setPackets(1000);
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
        f.append("1");
        QVERIFY(!f.next());
        f.append("00900Writing");
        QCOMPARE(drain(f), QStringList({ "100/", "900/Writing" }));
        f.append("910");
        QVERIFY(!f.next()); // one field of three
        f.append("0,0,1000000");
        QCOMPARE(drain(f), QStringList({ "910/0,0,1000000" }));
        f.append("9971");
        QCOMPARE(drain(f), QStringList({ "997/1" }));
        f.append("910,1");
        QVERIFY(!f.next());
        QCOMPARE(f.flushPending()->payload, QByteArray(",1")); // incomplete list after a quiet spell
    }

    void commandSide()
    {
        MessageFramer f(MessageFramer::Side::Command);
        f.setEchoLength(5);
        f.append("10");
        QVERIFY(!f.next());
        f.append("0120ab");
        QCOMPARE(drain(f), QStringList({ "100/" }));
        f.append("cde200");
        QCOMPARE(drain(f), QStringList({ "120/abcde", "200/" }));
        f.append("220220The End");
        QCOMPARE(drain(f), QStringList({ "220/", "220/The End" }));
        f.append("x");
        QVERIFY(!f.next());
        f.append("yz");
        QCOMPARE(drain(f), QStringList({ "xyz/" }));
    }
};

QTEST_GUILESS_MAIN(TstMessageFramer)
#include "tst_message_framer.moc"
