#include "core/StartupArgs.h"

namespace core {

StartupArgs parseStartupArgs(const QStringList& argumentsAfterProgram)
{
    // The program path stands first in the joined text; a fixed stand-in keeps its own " /" from cutting.
    QString text = QStringLiteral("P");
    for (const QString& arg : argumentsAfterProgram)
        text += QLatin1Char(' ') + arg;
    text.replace(QStringLiteral(" /"), QStringLiteral("\t"));
    QStringList tokens = text.split(QLatin1Char('\t'));

    StartupArgs result;
    for (int i = 1; i < tokens.size(); ++i) {
        const QString& t = tokens.at(i);
        if (t.compare(QLatin1String("SILENT"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("SILENT-TRUE"), Qt::CaseInsensitive) == 0)
            result.silent = true;
        if (t.compare(QLatin1String("SILENT-FALSE"), Qt::CaseInsensitive) == 0)
            result.autoStart = true;
    }
    tokens.removeFirst();
    result.args = tokens;
    return result;
}

} // namespace core
