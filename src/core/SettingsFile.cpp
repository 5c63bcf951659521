#include "core/SettingsFile.h"

#include "core/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace core {

namespace {
// Keys are ASCII; only ASCII letters change case, so no other text can turn into a key.
QString asciiUpper(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return text;
}
} // namespace

SettingsLine splitSettingsLine(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return { asciiUpper(line), QString() };
    // The whole rest of the line is the value, so a path such as "/srv/a=b/c" survives.
    return { asciiUpper(line.left(eq)), line.mid(eq + 1) };
}

QList<SettingsLine> parseSettingsText(const QByteArray& content)
{
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Files written elsewhere may end their lines with CR alone (as older systems do), LF or CR LF.
    QList<SettingsLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(splitSettingsLine(text.mid(start, i - start)));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A final line end does not start another line.
    if (start < text.size())
        lines.append(splitSettingsLine(text.mid(start)));
    return lines;
}

SettingsReadResult readSettingsFile(const QString& path, qint64 maxBytes)
{
    SettingsReadResult result;
    QByteArray content;
    if (!readRegularFile(path, maxBytes, &content, &result.error))
        return result;
    result.lines = parseSettingsText(content);
    result.ok = true;
    return result;
}

void SettingsWriter::line(const QString& text)
{
    m_content += text.toUtf8();
    m_content += '\n';
}

bool breaksSettingsLine(const QString& path)
{
    return path.contains(u'\r') || path.contains(u'\n');
}

QString lineBreakRefusal(const QString& what, const QString& path)
{
    QString shown = path;
    shown.replace(u'\r', QLatin1String("\\r"));
    shown.replace(u'\n', QLatin1String("\\n"));
    return what + QStringLiteral(" \"") + shown
        + QStringLiteral("\" cannot be used: its name holds a line break, which the settings cannot keep.");
}

void SettingsWriter::section(const QString& name)
{
    line(u'[' + name + u']');
}

void SettingsWriter::key(const QString& name, const QString& value)
{
    QString clean = value;
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    line(name + u'=' + clean);
}

void SettingsWriter::key(const QString& name, bool value)
{
    key(name, QString::fromLatin1(value ? "True" : "False"));
}

void SettingsWriter::key(const QString& name, qint64 value)
{
    key(name, QString::number(value));
}

bool saveSettingsFile(const QString& path, const QByteArray& content, QString* error)
{
    // The file may hold the scrambled e-mail password: owner-only, also when it was not.
    return saveWholeFile(path, content, 0600, true, error);
}

QString makeFolderChain(const QString& base, const QString& relativePath, QString* permissionError)
{
    if (base.isEmpty())
        return QString();
    QStringList elements = relativePath.split(u'/');
    if (!elements.isEmpty() && elements.first().isEmpty())
        elements.removeFirst();
    if (elements.isEmpty())
        return QString();
    QString current = QDir::cleanPath(base);
    const QDir root;
    // A new account may not have its data folder yet (e.g. ~/.local/share).
    if (!QFileInfo::exists(current))
        root.mkpath(current);
    for (const QString& element : elements) {
        if (element.isEmpty() || element == u"." || element == u"..")
            return QString(); // no child of that name can be formed
        current = current + u'/' + element;
        if (!QFileInfo::exists(current))
            root.mkdir(current, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The last level holds the settings and the logs: owner-only also when it was there before.
    if (QFileInfo(current).isDir() && ::chmod(QFile::encodeName(current).constData(), 0700) != 0
        && permissionError)
        *permissionError = systemErrorText(errno);
    return current;
}

QString recordKey(const QString& record)
{
    const qsizetype comma = record.indexOf(u',');
    return comma < 0 ? record : record.left(comma);
}

namespace {

// Texts that compare equal ignoring case have the same folded form; a set of folded forms
// answers "is it among them" at once, so a merge stays linear in the entries it handles.
QString caseKey(const QString& text)
{
    return text.toCaseFolded();
}

QSet<QString> caseKeys(const QStringList& texts)
{
    QSet<QString> keys;
    keys.reserve(texts.size());
    for (const QString& t : texts)
        keys.insert(caseKey(t));
    return keys;
}

// A recent list's elements; an empty field has none.
QStringList listElements(const QString& field)
{
    return field.isEmpty() ? QStringList() : field.split(u'|');
}

// Merges one recent list: current keeps its entries and its selected index (last);
// old entries not among them nor deleted go in before the index.
QString mergeList(const QString& currentField, const QString& oldField, const QSet<QString>& deleted)
{
    QStringList current = listElements(currentField);
    if (current.isEmpty())
        return currentField;
    QStringList old = listElements(oldField);
    if (!old.isEmpty())
        old.removeLast(); // the old selected index
    const QString index = current.takeLast();
    const QSet<QString> currentEntries = caseKeys(current);
    for (const QString& entry : old) {
        const QString key = caseKey(entry);
        if (!currentEntries.contains(key) && !deleted.contains(key))
            current.append(entry);
    }
    current.append(index);
    return current.join(u'|');
}

} // namespace

QStringList keptInterfaceLines(const QStringList& oldMacValues, const QStringList& rowKeys)
{
    const QSet<QString> rows = caseKeys(rowKeys);
    QStringList kept;
    for (const QString& value : oldMacValues) {
        if (!rows.contains(caseKey(recordKey(value))))
            kept.append(value);
    }
    return kept;
}

QString mergeSharedRecord(const QString& current, const QString& oldValue, const QStringList& deleted)
{
    QStringList fields = current.split(u',');
    if (fields.size() < 17)
        return current;
    const QStringList old = oldValue.split(u',');
    const QString oldFolders = old.size() > 15 ? old.at(15) : QString();
    const QString oldServers = old.size() > 16 ? old.at(16) : QString();
    const QSet<QString> deletedKeys = caseKeys(deleted);
    fields[15] = mergeList(fields.at(15), oldFolders, deletedKeys);
    fields[16] = mergeList(fields.at(16), oldServers, deletedKeys);
    return fields.join(u',');
}

ScanNote parseScanNote(const QString& value)
{
    const QStringList f = value.split(u'|');
    ScanNote note;
    note.mac = f.value(0);
    note.name = f.value(1);
    // The notes are the last field: a "|" written inside them comes back whole.
    note.notes = f.mid(2).join(u'|');
    return note;
}

QString scanNoteText(const ScanNote& note)
{
    return note.mac + u'|' + note.name + u'|' + note.notes;
}

void mergeScanNotes(QList<ScanNote>& notes, const QStringList& oldValues)
{
    QSet<QString> held;
    held.reserve(notes.size() + oldValues.size());
    for (const ScanNote& note : notes)
        held.insert(caseKey(note.mac));
    for (const QString& value : oldValues) {
        const ScanNote old = parseScanNote(value);
        const QString key = caseKey(old.mac);
        if (held.contains(key))
            continue;
        held.insert(key);
        notes.append(old);
    }
}

QString configFilePath(const QString& name)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/Brenmoor/Pelvane/") + name;
}

QString configFileValue(const QString& path, QLatin1String key, QString* error)
{
    // A link that names nothing is no file; a link to a pipe or a device is refused by the read.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const SettingsReadResult read = readSettingsFile(path, kConfigFileMaxBytes);
    if (!read.ok && error)
        *error = read.error;
    QString value;
    for (const SettingsLine& line : read.lines)
        if (line.key == key)
            value = line.value;
    return value;
}

} // namespace core
