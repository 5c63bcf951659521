#include "testrun/TestRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>

namespace TestRun {

namespace {
    QString g_helperFolder;
    int g_exitCode = 0;
}

QString helperFolder()
{
    if (!g_helperFolder.isEmpty())
        return g_helperFolder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Helpers");
}

void setHelperFolder(const QString& folder) { g_helperFolder = folder; }

QString helperPath() { return QDir(helperFolder()).filePath(QStringLiteral("Kavo_Helper1")); }

int exitCode() { return g_exitCode; }
void noteOutcome(int code) { g_exitCode = std::max(g_exitCode, code); }
void resetOutcome() { g_exitCode = 0; }

void quit(int code)
{
    noteOutcome(code);
    // Leave the current handler first; the event loop then ends with the run's outcome.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(exitCode()); });
}

Session::Session(QObject* parent)
    : QObject(parent)
{
    connectTimer.setSingleShot(true);
    quietTimer.setSingleShot(true);
}

Session& Session::current()
{
    static Session* session = new Session(qApp);
    return *session;
}

double microseconds()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

} // namespace TestRun
