/*
 * Turns the help's table-of-contents text into a flat list of tree entries. helpContentsLines cuts
 * the raw bytes into lines, readHelpContentsLine splits one line into key, title and child count,
 * and readHelpContents walks the lines once, using each entry's count to decide how many following
 * lines belong beneath it.
 */
#include "core/HelpContents.h"

#include "core/NumberText.h"

namespace core {

HelpContentsLine readHelpContentsLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char('~'));
    HelpContentsLine result;
    result.key = fields.value(0);
    result.title = fields.value(1);
    // The count is the fourth field (index 3); the third field is never read. leadingInteger keeps
    // only the number the field begins with, so "3 items" gives 3 and an empty or missing field
    // gives 0.
    const QByteArray count = fields.value(3).toUtf8();
    result.childCount = leadingInteger(std::string_view(count.constData(), size_t(count.size())));
    return result;
}

QStringList helpContentsLines(const QByteArray& text)
{
    QStringList lines;
    const QString all = QString::fromUtf8(text);
    qsizetype start = 0;
    const qsizetype n = all.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = all.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(all.mid(start, i - start));
        // A CR directly followed by LF is one line end; skipping the LF keeps it from producing an
        // empty extra line, so "a\r\nb" gives the lines "a" and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && all.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(all.mid(start));
    return lines;
}

QList<HelpEntry> readHelpContents(const QStringList& lines)
{
    QList<HelpEntry> entries;
    qsizetype next = 0;
    const qsizetype end = lines.size();
    auto add = [&](const QString& parent, const HelpContentsLine& line, int level, bool folder) {
        entries.append(HelpEntry { parent, line.key, line.title, level, folder });
    };
    while (next < end) {
        const HelpContentsLine l1 = readHelpContentsLine(lines.at(next++));
        // Only first-level lines are skipped for an empty title; second- and third-level lines are
        // added whatever their title.
        if (l1.title.isEmpty())
            continue;
        add(QStringLiteral("Root"), l1, 1, l1.childCount > 0);
        // A count may promise more lines than are left (even 999999999): the loops end with the text.
        for (qint64 i = 0; i < l1.childCount && next < end; ++i) {
            const HelpContentsLine l2 = readHelpContentsLine(lines.at(next++));
            add(l1.key, l2, 2, l2.childCount > 0);
            // A third-level line's own count is never used, so it is always a page and the line
            // after it is read at level 2 or 1.
            for (qint64 j = 0; j < l2.childCount && next < end; ++j)
                add(l2.key, readHelpContentsLine(lines.at(next++)), 3, false);
        }
    }
    return entries;
}

} // namespace core
