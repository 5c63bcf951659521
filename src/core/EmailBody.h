#pragma once
// The texts of the e-mails: the HTML head both e-mails begin with, the test e-mail's body, the
// results e-mail's body (settings table, results table, per-packet table), its subject and the
// recipient list. Every inserted value goes through emailText(), so a "<" or "&" in a path or a
// note shows as itself and the message holds ASCII only.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace core {

// The fixed head of 106 characters that declares the body's character set.
QString emailHtmlHead();

// An inserted value as HTML text: "&", "<", ">" and '"' escaped, every character outside ASCII
// written as a numeric character reference, so the declared character set stays true.
QString emailText(const QString& value);

// The whole body of the test e-mail.
QString testEmailBody();

// What the results e-mail shows, as the window shows it.
struct ResultsEmailFields {
    QString computerName;
    QString date;
    QString ipAddress;
    QString macAddress;
    bool sizedTest = true; // a packet-size test (else a time-based one)
    QString packetSizeMin;
    QString packetSizeMax;
    QString seconds;
    QString packets;
    bool serverTest = false;
    QString location; // folder path or server address
    QString tcpPort;
    QString status;
    QString logNotes;
    std::array<QString, 5> write; // rows "Packet Size (Bytes):" … "Bits per second:"
    std::array<QString, 5> read;
    QString writeSpeed;
    QString readSpeed;
    QString statistic; // "Average", "Maximum" or "Minimum"
    QString unitLabel; // "Mbps", "KiBps" …
};

// The body from the head through the results table's "</table>".
QString resultsEmailTables(const ResultsEmailFields& fields);

// The per-packet table: the five headings (length, write speed, read speed, write time, read time)
// and one row of those five cells per packet.
QString packetEmailTable(const QStringList& headings, const QList<QStringList>& rows);

// The subject: the custom subject, with the alert wording and the threshold label for an alert;
// "Pelvane Results" when that leaves it empty. Line breaks are removed.
QString resultsEmailSubject(const QString& customSubject, bool alert, const QString& thresholdLabel);

// The comma-separated recipients, each trimmed, line breaks removed, empty ones left out.
QStringList emailRecipients(const QString& toText);

// A header value or an address without CR and LF.
QString withoutLineBreaks(const QString& value);

} // namespace core
