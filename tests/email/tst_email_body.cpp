// The texts of the e-mails, without a window: head, test body, the results tables in their row
// variants, the per-packet table, the subject rules, the recipients and the escaping of values.
#include "core/EmailBody.h"

#include <QtTest>

using namespace core;

namespace {

// The exact head that every e-mail body starts with; both tests compare against this copy, so a
// change to the program's head must be made here as well.
const QString kHead = QStringLiteral("<html><head><meta content=\"text/html; charset=ISO-8859-1\" "
                                     "http-equiv=\"content-type\"><title></title></head>");

// Rebuilds one settings row as the program lays it out: a bold label cell, then a value cell led
// by two non-breaking spaces, which lets whole row sequences be matched with contains().
QString settingsRow(const QString& label, const QString& value)
{
    return "<tr><td><strong>" + label + "</strong></td><td>&nbsp; &nbsp;" + value + "</td></tr>";
}

// Field values for a sized folder test that the other tests change one by one; the write and read
// lists each give the five rows from packet size to bits per second, in that order.
ResultsEmailFields folderFields()
{
    ResultsEmailFields f;
    f.computerName = "bench-01";
    f.date = "2026-12-13 21:00:00";
    f.ipAddress = "192.0.2.7";
    f.macAddress = "02:00:00:00:00:01";
    f.sizedTest = true;
    f.packetSizeMin = "1 MB";
    f.packetSizeMax = "1 MB";
    f.seconds = "2";
    f.packets = "3";
    f.serverTest = false;
    f.location = "/mnt/share";
    f.tcpPort = "4456";
    f.status = "Finished...";
    f.logNotes = "";
    // These are passed as text and put in unchanged, so the expected body can quote them word for
    // word.
    f.write = { "1,000,000", "0.0100", "0.0300", "100,000,000", "800,000,000" };
    f.read = { "1,000,000", "0.0050", "0.0150", "200,000,000", "1,600,000,000" };
    f.writeSpeed = "800.00";
    f.readSpeed = "1,600.00";
    f.statistic = "Average";
    f.unitLabel = "Mbps";
    return f;
}

} // namespace

class TstEmailBody : public QObject {
    Q_OBJECT

private slots:
    // The head length is checked as well as its text: 106 characters, so any extra whitespace or
    // byte in the head fails here too.
    void headAndTestBody()
    {
        QCOMPARE(emailHtmlHead(), kHead);
        QCOMPARE(emailHtmlHead().size(), 106);
        QCOMPARE(testEmailBody(),
            kHead
                + "<body>This is a test email sent from Pelvane.<br><br>If you received this message, then "
                  "your email server is set up correctly.</body></html>");
    }

    // A sized folder test: the whole text, fragment by fragment.
    void folderTestTables()
    {
        // The whole expected body: nine settings rows, a rule, then the results table with its
        // heading row, five value rows, a dash row and the statistic row labelled with the unit
        // and, in brackets, the statistic.
        const QString expected = kHead
            + "<body><strong>Pelvane Results (2026-12-13 21:00:00)</strong><br><br>" + "<table>"
            + settingsRow("Computer Name:", "bench-01") + settingsRow("IP Address:", "192.0.2.7")
            + settingsRow("MAC Address:", "02:00:00:00:00:01") + settingsRow("Packet Size (Min):", "1 MB")
            + settingsRow("Packet Size (Max):", "1 MB") + settingsRow("Packets:", "3")
            + settingsRow("Folder:", "/mnt/share") + settingsRow("Status:", "Finished...")
            + settingsRow("Log Notes:", "") + "</table><hr><table>"
            + "<tr><td></td><td><strong>&nbsp; &nbsp;<u>Writing (Upload)</u></strong></td>"
              "<td><strong>&nbsp; &nbsp;<u>Reading (Download)</u></strong></td></tr>"
            + "<tr><td><strong>Packet Size (Bytes): </strong></td><td>&nbsp; &nbsp;1,000,000</td>"
              "<td>&nbsp; &nbsp;1,000,000</td></tr>"
            + "<tr><td><strong>Time / Packet:</strong></td><td>&nbsp; &nbsp;0.0100</td><td>&nbsp; "
              "&nbsp;0.0050</td></tr>"
            + "<tr><td><strong>Time to complete:</strong></td><td>&nbsp; &nbsp;0.0300</td>"
              "<td>&nbsp; &nbsp;0.0150</td></tr>"
            + "<tr><td><strong>Bytes per second:</strong></td><td>&nbsp; &nbsp;100,000,000</td>"
              "<td>&nbsp; &nbsp;200,000,000</td></tr>"
            + "<tr><td><strong>Bits per second:</strong></td><td>&nbsp; &nbsp;800,000,000</td>"
              "<td>&nbsp; &nbsp;1,600,000,000</td></tr>"
            + "<tr><td></td><td><strong>&nbsp; &nbsp;-------------------------</strong></td>"
              "<td><strong>&nbsp; &nbsp;-------------------------</strong></td></tr>"
            + "<tr><td><strong>Mbps (Average)</strong></td><td><strong>&nbsp; &nbsp;800.00</strong></td>"
              "<td><strong>&nbsp; &nbsp;1,600.00</strong></td></tr></table>";
        // The tables end at the closing table tag; the caller adds the body end, with or without
        // the packet table in front of it.
        QCOMPARE(resultsEmailTables(folderFields()), expected);
    }

