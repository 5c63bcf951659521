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

// A first field that is a lone comma would make the line's opening quote the start of a
// separator (",","…): it is written with a blank after it, which reads back alike.
inline constexpr char kLoneComma[] = ",";
inline constexpr char kLoneCommaWritten[] = ", ";

// "f1","f2",…,"fn" with every field cleaned (a lone comma as the first as said above); no end
// of line.
QString quotedFieldLine(const QStringList& fields);

// The fields of one line (without its end of line): split at every quote-comma-quote, the
// first field's leading quote and the last field's trailing quote dropped.
QStringList splitQuotedFieldLine(const QString& line);

} // namespace core
