// Reading the settings file: one action per key, applied in file order. Setting a control
// raises its change handler at once, which runs to its end before the next line.
#include "settings/PrefsSections.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/Rc4Scramble.h"
#include "core/SettingsValues.h"
#include "core/TextBool.h"
#include "settings/Prefs.h"
#include "widgets/TBCanvas.h"
#include "widgets/Vq_Dropdown.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include <functional>
#include <limits>

namespace settings {

namespace {

using core::InterfaceSettingsRecord;

// Reads the text through core::textBool, so it accepts whatever spellings that function does.
bool boolValue(const QString& value)
{
    return core::textBool(value.toStdString());
}

// Clamped to int's range, so an oversized stored number becomes INT_MAX or INT_MIN instead of
// wrapping.
int intValue(const QString& value)
{
    const qint64 n = core::settingsWholeNumber(value);
    return static_cast<int>(
        std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Turns native separators into "/" and lets cleanPath drop repeated separators, "." and ".." parts
// and a trailing "/".
QString nativeFolder(const QString& value)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(value));
}

// A stored record that acceptStored refuses leaves the current SharedSettings as it was. The box
// and gSharedSettings follow the record's second field only when an interface is chosen
// (gNetworkInterface >= 0).
void readSharedSettings(MainControls& w, const QString& value)
{
    const QString accepted = InterfaceSettingsRecord::acceptStored(value);
    if (!accepted.isEmpty())
        Globals::SharedSettings = accepted;
    if (Globals::gNetworkInterface >= 0) {
        const bool shared = boolValue(InterfaceSettingsRecord::field(Globals::SharedSettings, 1));
        Globals::gSharedSettings = shared;
        w.CheckBox_SharedSettings->setChecked(shared);
    }
    // Selecting the current row again makes the interface loader show the shared record.
    if (Globals::gSharedSettings)
        w.Vq_Dropdown_MAC->setSelected(w.Vq_Dropdown_MAC->Selected());
}

// A refused record changes nothing. Otherwise each row whose tag key matches case-insensitively
// takes the whole record as its tag, and when the record's second field is true that row is
// selected; with two matching rows, the later one ends up selected.
void readInterfaceRecord(MainControls& w, const QString& value)
{
    const QString accepted = InterfaceSettingsRecord::acceptStored(value);
    if (accepted.isEmpty())
        return;
    const QString key = core::recordKey(accepted);
    const bool chosen = boolValue(InterfaceSettingsRecord::field(accepted, 1));
    Vq_Dropdown* rows = w.Vq_Dropdown_MAC;
    // Every row is visited: two rows with one key both take the record.
    for (int i = 0; i < rows->Count(); ++i) {
        if (core::recordKey(rows->ItemTag(i).toString()).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        rows->SetItemTag(i, accepted);
        if (chosen)
            rows->setSelected(i);
    }
}

// The field always shows the stored text, empty or relative included; only an absolute path moves
// the log, e.g. "/data/logs/" gives LogFolder "/data/logs" and LogFile "/data/logs/Kavox_Log.csv".
void readLogFolder(MainControls& w, const QString& value)
{
    w.TextField_LogFolder->setText(value);
    if (value.isEmpty())
        return;
    // Only an absolute path names a folder; anything else keeps the log where it was.
    if (!QDir::isAbsolutePath(QDir::fromNativeSeparators(value)))
        return;
    Globals::LogFolder = nativeFolder(value);
    Globals::LogFile = Globals::LogFolder + QStringLiteral("/Kavox_Log.csv");
}

// The first menu item is cleared first, then the item at the style's index is checked when the
// menu has one.
void readToolbarStyle(MainControls& w, const QString& value)
{
    const int style = core::toolbarStyle(value);
    w.TBCanvas1->setDisplayType(style);
    const QList<QAction*> items = w.TBCanvas1->rightClickMenu()->actions();
    if (!items.isEmpty())
        items.at(0)->setChecked(false);
    if (style < items.size())
        items.at(style)->setChecked(true);
}

// Only the width goes to the main window, which keeps its height; the height is applied to the
// content area, and each is raised to its minimum.
void readWindowSize(MainControls& w, const QString& value)
{
    const core::WindowSizeValue size = core::windowSizeValue(value);
    // Kept within sane bounds; the window's own minimum size applies as well.
    const int width = static_cast<int>(std::clamp<qint64>(size.width, 0, 16384));
    const int height = static_cast<int>(std::clamp<qint64>(size.height, 0, 16384));
    w.mainWindow().resize(qMax(width, w.contentArea()->minimumWidth()), w.mainWindow().height());
    w.setContentHeight(qMax(height, w.contentMinimumHeight()));
}

// gChunkSize is taken from the slider, so an unrecognised value leaves both at the slider's
// current position and they still agree.
void readChunkSize(MainControls& w, const QString& value)
{
    if (const auto position = core::chunkSizePosition(value))
        w.ScrollBar_ChunkSize->setValue(*position);
    Globals::gChunkSize = static_cast<quint64>(core::chunkSizeBytes(w.ScrollBar_ChunkSize->value()));
}

// -1 is passed on to setSelected; anything below it is ignored.
void readPacketCreate(MainControls& w, const QString& value)
{
    const int index = intValue(value);
    if (index >= -1)
        w.Vq_Dropdown_PacketCreation->setSelected(index);
}

// Index 0 is Manual, 1 Always and 2 Below; a value exactChoice refuses leaves the buttons
// unchanged.
void readEmailWhen(MainControls& w, const QString& value)
{
    const auto choice = core::exactChoice(value, 3);
    if (!choice)
        return;
    QRadioButton* buttons[]
        = { w.RadioButton_EmailManual, w.RadioButton_EmailAlways, w.RadioButton_EmailBelow };
    buttons[*choice]->setChecked(true);
}

void readDefaultDisplay(MainControls& w, const QString& value)
{
    const auto choice = core::exactChoice(value, 3);
    if (!choice)
        return;
    QRadioButton* buttons[] = { w.RadioButton_DefaultDisplayResults, w.RadioButton_DefaultDisplayChart,
        w.RadioButton_DefaultDisplayDetails };
    buttons[*choice]->setChecked(true);
}

using KeyAction = std::function<void(MainControls&, const QString&)>;

// Built once on first use. Keys match exactly, so the file's keys must be in this upper case;
// VERSION is listed but does nothing.
const QHash<QString, KeyAction>& keyActions()
{
    static const QHash<QString, KeyAction> actions {
        { "VERSION", [](MainControls&, const QString&) {} },
        { "LASTCHECKEDFORUPDATE", [](MainControls&, const QString& v) { Globals::gDateLastChecked = v; } },
        { "SHAREDSETTINGS", readSharedSettings },
        { "MAC", readInterfaceRecord },
        { "SCANNOTES",
            [](MainControls&, const QString& v) {
                // Appended, never merged: two SCANNOTES lines for one MAC add two notes.
                const core::ScanNote note = core::parseScanNote(v);
                Globals::ScanNotes.append({ note.mac, note.name, note.notes });
            } },
        { "ACTIVEONLY",
            [](MainControls& w, const QString& v) { w.CheckBox_ActiveOnly->setChecked(boolValue(v)); } },
        { "LOG", [](MainControls& w, const QString& v) { w.CheckBox_LogResults->setChecked(boolValue(v)); } },
        { "LOGFOLDER", readLogFolder },
        { "LASTFOLDER",
            [](MainControls&, const QString& v) {
                // An empty value keeps the previous folder; a relative one clears it.
                if (!v.isEmpty())
                    Globals::gFolder
                        = QDir::isAbsolutePath(QDir::fromNativeSeparators(v)) ? nativeFolder(v) : QString();
            } },
        { "LOGALLTHREE",
            [](MainControls& w, const QString& v) { w.CheckBox_LogAllThree->setChecked(boolValue(v)); } },
        { "DELETEFILE",
            [](MainControls& w, const QString& v) {
                // The global is set directly as well as through the box.
                w.CheckBox_DeleteFile->setChecked(boolValue(v));
                Globals::gDeleteFile = boolValue(v);
            } },
        { "SHOWDETAILSINPRINTOUT",
            [](MainControls& w, const QString& v) { w.CheckBox_PrintDetails->setChecked(boolValue(v)); } },
        { "SHOWCHARTINPRINTOUT",
            [](MainControls& w, const QString& v) { w.CheckBox_PrintChart->setChecked(boolValue(v)); } },
        { "BINARYDISPLAY",
            [](MainControls& w, const QString& v) { w.CheckBox_BinaryMode->setChecked(boolValue(v)); } },
        { "CHECKFORUPDATE",
            [](MainControls& w, const QString& v) { w.CheckBox_CheckForUpdate->setChecked(boolValue(v)); } },
        { "MULTIPLETESTSQTY",
            [](MainControls& w, const QString& v) { w.ScrollBar_mTestsQty->setValue(intValue(v)); } },
        { "MULTIPLETESTSDELAY",
            [](MainControls& w, const QString& v) { w.ScrollBar_mTestsDelay->setValue(intValue(v)); } },
        { "TOOLBARSTYLE", readToolbarStyle },
        { "WINDOWSIZE", readWindowSize },
        { "CHUNKSIZE", readChunkSize },
        { "PACKETCREATE", readPacketCreate },
        { "DEFAULTDISPLAY", readDefaultDisplay },
        { "LOGCOLUMNWIDTHS",
            [](MainControls& w, const QString& v) {
                // Kept raw so that Listbox_Log_Open can apply the same widths again when the list
                // is built.
                Globals::ListboxLogColWidthsUser = v;
                applyLogColumnWidths(w, v);
            } },
        { "EMAILENABLE",
            [](MainControls& w, const QString& v) { w.CheckBox_EmailEnable->setChecked(boolValue(v)); } },
        { "EMAILWHEN", readEmailWhen },
        { "EMAILBELOW",
            [](MainControls& w, const QString& v) {
                // emailBelowPosition turns the stored value into a slider position, and setting it
                // raises the slider's handler.
                w.ScrollBar_EmailBelow->setValue(core::emailBelowPosition(v));
            } },
        { "EMAILSMTPSERVER",
            [](MainControls& w, const QString& v) { w.TextField_EmailSMTPserver->setText(v); } },
        { "EMAILUSERNAME", [](MainControls& w, const QString& v) { w.TextField_EmailUserName->setText(v); } },
        { "EMAILPASSWORD",
            [](MainControls& w, const QString& v) {
                // The stored text goes through core::restorePassword with the program's key before
                // filling the field.
                w.TextField_EmailPassword->setText(core::restorePassword(v, Globals::ObfuscatePrefsPW()));
            } },
        { "EMAILFROM", [](MainControls& w, const QString& v) { w.TextField_EmailFrom->setText(v); } },
        { "EMAILTO", [](MainControls& w, const QString& v) { w.TextField_EmailTo->setText(v); } },
        { "EMAILSUBJECT", [](MainControls& w, const QString& v) { w.TextField_EmailSubject->setText(v); } },
        { "EMAILCONNENCRYPT",
            [](MainControls& w, const QString& v) {
                // emailConnEncryptIndex maps the stored value to a row of the encryption list.
                w.Vq_Dropdown_EmailConnEncrypt->setSelected(core::emailConnEncryptIndex(v));
            } },
        { "EMAILPORT", [](MainControls& w, const QString& v) { w.TextField_EmailPort->setText(v); } },
    };
    return actions;
}

} // namespace

// Takes one line at a time, in file order, so a later line with the same key overrides an earlier
// one. A key with no action is skipped silently.
void applyPrefsLine(MainControls& w, const core::SettingsLine& line)
{
    const auto& actions = keyActions();
    const auto it = actions.constFind(line.key);
    if (it != actions.constEnd())
        it.value()(w, line.value);
}

} // namespace settings
