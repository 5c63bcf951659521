#include "core/SecretMask.h"

#include "core/CommandOptions.h"

namespace core {

namespace {

const QString kMasked = QStringLiteral("SMTP3-********");

QString withoutBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// An argument that ends a password's pieces: one whose key the program reads or writes, compared
// whole as the reader compares it. A blank or TAB around the key makes it a key the reader passes
// over, so such an argument still counts as a piece of the password.
bool hasKnownKey(const QString& arg)
{
    const QString key = optionKeyText(arg);
    return optionKeyFor(key) != OptionKey::Unknown || key == QLatin1String("SILENT")
        || key == QLatin1String("UDPPORT");
}

// One line of text: its arguments and what stands between them.
QString maskLine(const QString& line)
{
    // Argument starts: the line's start, after each " /" and after each "~".
    QList<qsizetype> starts { 0 };
    QList<qsizetype> ends; // where the separator before the next argument begins
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'~') {
            ends << i;
            starts << i + 1;
        } else if (line.at(i) == u' ' && i + 1 < line.size() && line.at(i + 1) == u'/') {
            ends << i;
            starts << i + 2;
            ++i;
        }
    }
    ends << line.size();

    QString out;
    bool masking = false;
    for (qsizetype k = 0; k < starts.size(); ++k) {
        const QString arg = line.mid(starts[k], ends[k] - starts[k]);
        const QString separator = k == 0 ? QString() : line.mid(ends[k - 1], starts[k] - ends[k - 1]);
        if (isPasswordArgument(arg)) {
            out += separator + kMasked;
            masking = true;
        } else if (masking && !hasKnownKey(arg)) {
            // a piece of the password: left out
        } else {
            masking = false;
            out += separator + arg;
        }
    }
    return out;
}

} // namespace

bool isPasswordArgument(const QString& arg)
{
    return withoutBlanks(optionKeyText(arg)).startsWith(QLatin1String("SMTP3"));
}

QList<bool> secretArguments(const QStringList& args)
{
    QList<bool> secret;
    secret.reserve(args.size());
    bool inPassword = false;
    for (const QString& a : args) {
        if (isPasswordArgument(a))
            inPassword = true;
        else if (inPassword && hasKnownKey(a))
            inPassword = false;
        secret << inPassword;
    }
    return secret;
}

QString maskCommandArg(const QString& arg)
{
    return isPasswordArgument(arg) ? kMasked : arg;
}

QStringList maskCommandArgs(const QStringList& args)
{
    const QList<bool> secret = secretArguments(args);
    QStringList out;
    out.reserve(args.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (isPasswordArgument(args[i]))
            out << kMasked;
        else if (!secret[i])
            out << args[i];
    }
    return out;
}

QString maskCommandLine(const QString& text)
{
    // Lines are masked one by one, so a masked password never swallows the next line.
    QString out;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = from;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        out += maskLine(text.mid(from, end - from));
        if (end >= text.size())
            break;
        out += text.at(end);
        from = end + 1;
    }
    return out;
}

} // namespace core
