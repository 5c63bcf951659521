#pragma once
// Where the help lies and the viewer's address of a topic. The help folder is "SharedSupport"
// beside the program (as "Helpers" is); nothing but tests changes it.
#include <QString>
#include <QUrl>

namespace windows {

QString helpFolder();
// Tests point the help elsewhere; the empty text restores the folder beside the program.
void setHelpFolder(const QString& folder);

// The start page: "index.html" in the help folder, without an anchor.
QUrl helpStartPage();
// The page at a topic's anchor: "index.html#key". Built as a file address plus a fragment, so any
// folder name (blanks, "#", "%") stays the folder's own.
QUrl helpPageAddress(const QString& key);

} // namespace windows
