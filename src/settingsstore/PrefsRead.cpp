// Reading the settings file: one action per key, applied in file order. Setting a control
// raises its change handler at once, which runs to its end before the next line.
#include "settingsstore/PrefsSections.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/Rc4Scramble.h"
#include "core/SettingsValues.h"
#include "core/TextBool.h"
#include "settingsstore/Prefs.h"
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
#include <functional>
#include <optional>

namespace settings {

namespace {

using core::InterfaceSettingsRecord;

// Converts the stored text through core::textBool on its std::string form; every check box key in
// the table below reads its value this way.
bool boolValue(const QString& value)
{
    return core::textBool(value.toStdString());
}

// Converts stored separators to '/' and cleans the path, so a stored "/Users/me/Logs/../Out/" is
// held as "/Users/me/Out".
QString nativeFolder(const QString& value)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(value));
}

// The stored record replaces Globals::SharedSettings only when it survives both acceptStored and
// the range check. An empty result keeps the record already held, so a damaged line loses nothing.
void readSharedSettings(MainControls& w, const QString& value)
{
    const QString accepted = core::recordWithinRanges(InterfaceSettingsRecord::acceptStored(value));
    if (!accepted.isEmpty())
        Globals::SharedSettings = accepted;
    // The check box and gSharedSettings follow field 1 of the held record only when
    // Globals::gNetworkInterface is 0 or more; otherwise gSharedSettings keeps whatever value it
    // had.
    if (Globals::gNetworkInterface >= 0) {
        const bool shared = boolValue(InterfaceSettingsRecord::field(Globals::SharedSettings, 1));
        Globals::gSharedSettings = shared;
        w.CheckBox_SharedSettings->setChecked(shared);
    }
    // Sets the MAC dropdown to the row it already shows, so its selection is applied again with
    // the shared setting in force.
    if (Globals::gSharedSettings)
        w.Vq_Dropdown_MAC->setSelected(w.Vq_Dropdown_MAC->Selected());
}

