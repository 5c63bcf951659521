#include "core/SecretMask.h"

namespace core {

QString maskedCommandArgument(const QString& argument)
{
    static const QString key = QStringLiteral("SMTP3-");
    if (argument.startsWith(key, Qt::CaseInsensitive))
        return QStringLiteral("SMTP3-********");
    return argument;
}

QStringList maskedCommandArguments(const QStringList& arguments)
{
    QStringList out;
    out.reserve(arguments.size());
    for (const QString& a : arguments)
        out << maskedCommandArgument(a);
    return out;
}

} // namespace core
