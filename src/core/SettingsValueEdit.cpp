#include "core/SettingsValueEdit.h"

#include "core/CheckedFile.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? true : fail(error, systemErrorText(errno));
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        fail(error, systemErrorText(errno));
    else if (!S_ISREG(st.st_mode))
        ok = fail(error, QStringLiteral("it is not a regular file"));
    else if (st.st_size > kSettingsFileEditMaxBytes)
        ok = fail(
            error, QStringLiteral("it is larger than %1 MB").arg(kSettingsFileEditMaxBytes / (1024 * 1024)));
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = fail(error, systemErrorText(errno));
        } else if (n == 0) {
            break;
        } else if (bytes->size() + n > kSettingsFileEditMaxBytes) {
            ok = fail(error,
                QStringLiteral("it is larger than %1 MB").arg(kSettingsFileEditMaxBytes / (1024 * 1024)));
        } else {
            bytes->append(buffer, n);
        }
    }
    ::close(fd);
    if (!ok)
        bytes->clear();
    return ok;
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
