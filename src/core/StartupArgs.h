#pragma once
// The program's command line as Pelvane reads it: one text cut at each " /" into arguments.
#include <QString>
#include <QStringList>

namespace core {

struct StartupArgs {
    QStringList args; // the arguments, program path removed, keywords kept
    bool silent = false; // "SILENT" or "SILENT-TRUE": unattended run, window hidden
    bool autoStart = false; // "SILENT-FALSE": start a test by itself, window shown
};

// Joins the arguments after the program path with blanks, cuts the text at each blank followed by a
// slash and drops what stands before the first cut (the program path's piece). The program path itself
// is never cut, so a path holding " /" adds no argument. Only " /" cuts: a TAB or any other character
// is part of its argument. Keywords are compared whole, in any case.
StartupArgs parseStartupArgs(const QStringList& argumentsAfterProgram);

} // namespace core
