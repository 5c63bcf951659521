#pragma once
// Program-wide state of Pelvane: the run flags of the whole program, the settings mirrors the areas
// share and the files and folders of the settings and the log. Everything here lives for the whole run
// and is touched on the event loop only. The services every area uses (debug log, message boxes …)
// are in Services.h; a test's run state and results belong to the test run (TestRun::Session,
// core::TestResults).
//
// Conventions:
// - A file-system item (prefsFile, LogFolder, ...) is an absolute native path; the empty text means none.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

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

} // namespace Globals
