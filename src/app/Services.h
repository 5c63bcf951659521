#pragma once
// The small services every area uses: the debug log, message boxes, the program's version, the
// computer's name, the kind of a volume and the packet sizes of the sliders. Program-wide state is in
// Globals.h.
#include <QString>

#include <functional>

namespace Globals {

// Appends "YYYY-MM-DD HH:MM:SS<TAB>message" to Kavox_Debug.txt in prefsFolder. Does nothing while
// prefsFile is none; the first line written in a run starts a new file, owner-only (0600). Never fails
// towards the caller.
// A command-line e-mail password (" /SMTP3-...") is masked before it is written.
void AddToDebugFile(const QString& message);

// Writes the message to the debug log and to standard error (masked like the debug log): for problems
// the user should be able to find that need no answer.
void ReportWithoutBox(const QString& message);

// Title used when a box is given an empty one: "Pelvane", plus " (Pre-Release)" when not a final build.
QString DefaultTitle();

// Modal message box with one OK button. In a silent run, and while the program is stopping, no box
// is shown: the text goes to the debug log and to standard error.
void Vq_MsgBox(const QString& message, const QString& title = QString());

// Modal question box, Yes (default) and No; True when Yes was chosen. A silent run, and a program
// that is stopping, show no box and answer No (the debug log and standard error get the question).
bool Vq_YesNo(const QString& message, const QString& title = QString());

// Seams for tests: when set, called (with the title already defaulted) instead of showing a box.
using MsgBoxSeam = std::function<void(const QString& message, const QString& title)>;
using YesNoSeam = std::function<bool(const QString& message, const QString& title)>;
void setMsgBoxSeam(MsgBoxSeam seam);
void setYesNoSeam(YesNoSeam seam);

// The program's short version text ("4.4.0"); the flag is ignored.
QString Vq_Version(bool flag = true);

// The computer's name in ASCII, or empty.
QString Vq_ComputerName();
// Seam for tests: when set, gives the computer's name instead of the system.
void setComputerNameSeam(std::function<QString()> seam);

// 0: volume unknown, 1: local volume, 2: network share (also for "smb:", "afp:", "cifs:" paths).
qint64 GetDriveType(const QString& path);

// Operating-system description for the details header, e.g. "Debian GNU/Linux 12 (bookworm), kernel 6.1.0".
QString OSVersion();

// Packet sizes for the current slider positions and binary mode of the main window
// (implemented with the main window).
quint64 GetLowPacketSize();
quint64 GetHighPacketSize();
quint64 GetEmailBelowSize();

} // namespace Globals

namespace VersionInfo {
inline QString OSVersion()
{
    return Globals::OSVersion();
}
} // namespace VersionInfo
