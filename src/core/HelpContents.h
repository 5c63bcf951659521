#pragma once
// The help's table of contents ("toc.inc"): one entry per line, fields split at "~" (key, title,
// a free field, child count), read into a tree of up to three levels below the root "Root".
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

struct HelpContentsLine {
    QString key;
    QString title;
    qint64 childCount = 0; // the number the fourth field begins with, fraction dropped; 0 for none
};

// One line's fields by position; missing fields are empty, nothing is trimmed.
HelpContentsLine readHelpContentsLine(const QString& line);

// The lines of a UTF-8 text; a line ends at LF, CR or CR LF. A final line end starts no line.
QStringList helpContentsLines(const QByteArray& text);

struct HelpEntry {
    QString parentKey; // "Root" for the first level
    QString key;
    QString title;
    int level = 1; // 1 to 3
    bool folder = false; // a first- or second-level entry with children; every other one is a page
};

// The entries in file order. A first-level line with an empty title is skipped; a count larger
// than the lines left stops at the end of the text.
QList<HelpEntry> readHelpContents(const QStringList& lines);

} // namespace core