    // The row variants: time-based test, server test, and the statistic with another unit.
    void rowVariants()
    {
        // Switching to a time-based server test swaps the two packet-size rows for a single one
        // plus a seconds row, and the folder row for the server IP and TCP port rows.
        ResultsEmailFields f = folderFields();
        f.sizedTest = false;
        f.packetSizeMin = "Auto";
        f.seconds = "30";
        f.serverTest = true;
        f.location = "127.0.0.1";
        f.tcpPort = "4456";
        f.statistic = "Maximum";
        f.unitLabel = "Gbps";
        const QString body = resultsEmailTables(f);
        QVERIFY(body.contains(settingsRow("Packet Size:", "Auto") + settingsRow("Seconds (1-3600):", "30")
            + settingsRow("Packets:", "3") + settingsRow("Kavo Server IP:", "127.0.0.1")
            + settingsRow("TCP Port:", "4456") + settingsRow("Status:", "Finished...")));
        // The prefix "Packet Size (M" matches both Min and Max, so one check shows that neither
        // sized row is left.
        QVERIFY(!body.contains("Packet Size (M"));
        QVERIFY(!body.contains("Folder:"));
        QVERIFY(body.contains("<tr><td><strong>Gbps (Maximum)</strong></td>"));
        // Counts rows: 10 settings rows for the server test (computer, IP, MAC, packet size,
        // seconds, packets, server IP, port, status, notes) against 9 for the folder test, plus
        // the same 8 results rows in each.
        QCOMPARE(body.count("<tr>"), 10 + 8);
        QCOMPARE(resultsEmailTables(folderFields()).count("<tr>"), 9 + 8);
    }

    // Values are text: markup characters are escaped, characters outside ASCII become references,
    // so the whole body is ASCII under its declared character set.
    void valuesAreEscaped()
    {
        QCOMPARE(emailText("A&B <x>"), QStringLiteral("A&amp;B &lt;x&gt;"));
        QCOMPARE(emailText("say \"hi\""), QStringLiteral("say &quot;hi&quot;"));
        // Non-ASCII code points become decimal references: ü is 252, ß is 223, € is 8364, and the
        // emoji, which is two UTF-16 units in a QString, still gives one reference, 128512.
        QCOMPARE(emailText(QStringLiteral("Gr\u00fc\u00dfe \u20ac \U0001F600")),
            QStringLiteral("Gr&#252;&#223;e &#8364; &#128512;"));
        ResultsEmailFields f = folderFields();
        f.logNotes = QStringLiteral("A&B <x> \u00e9");
        f.location = "/mnt/<share>";
        const QString body = resultsEmailTables(f);
        QVERIFY(body.contains(settingsRow("Log Notes:", "A&amp;B &lt;x&gt; &#233;")));
        QVERIFY(body.contains(settingsRow("Folder:", "/mnt/&lt;share&gt;")));
        // Checks each character of the finished body, so an unescaped value anywhere would show up
        // as a code unit of 0x80 or higher.
        for (QChar c : body)
            QVERIFY(c.unicode() < 0x80);
    }

