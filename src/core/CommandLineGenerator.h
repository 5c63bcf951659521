#pragma once
// The command line that runs the current settings unattended: " /KEY-value" tokens in the order the
// start-up reader knows them. Pure: the settings pages fill CommandLineSettings from the controls.
#include <QString>

namespace core {

struct CommandLineSettings {
    int startMode = 0; // 0 no automatic start, 1 automatic start with the window, 2 silent
    QString mac; // the interface selector's caption
    bool serverTest = false;
    bool tcp = true; // a server test over TCP (else the hidden UDP choice)
    QString tcpPort;
    QString udpPort;
    QString location; // folder or server address
    bool testWrite = true;
    bool testRead = true;
    int minPosition = 28;
    int maxPosition = 28;
    QString packets;
    QString seconds;
    QString note;
    int unitIndex = 1;
    int statistic = 0; // 0 average, 1 maximum, 2 minimum
    bool logResults = true;
    bool logAllThree = false;
    QString logFolder;
    int testsQty = 0;
    int testsDelay = 69;
    bool binary = false;
    bool deleteFile = true;
    bool printDetails = false;
    bool printChart = true;
    int chunkPosition = 7;
    int packetCreation = 1;
    bool emailEnabled = false;
    bool emailAlways = false;
    bool emailBelow = false; // neither: Manual
    int emailBelowPosition = 0;
    QString smtpServer;
    QString smtpUser;
    QString smtpFrom;
    QString smtpTo;
    QString smtpSubject;
    int smtpEncryption = 0;
    QString smtpPort;
};

// The statistic as the THPUT token writes it: "AVG", "MAX", "MIN".
QString statisticWord(int statistic);

// One token, " /KEY-value". A value holding a character that a shell acts on (blanks, quotes, $, ;,
// |, &, brackets, wildcards ...) is single-quoted, so that the pasted line runs nothing else and the
// shell hands the program the value unchanged; other tokens are written plain.
QString commandLineToken(const QString& key, const QString& value);

// The whole line, beginning with a blank. The e-mail password is never written: an unattended run
// uses the stored one.
QString generateCommandLine(const CommandLineSettings& s);

} // namespace core
