// Writing the settings file: the five sections in their fixed order, from the window's
// controls and the shared state, after merging with the file being replaced.
#include "settingsstore/PrefsSections.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/Rc4Scramble.h"
#include "core/SettingsValues.h"
#include "settingsstore/Prefs.h"
#include "widgets/TBCanvas.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

namespace settings {

namespace {

// The text last given to the log list and the widths it produced there.
QString gAppliedWidthsText;
// The log list's own widths just after the last apply. logColumnWidthsText compares against them
// to tell whether the user has resized since.
QString gAppliedWidthsShown;
// Stays false until the first apply, so before then the shown widths are always returned.
bool gWidthsApplied = false;

// A hidden column counts as 0, so columns of 120, hidden and 80 give "120,0,80".
QString shownWidths(QTreeView* list)
{
    QStringList widths;
    const QHeaderView* header = list->header();
    for (int i = 0; i < header->count(); ++i)
        widths << QString::number(header->isSectionHidden(i) ? 0 : header->sectionSize(i));
    return widths.join(u',');
}

// Each dropdown row's tag, in row order. Both the NetworkInterface section and the merge are built
// from these.
QStringList rowRecords(MainControls& w)
{
    QStringList records;
    for (int i = 0; i < w.Vq_Dropdown_MAC->Count(); ++i)
        records << w.Vq_Dropdown_MAC->ItemTag(i).toString();
    return records;
}

void writeSoftwareInformation(core::SettingsWriter& out)
{
    out.section("Software Information");
    out.key("Version", Globals::Vq_Version(true));
    out.key("OS", QStringLiteral("Mac OS"));
    out.key("LastCheckedForUpdate", Globals::gDateLastChecked);
}

// The merged shared record, when the old file had one, wins over Globals::SharedSettings. The
// rows' records come first, then the old file's MAC lines for interfaces without a row.
void writeNetworkInterface(core::SettingsWriter& out, MainControls& w, const PrefsMerge& merge)
{
    out.section("NetworkInterface");
    out.key("SharedSettings", merge.sharedRecord ? *merge.sharedRecord : Globals::SharedSettings);
    for (const QString& record : rowRecords(w))
        out.key("MAC", record);
    for (const QString& kept : merge.keptInterfaceLines)
        out.key("MAC", kept);
}

void writeNetworkScan(core::SettingsWriter& out, MainControls& w)
{
    out.section("Network Scan Settings");
    for (const Globals::ScanNoteRow& row : Globals::ScanNotes) {
        // A note with neither a name nor notes is skipped, so clearing both fields drops it from
        // the file.
        if (row[1].isEmpty() && row[2].isEmpty())
            continue;
        out.key("ScanNotes", core::scanNoteText({ row[0], row[1], row[2] }));
    }
    out.key("ActiveOnly", w.CheckBox_ActiveOnly->isChecked());
}

void writeGeneral(core::SettingsWriter& out, MainControls& w)
{
    out.section("General Settings");
    out.key("Log", w.CheckBox_LogResults->isChecked());
    out.key("LogFolder", w.TextField_LogFolder->text());
    // LastFolder is written only when set; on read, an empty value would change nothing anyway.
    if (!Globals::gFolder.isEmpty())
        out.key("LastFolder", QDir::toNativeSeparators(Globals::gFolder));
    out.key("LogAllThree", w.CheckBox_LogAllThree->isChecked());
    out.key("DeleteFile", Globals::gDeleteFile);
    out.key("ShowDetailsInPrintout", w.CheckBox_PrintDetails->isChecked());
    out.key("ShowChartInPrintout", w.CheckBox_PrintChart->isChecked());
    out.key("BinaryDisplay", w.CheckBox_BinaryMode->isChecked());
    out.key("CheckForUpdate", w.CheckBox_CheckForUpdate->isChecked());

    out.key("MultipleTestsQty", qint64(w.ScrollBar_mTestsQty->value()));
    out.key("MultipleTestsDelay", qint64(w.ScrollBar_mTestsDelay->value()));
    out.key("ToolbarStyle", qint64(w.TBCanvas1->displayType()));
    out.key(
        "WindowSize", QString::number(w.mainWindow().width()) + u',' + QString::number(w.contentHeight()));
    // gChunkSize is held in bytes and stored in units of 1024, with the remainder dropped: 65536
    // is written as 64.
    out.key("ChunkSize", qint64(Globals::gChunkSize / 1024));
    out.key("PacketCreate", qint64(w.Vq_Dropdown_PacketCreation->Selected()));
    // Only a checked button writes a DefaultDisplay line, so with none checked the key is absent.
    if (w.RadioButton_DefaultDisplayResults->isChecked())
        out.key("DefaultDisplay", qint64(0));
    if (w.RadioButton_DefaultDisplayChart->isChecked())
        out.key("DefaultDisplay", qint64(1));
    if (w.RadioButton_DefaultDisplayDetails->isChecked())
        out.key("DefaultDisplay", qint64(2));
    // The list's own widths are saved only when auto-fit is off and the show-all button reads "All
    // Columns". Otherwise the last user setting is written unchanged.
    const bool listShowsUserSet = !w.CheckBox_AutoFitColumns->isChecked()
        && w.PushButton_LogShowAll->text().compare(QLatin1String("All Columns"), Qt::CaseInsensitive) == 0;
    out.key("LogColumnWidths", listShowsUserSet ? logColumnWidthsText(w) : Globals::ListboxLogColWidthsUser);
}

void writeEmail(core::SettingsWriter& out, MainControls& w)
{
    out.section("Email Settings");
    out.key("EmailEnable", w.CheckBox_EmailEnable->isChecked());
    if (w.RadioButton_EmailManual->isChecked())
        out.key("EmailWhen", qint64(0));
    if (w.RadioButton_EmailAlways->isChecked())
        out.key("EmailWhen", qint64(1));
    if (w.RadioButton_EmailBelow->isChecked())
        out.key("EmailWhen", qint64(2));
    out.key("EmailBelow", qint64(w.ScrollBar_EmailBelow->value()));
    out.key("EmailSMTPServer", w.TextField_EmailSMTPserver->text());
    out.key("EmailUserName", w.TextField_EmailUserName->text());
    const StoredPassword& stored = storedPassword();
    const QString password = w.TextField_EmailPassword->text();
    // The stored text is written back only while the field still shows what the load put there and
    // has not been edited. In any other case the field's text is scrambled with the pass phrase in
    // use.
    if (stored.loaded && !stored.edited && password == stored.shown)
        out.key("EmailPassword", stored.stored);
    else
        out.key("EmailPassword", core::scramblePassword(password, Globals::ObfuscatePrefsPW()));
    out.key("EmailFrom", w.TextField_EmailFrom->text());
    out.key("EmailTo", w.TextField_EmailTo->text());
    out.key("EmailSubject", w.TextField_EmailSubject->text());
    out.key("EmailConnEncrypt", qint64(w.Vq_Dropdown_EmailConnEncrypt->Selected()));
    out.key("EmailPort", w.TextField_EmailPort->text());
}

} // namespace

// The old lines are read once. Each SHAREDSETTINGS line is merged with the current record and the
// deleted folder and server list, with the last one kept. MAC values and scan notes are gathered
// for the steps below.
PrefsMerge mergeOldPrefs(MainControls& w, const QList<core::SettingsLine>& oldLines)
{
    PrefsMerge merge;
    QStringList oldMacValues;
    QStringList oldNotes;
    for (const core::SettingsLine& line : oldLines) {
        if (line.key == QLatin1String("MAC"))
            oldMacValues << line.value;
        else if (line.key == QLatin1String("SHAREDSETTINGS"))
            merge.sharedRecord = core::mergeSharedRecord(
                Globals::SharedSettings, line.value, Globals::DeletedFolderServerList);
        else if (line.key == QLatin1String("SCANNOTES"))
            oldNotes << line.value;
    }
    QStringList rowKeys;
    for (const QString& record : rowRecords(w))
        rowKeys << core::recordKey(record);
    // Old MAC values are kept or dropped by comparing them against the record keys of the current
    // rows.
    merge.keptInterfaceLines = core::keptInterfaceLines(oldMacValues, rowKeys);

    QList<core::ScanNote> notes;
    for (const Globals::ScanNoteRow& row : Globals::ScanNotes)
        notes.append({ row[0], row[1], row[2] });
    // Entries from index held on were added by mergeScanNotes, and only those are appended to
    // Globals::ScanNotes. Any change it makes to the earlier entries is not copied back.
    const qsizetype held = notes.size();
    core::mergeScanNotes(notes, oldNotes);
    for (qsizetype i = held; i < notes.size(); ++i)
        Globals::ScanNotes.append({ notes[i].mac, notes[i].name, notes[i].notes });
    return merge;
}

// The section order is fixed here; merge must come from mergeOldPrefs on the file being replaced.
QByteArray composePrefs(MainControls& w, const PrefsMerge& merge)
{
    core::SettingsWriter out;
    writeSoftwareInformation(out);
    writeNetworkInterface(out, w, merge);
    writeNetworkScan(out, w);
    writeGeneral(out, w);
    writeEmail(out, w);
    return out.content();
}

// Returns the exact text last applied while the list still shows what that text produced, so
// widths the header altered, or extra entries, round-trip unchanged. After a user resize the shown
// widths are returned.
QString logColumnWidthsText(MainControls& w)
{
    const QString shown = shownWidths(w.Listbox_Log);
    if (gWidthsApplied && shown == gAppliedWidthsShown)
        return gAppliedWidthsText;
    return shown;
}

void applyLogColumnWidths(MainControls& w, const QString& text)
{
    QHeaderView* header = w.Listbox_Log->header();
    const QStringList widths = text.split(u',');
    // Widths past the column count are ignored, and missing ones leave their columns as they are.
    // Each width is clamped to 0..4096, so "-5,9000" sets 0 and 4096.
    for (int i = 0; i < header->count() && i < widths.size(); ++i) {
        const qint64 width = std::clamp<qint64>(core::settingsWholeNumber(widths.at(i)), 0, 4096);
        header->resizeSection(i, static_cast<int>(width));
    }
    gAppliedWidthsText = text;
    gAppliedWidthsShown = shownWidths(w.Listbox_Log);
    gWidthsApplied = true;
}

} // namespace settings
