/*
 * Assembles the HTML text of the program's e-mails by concatenating strings. Every value passed in
 * goes through emailText before it is appended. The two row helpers fix the cell layout of the
 * settings table and the results table. resultsEmailTables produces the head, the settings table
 * and the results table, and packetEmailTable produces a separate per-packet table.
 * resultsEmailSubject, emailRecipients and withoutLineBreaks strip CR and LF from header values.
 */
#include "core/EmailBody.h"

namespace core {

namespace {

// Each value cell opens with two non-breaking spaces, which indent it from its label.
const QString kValueCell = QStringLiteral("<td>&nbsp; &nbsp;");

void settingsRow(QString& body, const char* label, const QString& value)
{
    // The label already carries its own "<td>" opening tag, so only its closing tag is added here.
    // The value is escaped, but the label is inserted as raw markup.
    body += QStringLiteral("<tr>") + QLatin1String(label) + QStringLiteral("</td>") + kValueCell
        + emailText(value) + QStringLiteral("</td></tr>");
}

void resultsRow(QString& body, const char* label, const QString& write, const QString& read)
{
    body += QStringLiteral("<tr>") + QLatin1String(label) + QStringLiteral("</td>") + kValueCell
        + emailText(write) + QStringLiteral("</td>") + kValueCell + emailText(read)
        + QStringLiteral("</td></tr>");
}

} // namespace

QString emailHtmlHead()
{
    return QStringLiteral("<html><head><meta content=\"text/html; charset=ISO-8859-1\" "
                          "http-equiv=\"content-type\"><title></title></head>");
}

QString emailText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    // Working on UCS-4 code points makes a surrogate pair one character and so one reference:
    // U+1F600 becomes "&#128512;" rather than two halves.
    for (const char32_t c : value.toUcs4()) {
        switch (c) {
        case U'&':
            out += QStringLiteral("&amp;");
            break;
        case U'<':
            out += QStringLiteral("&lt;");
            break;
        case U'>':
            out += QStringLiteral("&gt;");
            break;
        case U'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // ASCII control characters pass through unchanged. Only code points from 0x80 upward
            // become numeric references.
            if (c < 0x80)
                out += QChar(char16_t(c));
            else
                out += QStringLiteral("&#") + QString::number(quint32(c)) + QLatin1Char(';');
        }
    }
    return out;
}

QString testEmailBody()
{
    return emailHtmlHead()
        + QStringLiteral("<body>This is a test email sent from Pelvane.<br><br>If you received this message, "
                         "then your email server is set up correctly.</body></html>");
}

