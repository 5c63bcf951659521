#include "app/Globals.h"
#include "app/Services.h"

#include "app/App.h"
#include "core/CheckedFile.h"
#include "core/ComputerName.h"
#include "core/DriveKind.h"
#include "core/ProgramStop.h"
#include "core/SecretMask.h"
#include "platform/FileSystemType.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Globals {

namespace {
// True until the first line of this run has been written: that line starts a new file.
bool debugFileFresh = true;
bool debugFilePermissionReported = false;
MsgBoxSeam msgBoxSeam;
YesNoSeam yesNoSeam;
std::function<QString()> computerNameSeam;

void writeStandardError(const QString& line)
{
    const QByteArray bytes = core::maskCommandLine(line).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// A silent run has nobody to answer a box: the text goes to the debug log and to standard error.
void reportSilently(const QString& title, const QString& message)
{
    ReportWithoutBox(title + QStringLiteral(": ") + message);
}
} // namespace

void AddToDebugFile(const QString& message)
{
    if (prefsFile.isEmpty() || prefsFolder.isEmpty())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString path = QDir(prefsFolder).filePath(QStringLiteral("Kavox_Debug.txt"));
    QFile file;
    const bool startNew = debugFileFresh || !QFileInfo::exists(path);
    const QIODevice::OpenMode mode
        = QIODevice::WriteOnly | (startNew ? QIODevice::Truncate : QIODevice::Append) | QIODevice::Text;
    // The trace must never stop the program: a file that cannot be written loses the line quietly,
    // and a pipe or a device in its place is not written at all (a pipe would wait for a reader).
    const int fd
        = core::openRegularFile(path, O_WRONLY | O_CREAT | (startNew ? O_TRUNC : O_APPEND), 0600, nullptr);
    if (fd < 0)
        return;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    // A file left by an earlier run is made owner-only as this run starts it anew.
    // The trace tells what the program did and may name the user's folders: owner-only.
    if (startNew && ::fchmod(fd, 0600) != 0 && !debugFilePermissionReported) {
        debugFilePermissionReported = true;
        writeStandardError(QStringLiteral("The debug log ") + QDir::toNativeSeparators(path)
            + QStringLiteral(" could not be made private: ") + core::systemErrorText(errno));
    }
    debugFileFresh = false;
    file.write((stamp + QLatin1Char('\t') + core::maskCommandLine(message) + QLatin1Char('\n')).toUtf8());
    file.close();
}

void ReportWithoutBox(const QString& message)
{
    AddToDebugFile(message);
    writeStandardError(message);
}

QString DefaultTitle()
{
    QString title = QStringLiteral("Pelvane");
    if (App::StageCode != App::Final)
        title += QStringLiteral(" (Pre-Release)");
    return title;
}

void setMsgBoxSeam(MsgBoxSeam seam)
{
    msgBoxSeam = std::move(seam);
}
void setYesNoSeam(YesNoSeam seam)
{
    yesNoSeam = std::move(seam);
}

void Vq_MsgBox(const QString& message, const QString& title)
{
    const QString t = title.isEmpty() ? DefaultTitle() : title;
    // A program stopped by a signal shows no box: nobody may be there to close it. One whose
    // window the user closed still may.
    if (gSilent || core::ProgramStop::signalled()) {
        reportSilently(t, message);
        return;
    }
    if (msgBoxSeam) {
        msgBoxSeam(message, t);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, t, message, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool Vq_YesNo(const QString& message, const QString& title)
{
    const QString t = title.isEmpty() ? DefaultTitle() : title;
    if (gSilent || core::ProgramStop::signalled()) {
        reportSilently(t,
            message
                + (gSilent ? QStringLiteral(" (answered No: silent run)")
                           : QStringLiteral(" (answered No: the program is stopping)")));
        return false;
    }
    if (yesNoSeam)
        return yesNoSeam(message, t);
    QMessageBox box(
        QMessageBox::Question, t, message, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString Vq_Version(bool)
{
    return App::ShortVersion();
}

QString Vq_ComputerName()
{
    return computerNameSeam ? computerNameSeam() : core::computerName();
}

void setComputerNameSeam(std::function<QString()> seam)
{
    computerNameSeam = std::move(seam);
}

qint64 GetDriveType(const QString& path)
{
    if (core::driveKindForLocationText(path) == core::DriveNetwork)
        return core::DriveNetwork;
    const platform::FileSystemInfo fs = platform::fileSystemOf(path);
    if (!fs.ok)
        return core::DriveUnknown;
    if (!fs.typeName.isEmpty())
        return core::driveKindForFileSystemType(fs.typeName);
    return core::driveKindForFileSystemMagic(fs.magic);
}

QString OSVersion()
{
    QString name = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    if (!kernel.isEmpty())
        name += QStringLiteral(", kernel ") + kernel;
    return name;
}

} // namespace Globals
