#pragma once
// The scan tests' own network: namespaces with a bridge and test hosts of known MACs, made by
// tests/fixtures/scan_netns.sh. Every probe of these tests runs inside it, never on the
// machine's own interfaces. Needs root; without it the tests skip.
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace scannet {

inline QString script()
{
    return QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/scan_netns.sh");
}

// Why the network cannot be made here, or empty when it can.
inline QString unavailable()
{
    if (geteuid() != 0)
        return QStringLiteral("needs root to create network namespaces");
    if (QProcess::execute(QStringLiteral("ip"), { QStringLiteral("netns"), QStringLiteral("list") }) != 0)
        return QStringLiteral("the ip tool cannot list network namespaces");
    return {};
}

// A name of our own for this run's namespaces.
inline QString uniqueName(const char* tag)
{
    return QStringLiteral("pv%1%2").arg(QLatin1String(tag)).arg(QCoreApplication::applicationPid());
}

inline bool run(const QStringList& args, QString* error = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(script(), args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(p.readAll());
    return ok;
}

inline bool up(const QString& name, QString* error = nullptr)
{
    return run({ "up", name }, error);
}
// The second network (203.0.113.0/24) beside the first, after up().
inline bool second(const QString& name, QString* error = nullptr)
{
    return run({ "second", name }, error);
}
inline void down(const QString& name)
{
    run({ "down", name });
}
inline QString scanNamespace(const QString& name)
{
    return name + QStringLiteral("-scan");
}

} // namespace scannet
