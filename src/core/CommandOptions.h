#pragma once
// The reader of Pelvane's command-line options: each argument ("KEY-value", as the start-up cut it
// out of the command line) becomes a key, a value and, for the test set-up keys, the value's reading.
// Pure: applying an option to the window's controls is the window's business.
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// The keys the program knows, in the order in which a key is compared with them.
enum class OptionKey {
    Unknown,
    // Test set-up.
    Mac,
    TcpPort,
    TestW,
    TestR,
    Folder,
    Server,
    Min,
    Max,
    Packets,
    Seconds,
    Note,
    // Results, log, repetition and advanced settings.
    CalcAs,
    Thput,
    Log,
    LogLoc,
    Mult,
    Bin,
    Del,
    ShowDetails,
    ShowChart,
    Chunk,
    PacketCreate,
    // E-mail.
    Email,
    Smtp1,
    Smtp2,
    Smtp3,
    Smtp4,
    Smtp5,
    Smtp8,
    Smtp6,
    Smtp7,
};

struct CommandOption {
    OptionKey id = OptionKey::Unknown;
    QString key; // the text before the first hyphen (the whole argument without one), upper-cased
    QString value; // everything after the first hyphen; "TRUE"/"FALSE" in any case arrive upper-cased
    double number = 0; // the value's leading number, 0 when it begins with none
    bool truth = false; // the value is "TRUE"
    // The value lies within the key's range (MIN/MAX above -1 and below 64, PACKETS above 0 and below
    // 1001, SECONDS above 0 and below 3600, CALCAS above -1 and below 6, THPUT one of the statistics,
    // LOG "FALSE", "TRUE" or "ALL", MULT at least one part, CHUNK above 0 and below 9, PACKETCREATE a
    // whole part from -1 to 1, EMAIL above -1 and below 57, SMTP6 above -1 and below 5); text keys
    // take any text.
    bool accepted = true;
    // MIN, MAX, CHUNK: the slider position; CALCAS, PACKETCREATE, SMTP6: the row; THPUT: 0 average,
    // 1 maximum, 2 minimum; EMAIL: 0 off, 56 always, else the threshold position. The number without
    // its fraction.
    int position = 0;
    // MULT: the quantity (before the value's first hyphen) and the delay (up to a further hyphen),
    // each taken by itself.
    bool quantityAccepted = false;
    int quantity = 0;
    bool delayAccepted = false;
    int delay = 0;
    // The argument is, or is a piece of, the e-mail password (see core::secretArguments): any copy
    // of it that is shown or logged is masked.
    bool secret = false;

    bool isTestSetup() const { return id >= OptionKey::Mac && id <= OptionKey::Note; }
    bool isEmail() const { return id >= OptionKey::Email && id <= OptionKey::Smtp7; }
};

// The key of that name (upper case), Unknown for any other text.
OptionKey optionKeyFor(const QString& upperKey);

// An argument's key as the reader finds it: the text before the first hyphen (the whole argument
// without one), upper-cased. Nothing is trimmed.
QString optionKeyText(const QString& argument);

CommandOption readCommandOption(const QString& argument);
QList<CommandOption> readCommandOptions(const QStringList& arguments);

} // namespace core
