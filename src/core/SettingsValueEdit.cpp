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
    const qsizetype eq = line.indexOf('=');
    return (eq < 0 ? line : line.left(eq)).toUpper();
}

// A line of the file and the end it had: LF, CR LF, CR alone, or none for a last line without one.
struct EndedLine {
    QByteArray text;
    QByteArray end;
};

QList<EndedLine> endedLines(const QByteArray& content)
{
    QList<EndedLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content.at(i);
        if (c != '\n' && c != '\r')
            continue;
        const bool crlf = c == '\r' && i + 1 < content.size() && content.at(i + 1) == '\n';
        lines.append({ content.mid(start, i - start), crlf ? "\r\n" : QByteArray(1, c) });
        i += crlf ? 1 : 0;
        start = i + 1;
    }
    if (start < content.size())
        lines.append({ content.mid(start), QByteArray() });
    return lines;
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

    QList<EndedLine> lines = endedLines(content);
    bool found = false;
    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray& line = lines[i].text;
        const QByteArray key = lineKey(line);
        if (key == wanted) {
            // The key as it was written, then the new value; the line keeps its own end.
            const qsizetype eq = line.indexOf('=');
            line = (eq < 0 ? line : line.left(eq)) + '=' + clean.toUtf8();
            found = true;
        } else if (sectionAt < 0 && key == sectionLine) {
            sectionAt = i;
        }
    }
    if (!found) {
        const EndedLine added { keyName.toUtf8() + '=' + clean.toUtf8(), "\n" };
        if (sectionAt >= 0) {
            // Ended as the section line is, so a file of one kind of line end stays so.
            EndedLine& sectionLineHere = lines[sectionAt];
            if (sectionLineHere.end.isEmpty())
                sectionLineHere.end = "\n";
            lines.insert(sectionAt + 1, { added.text, sectionLineHere.end });
        } else {
            if (!lines.isEmpty() && lines.last().end.isEmpty())
                lines.last().end = "\n";
            lines.append({ '[' + section.toUtf8() + ']', "\n" });
            lines.append(added);
        }
    }
    QByteArray out;
    out.reserve(content.size() + clean.size() + 64);
    for (const EndedLine& line : lines)
        out += line.text + line.end;
    return out;
}

} // namespace core
