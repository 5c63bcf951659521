#pragma once
// The settings store: Kavox_Settings.ini in the user's data folder, read into the main
// window's controls when it opens and written back from them when it closes.
#include <QByteArray>
#include <QString>

namespace Globals {

// Walks down from base along the "/"-separated path, creating missing levels (0700);
// returns the last level's path, or an empty text when none can be formed.
QString MkDir(const QString& base, const QString& path);

// Locates (and on the first run creates) the settings folder and file; sets prefsFile and
// prefsFolder, or clears them together with LogFile and LogFolder.
void InitPrefs();

// Sets the default results-log location and applies the settings file's lines, in file
// order, to the main window's controls and the shared state.
void LoadPrefs();

// Writes the settings file from the controls, merged with the file it replaces. With
// CreateOnly it only creates an empty file. A failure is shown once and ends saving (and
// the debug log) for the rest of the run.
void SavePrefs(bool CreateOnly);

// Stores gDateLastChecked, and nothing else, in the settings file: a silent run saves none of its
// settings, yet its update check must count for the day. Every other line keeps its bytes. A
// failure is only logged.
void SaveDateLastChecked();

// RC4 of data under key; the same call enciphers and deciphers.
QByteArray rc4v6(const QByteArray& data, const QByteArray& key);

// The pass phrase of the stored password: a setting whose default is built in. The setting
// is the "PassPhrase=" line of PassPhraseFile(), a file in the user's configuration folder,
// apart from the settings file: a copy of the settings file does not carry the phrase that
// unscrambles its password. An empty or missing line gives the built-in phrase.
QByteArray ObfuscatePrefsPW();
QString PassPhraseFile();

// The user's data folder that holds "Brenmoor/Pelvane".
QString PrefsBaseFolder();

} // namespace Globals

struct MainControls;

namespace settings {

// The user has typed in the e-mail password field: a save writes what the field shows, no longer
// the stored line as the file held it.
void notePasswordEdited();

// The log list's column widths as text, and the reverse. The text last applied is written
// back unchanged as long as the list still shows the widths it produced.
QString logColumnWidthsText(MainControls& w);
void applyLogColumnWidths(MainControls& w, const QString& text);

} // namespace settings
