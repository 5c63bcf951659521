#pragma once
// Shared pieces of the test settings panel: where the current interface settings record
// lives, the record update every setup-page handler performs, and the folder dialog seam.
#include <QString>

#include <functional>

class QComboBox;
struct MainControls;

namespace settings {

// The record the setup page edits: SharedSettings while shared settings are in use,
// otherwise the Tag of the chosen Vq_Dropdown_MAC row.
QString currentRecord(MainControls& w);
void storeCurrentRecord(MainControls& w, const QString& record);

// Replaces field k of the current record by value. Does nothing while gCritical is set,
// and nothing when value holds a separator the record cannot carry ("," or "|"): such a
// value still applies to this run through the controls, it is only not kept.
void recordUpdate(MainControls& w, int field, const QString& value);
// Same without the gCritical test, for handlers that hold the flag themselves.
void recordUpdateHeld(MainControls& w, int field, const QString& value);

// Tests follow the record writes ("field N = V") and result clears ("clear") of the
// panel's handlers in the order they happen.
using TraceSeam = std::function<void(const QString& event)>;
void setTraceSeam(TraceSeam seam);

// Selects row index of a location box, its entry becoming the box's text; a row number
// the box does not have selects nothing.
void selectRow(QComboBox* combo, int index);

// Folder chooser: returns the chosen folder, or an empty text when cancelled.
using FolderDialogSeam = std::function<QString(
    const QString& title, const QString& prompt, const QString& actionCaption, const QString& initialFolder)>;
QString chooseFolder(
    const QString& title, const QString& prompt, const QString& actionCaption, const QString& initialFolder);
// Tests answer the dialog through this; an empty function restores the real dialog.
void setFolderDialogSeam(FolderDialogSeam seam);

} // namespace settings
