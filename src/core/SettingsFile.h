#pragma once
// The settings file format: "[Section]" lines and "Key=value" lines, one item per line,
// UTF-8, no blank lines. Keys are matched ignoring case; a value is everything after
// the first "=". Reading and writing here; what a key means is the caller's business.
#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// One line split into its upper-cased key and its value. A line without "=" is its key
// as a whole with an empty value. Nothing is trimmed.
struct SettingsLine {
    QString key;
    QString value;
};

SettingsLine splitSettingsLine(const QString& line);

// The lines of a settings file's content: UTF-8, an initial byte-order mark dropped,
// lines ended by LF, CR LF or CR alone.
QList<SettingsLine> parseSettingsText(const QByteArray& content);

struct SettingsReadResult {
    bool ok = false;
    QString error; // why the file could not be read (when !ok)
    QList<SettingsLine> lines;
};

// The largest settings file read: far more than any number of interfaces and notes needs.
inline constexpr qint64 kSettingsFileMaxBytes = qint64(16) << 20;
// The largest of the small files beside it, which hold a line or two.
inline constexpr qint64 kConfigFileMaxBytes = qint64(64) << 10;

// Reads the whole file, which must be a regular file of at most maxBytes. A missing file is
// reported as not ok.
SettingsReadResult readSettingsFile(const QString& path, qint64 maxBytes = kSettingsFileMaxBytes);

// A small file of our own beside the settings (~/.config/Brenmoor/Pelvane/<name>); empty when
// there is no configuration folder.
QString configFilePath(const QString& name);

// The last value of a key in such a file, as written (not trimmed); empty when the file or the
// key is missing. A file that exists but cannot be read sets *error.
QString configFileValue(const QString& path, QLatin1String key, QString* error = nullptr);

// Builds the text of a settings file line by line. Values never break a line:
// CR and LF inside them become blanks.
class SettingsWriter {
public:
    void section(const QString& name);
    void key(const QString& name, const QString& value);
    void key(const QString& name, bool value);
    void key(const QString& name, qint64 value);
    QByteArray content() const { return m_content; }

private:
    void line(const QString& text);
    QByteArray m_content;
};

// A path the settings file cannot keep: it would come back with a blank for each CR or LF,
// naming another folder. Such a path is refused where it is entered.
bool breaksSettingsLine(const QString& path);
// Why such a path is refused, for a message box, standard error and the debug log: what it is
// ("The log folder", ...) and the path, its CR and LF shown as \r and \n.
QString lineBreakRefusal(const QString& what, const QString& path);

// Writes the content atomically (every step checked; a failed save leaves the old file
// whole) with owner-only permissions. Returns false and the reason on failure.
bool saveSettingsFile(const QString& path, const QByteArray& content, QString* error);

// Walks down from base along the "/"-separated relative path, creating each missing
// level owner-only (0700), and makes the last level owner-only also when it existed.
// Returns the last level's path, or an empty text when base is empty or the path has no
// element. A level that cannot be created is not reported here: it surfaces when the file
// inside cannot be created. A failed permission change sets permissionError.
QString makeFolderChain(const QString& base, const QString& relativePath, QString* permissionError = nullptr);

// --- The merge a save makes with the file it replaces -------------------------------

// Field 0 of a record: its text before the first ",".
QString recordKey(const QString& record);

// Old "MAC=" values whose interface key matches none of rowKeys (ignoring case), in
// their order, verbatim. Malformed and empty values are kept too.
QStringList keptInterfaceLines(const QStringList& oldMacValues, const QStringList& rowKeys);

// The shared record to write: current with its recent folders (field 15) and servers
// (field 16) merged with those of the old file's shared record. Old entries equal to a
// current entry or to a deleted one (ignoring case) are dropped; the rest go, in their
// old order, before the current selected index. Without an old record the current one.
QString mergeSharedRecord(const QString& current, const QString& oldValue, const QStringList& deleted);

// A host note: MAC address, the user's name for the host, the user's notes.
struct ScanNote {
    QString mac;
    QString name;
    QString notes;
    bool operator==(const ScanNote&) const = default;
};

// A "ScanNotes=" value: MAC address, name and notes separated by "|", missing ones empty; the
// notes are the rest of the value, "|" included.
ScanNote parseScanNote(const QString& value);
QString scanNoteText(const ScanNote& note);

// Appends the old file's notes for MAC addresses the list does not hold (ignoring case);
// of several old lines for one address only the first is taken.
void mergeScanNotes(QList<ScanNote>& notes, const QStringList& oldValues);

} // namespace core
