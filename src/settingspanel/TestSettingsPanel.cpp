// Where the current interface settings record lives, and the record update.
#include "settingspanel/TestSettingsPanel.h"

#include "app/FolderDialog.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/InterfaceSettingsRecord.h"
#include "settingspanel/SettingsController.h"
#include "widgets/Vq_Dropdown.h"

#include <QComboBox>

namespace settings {

namespace {

// Function-local statics are built on first use, so each seam exists whenever a setter or a caller
// first reaches it; an empty folder seam means the real dialog.
FolderDialogSeam& folderSeam()
{
    static FolderDialogSeam seam;
    return seam;
}

TraceSeam& traceSeam()
{
    static TraceSeam seam;
    return seam;
}

void trace(const QString& event)
{
    // An empty trace seam makes tracing do nothing.
    if (traceSeam())
        traceSeam()(event);
}

} // namespace

void setTraceSeam(TraceSeam seam)
{
    traceSeam() = std::move(seam);
}

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("settings"));
}

void Controller::pushClear()
{
    // Traced before the signal, so a trace records clear before anything the connected slots do.
    trace(QStringLiteral("clear"));
    emit clearResults();
}

void Controller::recordUnit(int unit)
{
    recordUpdate(w, core::RecordField::Unit, QString::number(unit));
}

QString currentRecord(MainControls& w)
{
    // With shared settings on, every interface uses the one shared record; otherwise the record is
    // the tag of the dropdown row indexed by gNetworkInterface.
    if (Globals::gSharedSettings)
        return Globals::SharedSettings;
    return w.Vq_Dropdown_MAC->ItemTag(static_cast<int>(Globals::gNetworkInterface)).toString();
}

void storeCurrentRecord(MainControls& w, const QString& record)
{
    // Writes back to the same place currentRecord reads from, chosen by gSharedSettings at the
    // time of the write.
    if (Globals::gSharedSettings)
        Globals::SharedSettings = record;
    else
        w.Vq_Dropdown_MAC->SetItemTag(static_cast<int>(Globals::gNetworkInterface), record);
}

void recordUpdateHeld(MainControls& w, int field, const QString& value)
{
    // A list field carries "|" between its entries; nothing may carry ",".
    const bool listField
        = field == core::RecordField::RecentFolders || field == core::RecordField::RecentServers;
    // A comma anywhere, or a bar outside the two list fields, drops the whole update and leaves
    // the record unchanged.
    if (value.contains(QLatin1Char(',')) || (!listField && value.contains(QLatin1Char('|'))))
        return;
    trace(QStringLiteral("field %1 = %2").arg(field).arg(value));
    // Read, change one field, store: the whole record text is rebuilt on each update.
    storeCurrentRecord(w, core::InterfaceSettingsRecord::withField(currentRecord(w), field, value));
}

void recordUpdate(MainControls& w, int field, const QString& value)
{
    // While gCritical is set, updates are ignored; recordUpdateHeld writes without this check.
    if (Globals::gCritical)
        return;
    recordUpdateHeld(w, field, value);
}

void selectRow(QComboBox* combo, int index)
{
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
        combo->setEditText(combo->itemText(index)); // also when the row was current already
    } else {
        // An index out of range, -1 included, clears the selection rather than being clamped.
        combo->setCurrentIndex(-1);
    }
}

QString chooseFolder(
    const QString& title, const QString& prompt, const QString& actionCaption, const QString& initialFolder)
{
    // A set seam answers in place of the dialog.
    if (folderSeam())
        return folderSeam()(title, prompt, actionCaption, initialFolder);
    return app::runFolderDialog(title, prompt, actionCaption, initialFolder);
}

void setFolderDialogSeam(FolderDialogSeam seam)
{
    folderSeam() = std::move(seam);
}

} // namespace settings