// A MAC line updates the tag of each dropdown row whose record key matches. A record refused by
// acceptStored or the range check changes no row.
void readInterfaceRecord(MainControls& w, const QString& value)
{
    const QString accepted = core::recordWithinRanges(InterfaceSettingsRecord::acceptStored(value));
    if (accepted.isEmpty())
        return;
    const QString key = core::recordKey(accepted);
    // Each line whose field 1 is set selects its row as it is read, so when several lines carry
    // it, the last one in file order stays selected.
    const bool chosen = boolValue(InterfaceSettingsRecord::field(accepted, 1));
    Vq_Dropdown* rows = w.Vq_Dropdown_MAC;
    // Every row is visited: two rows with one key both take the record.
    for (int i = 0; i < rows->Count(); ++i) {
        // Each row is matched by the recordKey of its own tag, so keys that differ only in letter
        // case still match.
        if (core::recordKey(rows->ItemTag(i).toString()).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // The whole accepted record replaces the row's tag, not only the fields that differ.
        rows->SetItemTag(i, accepted);
        if (chosen)
            rows->setSelected(i);
    }
}

// The text field shows the stored value in every case, but LogFolder and LogFile change only for a
// non-empty absolute path.
void readLogFolder(MainControls& w, const QString& value)
{
    w.TextField_LogFolder->setText(value);
    if (value.isEmpty())
        return;
    // Only an absolute path names a folder; anything else keeps the log where it was.
    if (!QDir::isAbsolutePath(QDir::fromNativeSeparators(value)))
        return;
    // A stored "/Users/me/Logs/" gives LogFolder "/Users/me/Logs" and LogFile
    // "/Users/me/Logs/Kavox_Log.csv".
    Globals::LogFolder = nativeFolder(value);
    Globals::LogFile = Globals::LogFolder + QStringLiteral("/Kavox_Log.csv");
}

// core::toolbarStyle turns the text into the canvas's display type. The right-click menu item at
// that same index is then checked.
void readToolbarStyle(MainControls& w, const QString& value)
{
    const int style = core::toolbarStyle(value);
    w.TBCanvas1->setDisplayType(style);
    const QList<QAction*> items = w.TBCanvas1->rightClickMenu()->actions();
    // Only item 0 is cleared before the style's item is checked. A style at or past the item count
    // therefore leaves item 0 cleared and no item checked.
    if (!items.isEmpty())
        items.at(0)->setChecked(false);
    if (style < items.size())
        items.at(style)->setChecked(true);
}

void readWindowSize(MainControls& w, const QString& value)
{
    const core::WindowSizeValue size = core::windowSizeValue(value);
    // A size below the window's minimum or beyond the largest screen keeps the size the
    // window has (the layout's, fitted to the toolbar).
    if (size.width < w.contentArea()->minimumWidth() || size.width > core::kMaxWindowWidth
        || size.height < w.contentMinimumHeight() || size.height > core::kMaxWindowHeight)
        return;
    // Only the width goes to the main window. The stored height belongs to the content area,
    // matching the pair writeGeneral saves (window width, content height).
    w.mainWindow().resize(static_cast<int>(size.width), w.mainWindow().height());
    w.setContentHeight(static_cast<int>(size.height));
}

void readChunkSize(MainControls& w, const QString& value)
{
    // A value chunkSizePosition cannot map gives the default position. gChunkSize is then read
    // back from the scroll bar, so it follows the position after the bar has clamped it to its
    // range.
    w.ScrollBar_ChunkSize->setValue(core::chunkSizePosition(value).value_or(core::kDefaultChunkSizePosition));
    Globals::gChunkSize = static_cast<quint64>(core::chunkSizeBytes(w.ScrollBar_ChunkSize->value()));
}

void readPacketCreate(MainControls& w, const QString& value)
{
    // -1 (none), 0 "Create New", 1 "Overwrite (Recommended)", the default.
    w.Vq_Dropdown_PacketCreation->setSelected(static_cast<int>(core::wholeNumberOr(value, -1, 1, 1)));
}

void readEmailWhen(MainControls& w, const QString& value)
{
    QRadioButton* buttons[]
        = { w.RadioButton_EmailManual, w.RadioButton_EmailAlways, w.RadioButton_EmailBelow };
    // The button order matches the 0, 1, 2 that writeEmail writes. A value exactChoice does not
    // accept falls back to index 0, the manual button.
    buttons[core::exactChoice(value, 3).value_or(0)]->setChecked(true);
}

void readDefaultDisplay(MainControls& w, const QString& value)
{
    QRadioButton* buttons[] = { w.RadioButton_DefaultDisplayResults, w.RadioButton_DefaultDisplayChart,
        w.RadioButton_DefaultDisplayDetails };
    // The order matches the 0, 1, 2 written by writeGeneral; a value that is not accepted checks
    // the Results button.
    buttons[core::exactChoice(value, 3).value_or(0)]->setChecked(true);
}

// Widths out of range are replaced by the user default. Either way the text becomes
// ListboxLogColWidthsUser and is applied to the log list at once, which also records what the list
// then shows.
void readLogColumnWidths(MainControls& w, const QString& value)
{
    const QString widths
        = core::columnWidthsInRange(value) ? value : Globals::kListboxLogColWidthsUserDefault;
    Globals::ListboxLogColWidthsUser = widths;
    applyLogColumnWidths(w, widths);
}

void readEmailPassword(MainControls& w, const QString& value)
{
    const std::optional<QString> restored = core::restorePasswordCleanly(value, Globals::ObfuscatePrefsPW());
    // Bytes that do not restore cleanly are no password: the field stays empty and the
    // stored text is written back unchanged.
    const QString text = restored.value_or(QString());
    w.TextField_EmailPassword->setText(text);
    StoredPassword& p = storedPassword();
    // Each load sets edited back to false, so the next save compares the field only against what
    // this load put there.
    p.loaded = true;
    p.stored = value;
    p.shown = text;
    p.edited = false;
    // Only the failure is logged; neither the stored text nor the password goes to the debug file.
    if (!restored)
        Globals::AddToDebugFile(QStringLiteral(
            "The stored e-mail password does not restore with the pass phrase in use; it is kept as stored"));
}

using KeyAction = std::function<void(MainControls&, const QString&)>;

// Built on first use and shared by every later call. Keys are held in upper case, as mergeOldPrefs
// matches them, and the lookup itself does not fold case. VERSION has an empty action, so reading
// it changes nothing.
const QHash<QString, KeyAction>& keyActions()
{
    static const QHash<QString, KeyAction> actions {
        { "VERSION", [](MainControls&, const QString&) {} },
        { "LASTCHECKEDFORUPDATE", [](MainControls&, const QString& v) { Globals::gDateLastChecked = v; } },
        { "SHAREDSETTINGS", readSharedSettings },
        { "MAC", readInterfaceRecord },
        { "SCANNOTES",
            [](MainControls&, const QString& v) {
                const core::ScanNote note = core::parseScanNote(v);
                // Every SCANNOTES line is appended as read, so the same note twice in the file
                // gives two entries in Globals::ScanNotes.
                Globals::ScanNotes.append({ note.mac, note.name, note.notes });
            } },
        { "ACTIVEONLY",
            [](MainControls& w, const QString& v) { w.CheckBox_ActiveOnly->setChecked(boolValue(v)); } },
        { "LOG", [](MainControls& w, const QString& v) { w.CheckBox_LogResults->setChecked(boolValue(v)); } },
        { "LOGFOLDER", readLogFolder },
        { "LASTFOLDER",
            [](MainControls&, const QString& v) {
                // An empty LastFolder leaves gFolder as it was. A relative one clears it, and
                // writeGeneral then leaves the key out.
                if (!v.isEmpty())
                    Globals::gFolder
                        = QDir::isAbsolutePath(QDir::fromNativeSeparators(v)) ? nativeFolder(v) : QString();
            } },
        { "LOGALLTHREE",
            [](MainControls& w, const QString& v) { w.CheckBox_LogAllThree->setChecked(boolValue(v)); } },
        { "DELETEFILE",
            [](MainControls& w, const QString& v) {
                w.CheckBox_DeleteFile->setChecked(boolValue(v));
                // The global is set as well as the box, because writeGeneral saves gDeleteFile
                // rather than the box.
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
            [](MainControls& w, const QString& v) {
                // 0 off, 1..120 tests, 121 until stopped.
                w.ScrollBar_mTestsQty->setValue(static_cast<int>(core::wholeNumberOr(v, 0, 121, 0)));
            } },
        { "MULTIPLETESTSDELAY",
            [](MainControls& w, const QString& v) {
                // 1..142: seconds, minutes, hours; 69 is ten minutes.
                w.ScrollBar_mTestsDelay->setValue(static_cast<int>(core::wholeNumberOr(v, 1, 142, 69)));
            } },
        { "TOOLBARSTYLE", readToolbarStyle },
        { "WINDOWSIZE", readWindowSize },
        { "CHUNKSIZE", readChunkSize },
        { "PACKETCREATE", readPacketCreate },
        { "DEFAULTDISPLAY", readDefaultDisplay },
        { "LOGCOLUMNWIDTHS", readLogColumnWidths },
        { "EMAILENABLE",
            [](MainControls& w, const QString& v) { w.CheckBox_EmailEnable->setChecked(boolValue(v)); } },
        { "EMAILWHEN", readEmailWhen },
        { "EMAILBELOW",
            [](MainControls& w, const QString& v) {
                // The position is set directly; the scroll bar clamps it to its own range.
                w.ScrollBar_EmailBelow->setValue(core::emailBelowPosition(v));
            } },
        { "EMAILSMTPSERVER",
            [](MainControls& w, const QString& v) { w.TextField_EmailSMTPserver->setText(v); } },
        { "EMAILUSERNAME", [](MainControls& w, const QString& v) { w.TextField_EmailUserName->setText(v); } },
        { "EMAILPASSWORD", readEmailPassword },
        { "EMAILFROM", [](MainControls& w, const QString& v) { w.TextField_EmailFrom->setText(v); } },
        { "EMAILTO", [](MainControls& w, const QString& v) { w.TextField_EmailTo->setText(v); } },
        { "EMAILSUBJECT", [](MainControls& w, const QString& v) { w.TextField_EmailSubject->setText(v); } },
        { "EMAILCONNENCRYPT",
            [](MainControls& w, const QString& v) {
                // The index goes straight to the dropdown; writeEmail saves the selected index
                // back in the same form.
                w.Vq_Dropdown_EmailConnEncrypt->setSelected(core::emailConnEncryptIndex(v));
            } },
        { "EMAILPORT", [](MainControls& w, const QString& v) { w.TextField_EmailPort->setText(v); } },
    };
    return actions;
}

} // namespace

// A function-local static: one record for the program, created on first call and shared by the
// password's read and its write.
StoredPassword& storedPassword()
{
    static StoredPassword p;
    return p;
}

// The key must equal a table key exactly, so a line whose key is not listed is ignored and changes
// nothing.
void applyPrefsLine(MainControls& w, const core::SettingsLine& line)
{
    const auto& actions = keyActions();
    const auto it = actions.constFind(line.key);
    if (it != actions.constEnd())
        it.value()(w, line.value);
}

} // namespace settings
