#pragma once
// Shared steps of the settings-store tests: a clean shared state, a window that opens and
// closes like the program's, the settings file's paths and content.
#include "app/Globals.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/ProgramStop.h"
#include "mainwindow/Window_Main.h"
#include "settingsstore/Prefs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <memory>
#include <sys/stat.h>

namespace prefstest {

inline QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Brenmoor/Pelvane";
}
inline QString settingsPath()
{
    return settingsFolder() + "/Kavox_Settings.ini";
}

inline mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

// The shared state as a fresh run starts it, and no settings folder.
inline void resetRun()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Brenmoor")
        .removeRecursively();
    Globals::prefsFile.clear();
    Globals::prefsFolder.clear();
    Globals::LogFile.clear();
    Globals::LogFolder.clear();
    Globals::gFolder.clear();
    Globals::ScanNotes.clear();
    Globals::DeletedFolderServerList.clear();
    Globals::gDateLastChecked.clear();
    Globals::SharedSettings = core::InterfaceSettingsRecord::sharedStartValue();
    Globals::gSharedSettings = true;
    Globals::gDeleteFile = true;
    Globals::gChunkSize = 65536;
    Globals::gSilent = false;
    core::ProgramStop::reset(); // a window closed before ended that run
    Globals::ListboxLogColWidthsUser
        = QStringLiteral("150,100,100,0,150,50,50,0,0,50,0,75,0,0,75,50,75,50,0,0,50,75,200");
}

// Opens a main window as the start-up does (hidden), runs the given steps, closes it.
template <typename Steps> void runWindow(Steps steps)
{
    auto* w = new Window_Main;
    w->Open();
    steps(*w);
    w->close();
    delete w;
}

// A new window in `w`'s place, opened as the start-up does it with the flags a fresh run starts
// with (the settings themselves are left as they are).
inline Window_Main* reopenWindow(std::unique_ptr<Window_Main>& w)
{
    w.reset();
    Globals::gAllOpen = false;
    Globals::gCritical = false;
    Globals::SharedSettings = core::InterfaceSettingsRecord::sharedStartValue();
    Globals::gSharedSettings = true;
    core::ProgramStop::reset();
    w = std::make_unique<Window_Main>();
    w->Open();
    return w.get();
}

inline void runWindow()
{
    runWindow([](Window_Main&) {});
}

// True while this process has `path` open (a lock wait holds it open).
inline bool openHere(const QString& path)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == path)
            return true;
    return false;
}

} // namespace prefstest
