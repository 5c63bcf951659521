#include "core/StartupArgs.h"

namespace core {

StartupArgs parseStartupArgs(const QStringList& argumentsAfterProgram)
{
    // The program path stands first in the joined text; a fixed stand-in keeps its own " /" from cutting.
    QString text = QStringLiteral("P");
    for (const QString& arg : argumentsAfterProgram)
        text += QLatin1Char(' ') + arg;
    // Cut at " /" itself: any other character, a TAB included, stays inside its argument.
    QStringList tokens = text.split(QStringLiteral(" /"));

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
