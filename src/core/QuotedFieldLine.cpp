/*
 * Writes and reads lines of quoted fields. quotedFieldLine passes every field through
 * cleanQuotedField so no field keeps a double quote or line break, then joins the fields with the
 * quote-comma-quote separator. splitQuotedFieldLine reverses the join by splitting at that
 * separator and removing the outer quotes.
 */
#include "core/QuotedFieldLine.h"

namespace core {

namespace {
const QString kSeparator = QStringLiteral("\",\"");
}

QString cleanQuotedField(const QString& field)
{
    QString out = field;
    for (QChar& c : out) {
        if (c == u'"')
            c = u'\'';
        else if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return out;
}

QString quotedFieldLine(const QStringList& fields)
{
    QString line = QStringLiteral("\"");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += kSeparator;
        const QString field = cleanQuotedField(fields[i]);
        // Only the first field gets the lone-comma check; a later lone comma is written as it is.
        line += i == 0 && field == kLoneComma ? kLoneCommaWritten : field;
    }
    line += u'"';
    return line;
}

QStringList splitQuotedFieldLine(const QString& line)
{
    // split always returns at least one piece, so first() and last() exist even for an empty line;
    // a one-field line such as "\"a\"" loses both quotes from the same piece and gives "a".
    QStringList fields = line.split(kSeparator);
    if (fields.first().startsWith(u'"'))
        fields.first().remove(0, 1);
    if (fields.last().endsWith(u'"'))
        fields.last().chop(1);
    return fields;
}

} // namespace core
