#pragma once
// Starting the real Pelvane program from a test: a fresh home of its own for each run, and a run
// that ends by itself or is killed after a limit.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "TestFiles.h"

namespace programrun {

struct Outcome {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray errors;
};

using testfiles::readFile;

// An environment with no display whose home, XDG folders and a private runtime folder lie under
// home (created, with any extra sub-folders).
inline QProcessEnvironment freshHome(const QString& home, const QStringList& extraFolders = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    for (const QString& sub : QStringList { "home", "data", "config", "cache", "runtime" } + extraFolders)
        QDir().mkpath(home + '/' + sub);
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("HOME", home + "/home");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    return env;
}

// Runs the program until it ends by itself, or kills it after limitMs.
inline Outcome run(
    const QString& program, const QStringList& args, const QProcessEnvironment& env, int limitMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    Outcome o;
    if (!p.waitForStarted(10000))
        return o;
    o.ended = p.waitForFinished(limitMs);
    if (!o.ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    o.status = p.exitStatus();
    o.code = p.exitCode();
    o.errors = p.readAllStandardError();
    return o;
}

} // namespace programrun
