/*
 * Turns a CommandLineSettings snapshot into the start-up line. generateCommandLine walks the
 * settings in a fixed order and passes each key and value to commandLineToken, which writes the
 * value bare when every character passes plainForShell and single-quotes it otherwise. Some tokens
 * hang on others: SECONDS appears only when both positions are 0, LOGLOC only when logging, and
 * the SMTP block only when a mail mode is chosen.
 */
#include "core/CommandLineGenerator.h"

#include "core/TextBool.h"

namespace core {

namespace {

// Any character outside ASCII counts as one a shell may act on, so a value holding one is quoted.
bool plainForShell(QChar c)
{
    if (c.unicode() >= 128)
        return false;
    const char a = char(c.unicode());
    if ((a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z') || (a >= '0' && a <= '9'))
        return true;
    switch (a) {
    case '_':
    case '-':
    case '.':
    case '/':
    case ':':
    case ',':
    case '+':
    case '=':
    case '@':
    case '%':
        return true;
    default:
        return false;
    }
}

QString boolValue(bool b)
{
    return QString::fromLatin1(boolText(b));
}

} // namespace

QString statisticWord(int statistic)
{
    // Any value other than 1 or 2, out-of-range ones included, writes AVG.
    switch (statistic) {
    case 1:
        return QStringLiteral("MAX");
    case 2:
        return QStringLiteral("MIN");
    default:
        return QStringLiteral("AVG");
    }
}

QString commandLineToken(const QString& key, const QString& value)
{
    bool plain = true;
    // An empty value stays plain, so an empty note gives " /NOTE-" with nothing after the hyphen.
    for (QChar c : value)
        plain = plain && plainForShell(c);
    if (plain)
        return QStringLiteral(" /") + key + QLatin1Char('-') + value;
    // Inside single quotes the shell acts on nothing; a quote itself closes, is escaped and reopens.
    QString quoted = value;
    // Example: the value it's becomes it'\''s, and the token is " /NOTE-'it'\''s'".
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral(" /") + key + QStringLiteral("-'") + quoted + QLatin1Char('\'');
}

QString generateCommandLine(const CommandLineSettings& s)
{
    QString out;
    auto add = [&out](const char* key, const QString& value) {
        out += commandLineToken(QString::fromLatin1(key), value);
    };
    auto addNumber = [&add](const char* key, int n) { add(key, QString::number(n)); };

    // A start mode of 0 writes no SILENT token at all.
    if (s.startMode == 2)
        add("SILENT", QStringLiteral("True"));
    else if (s.startMode == 1)
        add("SILENT", QStringLiteral("False"));
    add("MAC", s.mac);
    if (s.serverTest) {
        if (s.tcp)
            add("TCPPORT", s.tcpPort);
        else
            add("UDPPORT", s.udpPort);
        add("SERVER", s.location);
        add("TESTW", boolValue(s.testWrite));
    } else {
        // A folder test always writes: the reader turns the write test on by itself.
        add("FOLDER", s.location);
    }
    add("TESTR", boolValue(s.testRead));
    addNumber("MIN", s.minPosition);
    addNumber("MAX", s.maxPosition);
    add("PACKETS", s.packets);
    // Example: MIN 28 and MAX 28 leave SECONDS out; MIN 0 and MAX 0 write it.
    if (s.minPosition == 0 && s.maxPosition == 0)
        add("SECONDS", s.seconds);
    add("NOTE", s.note);
    addNumber("CALCAS", s.unitIndex);
    add("THPUT", statisticWord(s.statistic));
    if (!s.logResults)
        add("LOG", QStringLiteral("FALSE"));
    else
        add("LOG", s.logAllThree ? QStringLiteral("ALL") : QStringLiteral("True"));
    if (s.logResults)
        add("LOGLOC", s.logFolder);
    add("MULT", QString::number(s.testsQty) + QLatin1Char('-') + QString::number(s.testsDelay));
    add("BIN", boolValue(s.binary));
    add("DEL", boolValue(s.deleteFile));
    add("SHOWDETAILS", boolValue(s.printDetails));
    add("SHOWCHART", boolValue(s.printChart));
    addNumber("CHUNK", s.chunkPosition);
    addNumber("PACKETCREATE", s.packetCreation);

    // 56 stands for always and 1 to 55 for a threshold position; 0 covers mail turned off and the
    // Manual choice alike.
    int email = 0;
    if (s.emailEnabled && s.emailAlways)
        email = 56;
    else if (s.emailEnabled && s.emailBelow)
        email = s.emailBelowPosition;
    addNumber("EMAIL", email);
    // Manual mail writes EMAIL-0 and no server details, since nothing would be sent unattended.
    if (s.emailEnabled && (s.emailAlways || s.emailBelow)) {
        // No SMTP3: the password stays in the settings file, out of the shown and copied line.
        add("SMTP1", s.smtpServer);
        add("SMTP2", s.smtpUser);
        add("SMTP4", s.smtpFrom);
        add("SMTP5", s.smtpTo);
        add("SMTP8", s.smtpSubject);
        addNumber("SMTP6", s.smtpEncryption);
        add("SMTP7", s.smtpPort);
    }
    return out;
}

} // namespace core
