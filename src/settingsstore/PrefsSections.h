#pragma once
// The sections of the settings file: what each key line does when read, what a save
// writes, and the merge with the file a save replaces.
#include "core/SettingsFile.h"

#include <QStringList>
#include <optional>

struct MainControls;

namespace settings {

// Applies one line of the settings file to the window's controls and the shared state.
// A key that matches nothing leaves the line without effect.
void applyPrefsLine(MainControls& w, const core::SettingsLine& line);

// What a save takes over from the file it replaces.
struct PrefsMerge {
    QStringList keptInterfaceLines; // "MAC=" values of interfaces without a row
    std::optional<QString> sharedRecord; // the shared record with merged recent lists
};

// Collects the merge from the old file's lines; appends its notes on unknown hosts to
// Globals::ScanNotes.
PrefsMerge mergeOldPrefs(MainControls& w, const QList<core::SettingsLine>& oldLines);

// The full file content for the window's current state.
QByteArray composePrefs(MainControls& w, const PrefsMerge& merge);

// The e-mail password line as the settings file held it. A save writes it back as it was
// while the password field still shows what the load put there and the user has not typed
// in it, so a password that does not restore under the pass phrase in use is never lost.
struct StoredPassword {
    bool loaded = false; // the file had an "EmailPassword=" line
    QString stored; // its value, as it stood
    QString shown; // what the load put into the field (empty when it did not restore cleanly)
    bool edited = false; // the user has typed in the field since
};
StoredPassword& storedPassword();

} // namespace settings