    // The per-packet table: a numbering column, then one column per heading, with the values given
    // row by row.
    void packetTable()
    {
        const QStringList headings { "Length", "Write Speed", "Read Speed", "Write Time", "Read Time" };
        const QString header = "<hr><table><tr><td><strong><u> Pack </u></strong></td>"
                               "<td><strong>&nbsp; &nbsp;<u>Length</u></strong></td>"
                               "<td><strong>&nbsp; &nbsp;<u>Write Speed</u></strong></td>"
                               "<td><strong>&nbsp; &nbsp;<u>Read Speed</u></strong></td>"
                               "<td><strong>&nbsp; &nbsp;<u>Write Time</u></strong></td>"
                               "<td><strong>&nbsp; &nbsp;<u>Read Time</u></strong></td></tr>";
        // With no rows the table is just the heading row and its closing tag.
        QCOMPARE(packetEmailTable(headings, {}), header + "</table>");

        QList<QStringList> rows;
        for (int i = 0; i < 10; ++i)
            rows << QStringList { "1,000,000", "800.00 Mbps", "", "0.0100", "" };
        const QString table = packetEmailTable(headings, rows);
        // The expected first row: the number is bold, and every cell ends with a space before its
        // closing tag; after the second value cell there is an extra space outside the tag.
        const QString row1 = "<tr><td><strong>1</strong> </td><td>&nbsp; &nbsp;1,000,000 </td>"
                             "<td>&nbsp; &nbsp;800.00 Mbps </td> <td>&nbsp; &nbsp; </td>"
                             "<td>&nbsp; &nbsp;0.0100 </td><td>&nbsp; &nbsp; </td></tr>";
        QVERIFY(table.startsWith(header + row1));
        QVERIFY(table.contains("<tr><td><strong>10</strong> </td>"));
        // Ten rows show that numbers count from 1 and are not zero-padded.
        QVERIFY(!table.contains("<strong>01</strong>"));
        QVERIFY(table.endsWith("</tr></table>"));
    }

    void subjects_data()
    {
        QTest::addColumn<QString>("custom");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("expected");
        // The subject falls back to the fixed default only when the custom text is empty; a lone
        // space is kept as it is, as the next row shows.
        QTest::newRow("empty") << "" << false << "Pelvane Results";
        QTest::newRow("custom") << "Nightly" << false << "Nightly";
        QTest::newRow("blank counts as text") << " " << false << " ";
        // An alert adds " ALERT!!  Results are below " (two spaces after the marks) and the
        // threshold text to the custom or default subject.
        QTest::newRow("alert, empty") << "" << true << "Pelvane ALERT!!  Results are below 50 Mbps";
        QTest::newRow("alert, custom") << "Nightly" << true << "Nightly ALERT!!  Results are below 50 Mbps";
        // CR and LF are removed rather than replaced, so "A\r\nBcc: x@y" becomes "ABcc: x@y" and
        // cannot begin a new header line.
        QTest::newRow("line breaks removed") << "A\r\nBcc: x@y" << false << "ABcc: x@y";
    }
    void subjects()
    {
        QFETCH(QString, custom);
        QFETCH(bool, alert);
        QFETCH(QString, expected);
        QCOMPARE(resultsEmailSubject(custom, alert, "50 Mbps"), expected);
    }

    void recipients()
    {
        // Recipients are split at commas and trimmed; empty entries, including a trailing one, are
        // dropped.
        QCOMPARE(emailRecipients("a@x.test, b@x.test"), (QStringList { "a@x.test", "b@x.test" }));
        QCOMPARE(emailRecipients("a@x.test,, b@x.test,"), (QStringList { "a@x.test", "b@x.test" }));
        QCOMPARE(emailRecipients("a@x.test\r\n, b@x\n.test"), (QStringList { "a@x.test", "b@x.test" }));
        // Input made only of separators and spaces gives an empty list.
        QCOMPARE(emailRecipients(" , "), QStringList());
    }
};

// No QApplication is created, since the text functions need no window.
QTEST_APPLESS_MAIN(TstEmailBody)
#include "tst_email_body.moc"
