#include "core/SecretMask.h"

#include <QRegularExpression>

namespace core {

namespace {
const QString kKey = QStringLiteral("SMTP3-");
const QString kMasked = QStringLiteral("SMTP3-********");
} // namespace

QString maskCommandArg(const QString& arg)
{
    return arg.startsWith(kKey, Qt::CaseInsensitive) ? kMasked : arg;
}

QStringList maskCommandArgs(const QStringList& args)
{
    QStringList out;
    out.reserve(args.size());
    for (const QString& a : args)
        out << maskCommandArg(a);
    return out;
}

QString maskCommandLine(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("(^| /|~)SMTP3-(?:(?! /)[^~\\r\\n])*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1") + kMasked);
    return out;
}

} // namespace core
