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

bool strictlyWithin(double n, double low, double high)
{
    return n > low && n < high;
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
    return (hyphen < 0 ? argument : argument.left(hyphen)).toUpper();
}

CommandOption readCommandOption(const QString& argument)
{
    CommandOption o;
    const qsizetype hyphen = argument.indexOf(QLatin1Char('-'));
    o.key = optionKeyText(argument);
    o.value = hyphen < 0 ? QString() : argument.mid(hyphen + 1);
    const QString upperValue = o.value.toUpper();
    if (upperValue == QLatin1String("TRUE") || upperValue == QLatin1String("FALSE"))
        o.value = upperValue;
    o.truth = o.value == QLatin1String("TRUE");
    o.number = leadingNumber(o.value.toStdString());
    o.id = optionKeyFor(o.key);
    o.secret = isPasswordArgument(argument);

    switch (o.id) {
    case OptionKey::Min:
    case OptionKey::Max:
        o.accepted = strictlyWithin(o.number, -1, 64);
        o.position = o.accepted ? int(std::trunc(o.number)) : 0;
        break;
    case OptionKey::Packets:
        o.accepted = strictlyWithin(o.number, 0, 1001);
        break;
    case OptionKey::Seconds:
        o.accepted = strictlyWithin(o.number, 0, 3600);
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
        out.last().secret = secret[i];
    }
    return out;
}

} // namespace core
