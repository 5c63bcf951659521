#pragma once
// A test function run again in a child of the test program that has a mount namespace of its
// own, so the child may mount a small tmpfs (or make a folder read-only) without touching the
// machine. The parent names the folder through the environment and reads the child's verdict.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace mountns {

inline constexpr char kFolderVariable[] = "PELVANE_TEST_MOUNT_FOLDER";

// The folder the parent handed over; empty outside a child.
inline QString childFolder()
{
    return qEnvironmentVariable(kFolderVariable);
}

struct ChildRun {
    QString cannotRun; // why there is no child run (not root, no unshare); empty when it ran
    bool passed = false;
    bool skipped = false;
    QByteArray output; // the child's test log
    QByteArray errors; // its standard error
};

// Runs `function` of this test program in a new mount namespace, with `folder` handed over.
inline ChildRun runChild(const QString& function, const QString& folder)
{
    ChildRun run;
    if (::geteuid() != 0) {
        run.cannotRun = QStringLiteral("needs root to mount in a namespace of its own");
        return run;
    }
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        run.cannotRun = QStringLiteral("unshare is not available");
        return run;
    }
    QDir().mkpath(folder);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolderVariable), folder);
    child.setProcessEnvironment(env);
    child.start(unshare,
        { QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
            QCoreApplication::applicationFilePath(), function });
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output = child.readAllStandardOutput();
    run.errors = child.readAllStandardError();
    const QByteArray name = function.toUtf8() + "()";
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && run.output.contains("PASS   : ") && run.output.contains(name);
    run.skipped = run.output.contains("SKIP   : ");
    return run;
}

// Mounts a tmpfs of `size` (for example "96k") on folder; false when the system refuses.
inline bool mountTmpfs(const QString& folder, const char* size)
{
    QDir().mkpath(folder);
    const QByteArray options = QByteArray("size=") + size + ",mode=0755";
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

// Makes folder (already a mount point or not) a read-only bind of itself.
inline bool makeReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
        && ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Writes the file until the file system has no room left; true when it ended full.
inline bool fillUp(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    int last = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0) {
            last = errno;
            break;
        }
    }
    ::close(fd);
    return last == ENOSPC;
}

} // namespace mountns
