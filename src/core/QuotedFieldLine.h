#pragma once
// Lines of double-quoted fields joined by quote-comma-quote, as the results log, the
// results file and the log's clipboard copies hold them.
#include <QString>
#include <QStringList>

namespace core {

// The end of line of every text file and copy the program writes.
inline constexpr char kLineEnd[] = "\n";

// A field as it may be written: a double quote becomes a single quote and CR, LF and TAB
// become blanks, so a field can neither split its line nor its record.
QString cleanQuotedField(const QString& field);

// "f1","f2",…,"fn" with every field cleaned; no end of line.
QString quotedFieldLine(const QStringList& fields);

// The fields of one line (without its end of line): split at every quote-comma-quote, the
// first field's leading quote and the last field's trailing quote dropped.
QStringList splitQuotedFieldLine(const QString& line);

} // namespace core
