// Where the settings file lives, when it is read and written, and what a failure does.
#include "settingsstore/Prefs.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/FileLock.h"
#include "core/ProgramStop.h"
#include "core/Rc4Scramble.h"
#include "core/SettingsFile.h"
#include "core/SettingsValueEdit.h"
#include "core/SettingsValues.h"
#include "settingsstore/PrefsSections.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardPaths>

namespace Globals {

namespace {

const QString kSettingsFolder = QStringLiteral("Brenmoor/Pelvane");
const QString kSettingsFile = QStringLiteral("Kavox_Settings.ini");
const QString kPassPhraseFile = QStringLiteral("Kavox_PassPhrase.ini");

void clearLocations()
{
    prefsFile.clear();
    prefsFolder.clear();
    LogFile.clear();
    LogFolder.clear();
}

// A failed save is shown once, with its reason; saving and the debug log stop for the rest of the
// run. A program stopped by a signal shows no box (nobody may be there to close it): the reason
// goes to standard error and the debug log. Never called while the file's lock is held: a box
// would keep it.
void saveFailed(const QString& reason)
{
    if (core::ProgramStop::signalled()) {
        ReportWithoutBox(QStringLiteral("Settings were not saved: ") + reason);
        prefsFile.clear();
        prefsFolder.clear();
        return;
    }
    AddToDebugFile(QStringLiteral("Settings were not saved: ") + reason);
    const QString folder = QDir::toNativeSeparators(prefsFolder);
    if (folder.compare(QDir::toNativeSeparators(QDir::currentPath()), Qt::CaseInsensitive) != 0)
        Vq_MsgBox(QStringLiteral("Error saving ") + QDir::toNativeSeparators(prefsFile)
            + QStringLiteral(".\n\n") + reason + QStringLiteral("\n\nSettings were not saved."));
    prefsFile.clear();
    prefsFolder.clear();
}

} // namespace

QString PrefsBaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString MkDir(const QString& base, const QString& path)
{
    return core::makeFolderChain(base, path);
}

void InitPrefs()
{
    QString permissionError;
    const QString folder = core::makeFolderChain(PrefsBaseFolder(), kSettingsFolder, &permissionError);
    if (folder.isEmpty()) {
        clearLocations();
        return;
    }
    prefsFolder = folder;
    prefsFile = folder + u'/' + kSettingsFile;
    // The folder holds the scrambled password and the logs; others should not look in.
    if (!permissionError.isEmpty())
        ReportWithoutBox(QStringLiteral("The settings folder ") + QDir::toNativeSeparators(folder)
            + QStringLiteral(" could not be made private: ") + permissionError);
    if (QFileInfo::exists(prefsFile))
        return;
    SavePrefs(true);
    if (prefsFile.isEmpty())
        clearLocations();
}

void LoadPrefs()
{
    MainControls* w = MainControls::instance();
    settings::storedPassword() = {};
    // The chunk size in use is the one the slider shows, stored or not.
    if (w)
        gChunkSize = static_cast<quint64>(core::chunkSizeBytes(w->ScrollBar_ChunkSize->value()));
    if (prefsFile.isEmpty())
        InitPrefs();
    if (prefsFile.isEmpty()) {
        Vq_MsgBox(QStringLiteral(
            "Your settings file cannot be located or created.  Your settings will not be saved."));
        return;
    }
    LogFolder = prefsFolder;
    LogFile = LogFolder + QStringLiteral("/Kavox_Log.csv");
    if (w)
        w->TextField_LogFolder->setText(QDir::toNativeSeparators(LogFolder));
    if (!QFileInfo::exists(prefsFile))
        return;
    AddToDebugFile(QStringLiteral("Reading Prefs File"));
    const core::SettingsReadResult read = core::readSettingsFile(prefsFile);
    if (!read.ok) {
        // Saving over it would fail the same way, so the file is kept as it is.
        AddToDebugFile(QStringLiteral("Settings file could not be read: ") + read.error);
        return;
    }
    if (!w)
        return;
    for (const core::SettingsLine& line : read.lines)
        settings::applyPrefsLine(*w, line);
}

void SavePrefs(bool CreateOnly)
{
    if (prefsFile.isEmpty())
        return;
    MainControls* w = MainControls::instance();
    if (!CreateOnly && !w)
        return; // nothing to save from
    // Held from the read-back to the rename: a silent run's date write waits, and then changes the
    // file this save wrote, so neither loses the other's line. The file is made here when missing.
    QString error;
    {
        core::FileLock lock;
        if (lock.acquire(prefsFile, true, 0600, &error)) {
            const core::SettingsReadResult old = core::readSettingsFile(prefsFile);
            if (old.ok) {
                settings::PrefsMerge merge;
                if (w)
                    merge = settings::mergeOldPrefs(*w, old.lines);
                const QByteArray content = CreateOnly ? QByteArray() : settings::composePrefs(*w, merge);
                if (core::saveSettingsFile(prefsFile, content, &error))
                    return;
            } else {
                error = old.error;
            }
        }
    } // the lock is given up before anything is shown
    saveFailed(error);
}

void SaveDateLastChecked()
{
    if (prefsFile.isEmpty())
        return;
    // The date's line of the file as it stands under the lock, and nothing else, changes: a
    // window's save cannot come between the read and the rename.
    core::FileLock lock;
    QByteArray content;
    QString error;
    if (!lock.acquire(prefsFile, true, 0600, &error) || !core::readSettingsBytes(prefsFile, &content, &error)
        || !core::saveSettingsFile(prefsFile,
            core::withSettingsValue(content, QStringLiteral("LastCheckedForUpdate"), gDateLastChecked,
                QStringLiteral("Software Information")),
            &error))
        // The next run checks again; nothing else is lost, so saving goes on as before.
        AddToDebugFile(QStringLiteral("The date of the update check was not stored: ") + error);
}

QByteArray rc4v6(const QByteArray& data, const QByteArray& key)
{
    return core::rc4(data, key);
}

QString PassPhraseFile()
{
    return core::configFilePath(kPassPhraseFile);
}

QByteArray ObfuscatePrefsPW()
{
    QString error;
    const QByteArray chosen
        = core::configFileValue(PassPhraseFile(), QLatin1String("PASSPHRASE"), &error).toUtf8();
    if (!error.isEmpty())
        AddToDebugFile(QStringLiteral("The pass phrase file could not be read: ") + error);
    return chosen.isEmpty() ? core::builtInPassPhrase() : chosen;
}

} // namespace Globals

void settings::notePasswordEdited()
{
    storedPassword().edited = true;
}
