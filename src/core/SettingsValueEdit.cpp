#include "core/SettingsValueEdit.h"

#include "core/CheckedFile.h"
#include "core/SettingsFile.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <sys/stat.h>

namespace core {

namespace {

// A line's key as the reader compares it: the text before the first "=", ASCII upper-cased.
QByteArray lineKey(QByteArray line)
{
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    if (line.endsWith('\r'))
        line.chop(1);
    const qsizetype eq = line.indexOf('=');
    return (eq < 0 ? line : line.left(eq)).toUpper();
}

} // namespace

bool readSettingsBytes(const QString& path, QByteArray* bytes, QString* error)
{
    bytes->clear();
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return true;
    return readRegularFile(path, kSettingsFileMaxBytes, bytes, error);
}

QByteArray withSettingsValue(
    const QByteArray& content, const QString& keyName, const QString& value, const QString& section)
{
    QString clean = value;
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    const QByteArray wanted = keyName.toUtf8().toUpper();
    const QByteArray sectionLine = '[' + section.toUtf8().toUpper() + ']';

    QList<QByteArray> lines = content.split('\n');
    // A final line end does not start another line.
    const bool endedLine = content.isEmpty() || content.endsWith('\n');
    if (endedLine)
        lines.removeLast();
    bool found = false;
    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray& line = lines[i];
        const QByteArray key = lineKey(line);
        if (key == wanted) {
            // The key as it was written, then the new value, then the line's own end.
            const qsizetype eq = line.indexOf('=');
            const bool cr = line.endsWith('\r');
            line = (eq < 0 ? (cr ? line.chopped(1) : line) : line.left(eq)) + '=' + clean.toUtf8()
                + (cr ? "\r" : "");
            found = true;
        } else if (sectionAt < 0 && key == sectionLine) {
            sectionAt = i;
        }
    }
    if (!found) {
        const QByteArray added = keyName.toUtf8() + '=' + clean.toUtf8();
        if (sectionAt >= 0) {
            lines.insert(sectionAt + 1, added);
        } else {
            lines.append('[' + section.toUtf8() + ']');
            lines.append(added);
        }
    }
    QByteArray out = lines.join('\n');
    if (endedLine || !found)
        out += '\n';
    return out;
}

} // namespace core
