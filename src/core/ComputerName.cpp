/*
 * Builds the computer's name for reports and for Kavo Server by reducing the host name to ASCII
 * with toAsciiName.
 */
#include "core/ComputerName.h"

#include <QSysInfo>

namespace core {

QString toAsciiName(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // After NFKD decomposition an accent is a separate mark and is dropped, and a surrogate
        // pair gives a single "?" because its low half is skipped.
        if (c.unicode() < 0x80)
            out += c;
        else if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining
            || c.category() == QChar::Mark_Enclosing || c.isLowSurrogate())
            continue;
        else
            out += QLatin1Char('?');
    }
    return out;
}

QString computerName()
{
    return toAsciiName(QSysInfo::machineHostName());
}

} // namespace core