QString resultsEmailTables(const ResultsEmailFields& f)
{
    QString body = emailHtmlHead() + QStringLiteral("<body>");
    body += QStringLiteral("<strong>Pelvane Results (") + emailText(f.date)
        + QStringLiteral(")</strong><br><br>");
    body += QStringLiteral("<table>");
    settingsRow(body, "<td><strong>Computer Name:</strong>", f.computerName);
    settingsRow(body, "<td><strong>IP Address:</strong>", f.ipAddress);
    settingsRow(body, "<td><strong>MAC Address:</strong>", f.macAddress);
    // A packet-size test shows the minimum and the maximum. A time-based test shows a single size,
    // taken from packetSizeMin, together with its seconds.
    if (f.sizedTest) {
        settingsRow(body, "<td><strong>Packet Size (Min):</strong>", f.packetSizeMin);
        settingsRow(body, "<td><strong>Packet Size (Max):</strong>", f.packetSizeMax);
    } else {
        settingsRow(body, "<td><strong>Packet Size:</strong>", f.packetSizeMin);
        settingsRow(body, "<td><strong>Seconds (1-3600):</strong>", f.seconds);
    }
    settingsRow(body, "<td><strong>Packets:</strong>", f.packets);
    // The same location field is labelled as the server address or as the folder, depending on
    // serverTest.
    if (f.serverTest) {
        settingsRow(body, "<td><strong>Kavo Server IP:</strong>", f.location);
        settingsRow(body, "<td><strong>TCP Port:</strong>", f.tcpPort);
    } else {
        settingsRow(body, "<td><strong>Folder:</strong>", f.location);
    }
    settingsRow(body, "<td><strong>Status:</strong>", f.status);
    settingsRow(body, "<td><strong>Log Notes:</strong>", f.logNotes);
    body += QStringLiteral("</table><hr><table>");

    body += QStringLiteral("<tr><td></td><td><strong>&nbsp; &nbsp;<u>Writing (Upload)</u></strong></td>"
                           "<td><strong>&nbsp; &nbsp;<u>Reading (Download)</u></strong></td></tr>");
    const char* labels[5] = { "<td><strong>Packet Size (Bytes): </strong>",
        "<td><strong>Time / Packet:</strong>", "<td><strong>Time to complete:</strong>",
        "<td><strong>Bytes per second:</strong>", "<td><strong>Bits per second:</strong>" };
    // The five labels pair with write[i] and read[i] by index, so both arrays must follow the
    // labels' order.
    for (size_t i = 0; i < 5; ++i)
        resultsRow(body, labels[i], f.write[i], f.read[i]);
    const QString rule = QStringLiteral("<td><strong>&nbsp; &nbsp;-------------------------</strong></td>");
    body += QStringLiteral("<tr><td></td>") + rule + rule + QStringLiteral("</tr>");
    // The summary row, such as "Mbps (Average)", shows the chosen statistic's write speed and read
    // speed in bold.
    body += QStringLiteral("<tr><td><strong>") + emailText(f.unitLabel) + QStringLiteral(" (")
        + emailText(f.statistic) + QStringLiteral(")</strong></td><td><strong>&nbsp; &nbsp;")
        + emailText(f.writeSpeed) + QStringLiteral("</strong></td><td><strong>&nbsp; &nbsp;")
        + emailText(f.readSpeed) + QStringLiteral("</strong></td></tr>");
    body += QStringLiteral("</table>");
    return body;
}

QString packetEmailTable(const QStringList& headings, const QList<QStringList>& rows)
{
    // The first column numbers the rows itself, starting at 1. headings.value and cells.value give
    // an empty string where fewer than five entries exist.
    QString t = QStringLiteral("<hr><table><tr><td><strong><u> Pack </u></strong></td>");
    for (int k = 0; k < 5; ++k)
        t += QStringLiteral("<td><strong>&nbsp; &nbsp;<u>") + emailText(headings.value(k))
            + QStringLiteral("</u></strong></td>");
    t += QStringLiteral("</tr>");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& cells = rows[r];
        t += QStringLiteral("<tr><td><strong>") + QString::number(r + 1) + QStringLiteral("</strong> </td>");
        for (int k = 0; k < 5; ++k) {
            t += kValueCell + emailText(cells.value(k));
            // The write-speed cell alone ends with a blank after its tag.
            t += k == 1 ? QStringLiteral(" </td> ") : QStringLiteral(" </td>");
        }
        t += QStringLiteral("</tr>");
    }
    t += QStringLiteral("</table>");
    return t;
}

QString resultsEmailSubject(const QString& customSubject, bool alert, const QString& thresholdLabel)
{
    QString subject = customSubject;
    if (alert) {
        // With an empty custom subject the alert wording starts the subject; otherwise the wording
        // and the threshold label are appended after the custom text.
        if (subject.isEmpty())
            subject = QStringLiteral("Pelvane ALERT!!  Results are below ") + thresholdLabel;
        else
            subject += QStringLiteral(" ALERT!!  Results are below ") + thresholdLabel;
    }
    // Only a non-alert message with an empty custom subject reaches this default, because an alert
    // subject is never empty.
    if (subject.isEmpty())
        subject = QStringLiteral("Pelvane Results");
    // Line breaks are removed last, so neither the custom text nor the threshold label can start
    // another header line.
    return withoutLineBreaks(subject);
}

QStringList emailRecipients(const QString& toText)
{
    QStringList recipients;
    // Fields are split only at commas and no address format is checked: "a, ,b" yields "a" and
    // "b".
    for (const QString& field : toText.split(QLatin1Char(','))) {
        const QString address = withoutLineBreaks(field).trimmed();
        if (!address.isEmpty())
            recipients << address;
    }
    return recipients;
}

QString withoutLineBreaks(const QString& value)
{
    QString out = value;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

} // namespace core
