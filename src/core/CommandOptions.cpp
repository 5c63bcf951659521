/*
 * Reads arguments of the form KEY-value into CommandOption records. readCommandOptions calls
 * readCommandOption for each argument, which splits at the first hyphen, upper-cases the key,
 * upper-cases a TRUE or FALSE value, reads the value's leading number, maps the key through kKeys
 * and then applies that key's range check, setting accepted and, for most numeric keys, position.
 * The secret flag set per argument is then replaced by the one secretArguments gives for the whole
 * list.
 */
#include "core/CommandOptions.h"

#include "core/NumberText.h"
#include "core/SecretMask.h"

#include <cmath>

namespace core {

namespace {

struct KeyName {
    const char* name;
    OptionKey id;
};

// Searched in order by optionKeyFor; a key is found only when its upper-cased text equals a name
// exactly.
const KeyName kKeys[] = {
    { "MAC", OptionKey::Mac },
    { "TCPPORT", OptionKey::TcpPort },
    { "TESTW", OptionKey::TestW },
    { "TESTR", OptionKey::TestR },
    { "FOLDER", OptionKey::Folder },
    { "SERVER", OptionKey::Server },
    { "MIN", OptionKey::Min },
    { "MAX", OptionKey::Max },
    { "PACKETS", OptionKey::Packets },
    { "SECONDS", OptionKey::Seconds },
    { "NOTE", OptionKey::Note },
    { "CALCAS", OptionKey::CalcAs },
    { "THPUT", OptionKey::Thput },
    { "LOG", OptionKey::Log },
    { "LOGLOC", OptionKey::LogLoc },
    { "MULT", OptionKey::Mult },
    { "BIN", OptionKey::Bin },
    { "DEL", OptionKey::Del },
    { "SHOWDETAILS", OptionKey::ShowDetails },
    { "SHOWCHART", OptionKey::ShowChart },
    { "CHUNK", OptionKey::Chunk },
    { "PACKETCREATE", OptionKey::PacketCreate },
    { "EMAIL", OptionKey::Email },
    { "SMTP1", OptionKey::Smtp1 },
    { "SMTP2", OptionKey::Smtp2 },
    { "SMTP3", OptionKey::Smtp3 },
    { "SMTP4", OptionKey::Smtp4 },
    { "SMTP5", OptionKey::Smtp5 },
    { "SMTP8", OptionKey::Smtp8 },
    { "SMTP6", OptionKey::Smtp6 },
    { "SMTP7", OptionKey::Smtp7 },
};

// Both bounds are exclusive: the range (-1, 64) admits 0 up to just under 64.
bool strictlyWithin(double n, double low, double high)
{
    return n > low && n < high;
}

int cut(double n)
{
    // Truncates toward zero, then clamps to the bounds given so the int conversion stays in range;
    // 7.9 gives 7 and -0.5 gives 0.
    return int(clampToInt64(std::trunc(n), -2147483647, 2147483647));
}

// A number within (low, high): accepted, and its whole part as the position.
void takeNumber(CommandOption& o, double low, double high)
{
    // Example: CALCAS-5.7 within (-1, 6) is accepted with position 5; CALCAS-6 is refused with
    // position 0.
    o.accepted = strictlyWithin(o.number, low, high);
    o.position = o.accepted ? cut(o.number) : 0;
}

// THPUT: the words the generator writes (AVG, MAX, MIN, any case) or the numbers 0, 1, 2.
void takeStatistic(CommandOption& o)
{
    // A word match returns at once and leaves accepted untouched; "max" gives position 1.
    const QString word = o.value.trimmed().toUpper();
    const char* const words[] = { "AVG", "MAX", "MIN" };
    for (int i = 0; i < 3; ++i) {
        if (word == QLatin1String(words[i])) {
            o.position = i;
            return;
        }
    }
    // Only exact numbers count: 1.5 is refused.
    o.accepted = o.number == 0 || o.number == 1 || o.number == 2;
    o.position = o.accepted ? int(o.number) : 0;
}

void takeMultiple(CommandOption& o)
{
    // Example: "3-60" gives quantity 3 and delay 60; quantity may be 0 to 121, delay 1 to 142.
    const QStringList parts = o.value.split(QLatin1Char('-'));
    const double q = leadingNumber(parts.value(0).toStdString());
    const double d = leadingNumber(parts.value(1).toStdString());
    o.quantityAccepted = strictlyWithin(q, -1, 122);
    o.quantity = o.quantityAccepted ? cut(q) : 0;
    // A fraction below 1 would cut to 0, below the slider's first position.
    o.delayAccepted = strictlyWithin(d, 0, 143) && d >= 1;
    o.delay = o.delayAccepted ? cut(d) : 0;
    // One good half is enough for the option to be taken; the other half's own flag stays false.
    o.accepted = o.quantityAccepted || o.delayAccepted;
}

} // namespace

OptionKey optionKeyFor(const QString& upperKey)
{
    for (const KeyName& k : kKeys) {
        if (upperKey == QLatin1String(k.name))
            return k.id;
    }
    return OptionKey::Unknown;
}

QString optionKeyText(const QString& argument)
{
    // Only the first hyphen separates: a MAC address or a path keeps its own.
    const qsizetype hyphen = argument.indexOf(QLatin1Char('-'));
    // An argument without a hyphen is taken whole as the key.
    return (hyphen < 0 ? argument : argument.left(hyphen)).toUpper();
}

CommandOption readCommandOption(const QString& argument)
{
    CommandOption o;
    const qsizetype hyphen = argument.indexOf(QLatin1Char('-'));
    o.key = optionKeyText(argument);
    // Example: "MAC-00-11-22" gives key MAC and value "00-11-22".
    o.value = hyphen < 0 ? QString() : argument.mid(hyphen + 1);
    const QString upperValue = o.value.toUpper();
    // Only TRUE or FALSE in any case are upper-cased; every other value keeps its case, and truth
    // holds only for TRUE.
    if (upperValue == QLatin1String("TRUE") || upperValue == QLatin1String("FALSE"))
        o.value = upperValue;
    o.truth = o.value == QLatin1String("TRUE");
    o.number = leadingNumber(o.value.toStdString());
    o.id = optionKeyFor(o.key);
    // Provisional: readCommandOptions overwrites it with the flag judged over the whole argument
    // list.
    o.secret = isPasswordArgument(argument);

    switch (o.id) {
    case OptionKey::Min:
    case OptionKey::Max:
        o.accepted = strictlyWithin(o.number, -1, 64);
        // Example: MIN-63.9 gives position 63; MIN-64 is refused.
        o.position = o.accepted ? int(std::trunc(o.number)) : 0;
        break;
    case OptionKey::Packets:
        // PACKETS and SECONDS are only checked, not turned into a position.
        o.accepted = strictlyWithin(o.number, 0, 1001);
        break;
    case OptionKey::Seconds:
        o.accepted = strictlyWithin(o.number, 0, 3600);
        break;
    case OptionKey::CalcAs:
        takeNumber(o, -1, 6);
        break;
    case OptionKey::Thput:
        takeStatistic(o);
        break;
    case OptionKey::Log:
        o.accepted = upperValue == QLatin1String("FALSE") || upperValue == QLatin1String("TRUE")
            || upperValue == QLatin1String("ALL");
        break;
    case OptionKey::Mult:
        takeMultiple(o);
        break;
    case OptionKey::Chunk:
        // A fraction below 1 would cut to 0, below the slider's first position.
        takeNumber(o, 0, 9);
        // Example: CHUNK-0.5 cuts to 0 and is refused; CHUNK-8.9 gives position 8.
        o.accepted = o.accepted && o.position >= 1;
        break;
    case OptionKey::PacketCreate:
        // The list has the rows 0 and 1; -1 chooses none.
        takeNumber(o, -2, 2);
        break;
    case OptionKey::Email:
        // 0 and 56 exactly are the modes off and always; a fraction around them names no threshold.
        takeNumber(o, -1, 57);
        // Example: EMAIL-12.3 gives position 12; EMAIL-0.5 cuts to 0 but is not exactly 0, and
        // EMAIL-56.5 is not exactly 56, so both are refused.
        o.accepted = o.accepted && (o.number == 0 || o.number == 56 || (o.position >= 1 && o.position <= 55));
        break;
    case OptionKey::Smtp6:
        // Positions 0 to 4 are accepted.
        takeNumber(o, -1, 5);
        break;
    default:
        break;
    }
    return o;
}

QList<CommandOption> readCommandOptions(const QStringList& arguments)
{
    const QList<bool> secret = secretArguments(arguments);
    QList<CommandOption> out;
    out.reserve(arguments.size());
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        out << readCommandOption(arguments[i]);
        // Replaces the flag readCommandOption set, using the flag of the same index from
        // secretArguments.
        out.last().secret = secret[i];
    }
    return out;
}

} // namespace core
