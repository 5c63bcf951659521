#pragma once
// Program-wide state of Pelvane and the small services every area uses.
// Everything here lives for the whole run and is touched on the event loop only.
//
// Conventions:
// - A file-system item (prefsFile, LogFolder, ...) is an absolute native path; the empty text means none.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace Globals {

// ---- Run flags and coordination -------------------------------------------------------------------------
inline bool gSilent = false; // unattended run: window hidden, nothing saved at close, ends by itself
inline bool gAllOpen = false; // the main window has finished its open sequence
inline bool gCritical = false; // a settings record is being loaded into the controls
inline qint64 gEmailConnections = 0; // e-mail sends in progress

// ---- Settings mirrors and test parameters ----------------------------------------------------------------
inline bool gSharedSettings = true;
inline QString SharedSettings; // the shared interface settings record (17 fields)
inline qint64 gNetworkInterface = 0; // chosen interface row; -1: no network interface exists
inline QString gNetworkID; // first three octets of the chosen IPv4 address, e.g. "192.168.1"
inline qint64 gTCPport = 0;
inline qint64 gUDPport = 0;
inline qint64 gPackets = 1;
inline qint64 gSeconds = 2;
inline quint64 gPacketSizeL = 1000000;
inline quint64 gPacketSizeH = 1000000;
inline qint64 gPacketMemorySize = 1000000; // 1,048,576 while binary display mode is on
inline quint64 gChunkSize = 65536;
inline bool gTestWrite = false;
inline bool gTestRead = false;
inline bool gCacheWrite = true;
inline bool gCacheRead = false;
inline bool gDeleteFile = true;
inline bool gFlushBuffers = false;
inline QString gTestLocation; // test file path in the chosen folder, or the server address
inline quint64 gEmailBelow = 1000; // bits per second
inline qint64 FolderListSelected = 0;
inline qint64 ServerListSelected = 0;
inline QStringList DeletedFolderServerList;
inline QString gDateLastChecked; // YYYY-MM-DD of the last automatic update check
inline QString gVersion; // program version recorded in the settings file
inline QString ListboxLogColWidthsAll
    = QStringLiteral("150,100,100,130,150,50,50,100,100,50,25,75,50,50,75,50,75,50,75,75,50,75,200");
inline const QString kListboxLogColWidthsUserDefault
    = QStringLiteral("150,100,100,0,150,50,50,0,0,50,0,75,0,0,75,50,75,50,0,0,50,75,200");
inline QString ListboxLogColWidthsUser = kListboxLogColWidthsUserDefault;
// One row per noted host: [0] MAC address, [1] name, [2] note. Rows are only appended.
using ScanNoteRow = std::array<QString, 3>;
inline QList<ScanNoteRow> ScanNotes;

// ---- Files and folders (empty path = none) --------------------------------------------------------------
inline QString prefsFile; // Kavox_Settings.ini; none: settings are not saved, no debug log
inline QString prefsFolder; // folder of the settings file; holds the debug log
inline QString LogFile; // results log Kavox_Log.csv
inline QString LogFolder;
inline QString gFolder; // folder of the last saved or opened results file

// ---- Common services -------------------------------------------------------------------------------------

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

// Modal message box with one OK button. In a silent run no box is shown: the text goes to the debug log
// and to standard error.
void Vq_MsgBox(const QString& message, const QString& title = QString());

// Modal question box, Yes (default) and No; True when Yes was chosen. A silent run shows no box and
// answers No (the debug log and standard error get the question).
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
