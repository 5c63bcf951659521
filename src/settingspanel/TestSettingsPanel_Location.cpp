// Folder or server mode, the browse button, and the recent folders and servers kept in
// the last two fields of the current settings record.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/SettingsFile.h"
#include "core/TextBool.h"
#include "platform/NetworkInterfaces.h"
#include "settingspanel/SettingsController.h"
#include "settingspanel/TestSettingsPanel.h"
#include "widgets/Rectangle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace RF = core::RecordField;

namespace {

// Holds gCritical for the length of a list rewrite and always lets go of it.
class CriticalHold {
public:
    CriticalHold() { Globals::gCritical = true; }
    ~CriticalHold() { Globals::gCritical = false; }
    CriticalHold(const CriticalHold&) = delete;
    CriticalHold& operator=(const CriticalHold&) = delete;
};

int listField(const MainControls& w)
{
    return w.CheckBox_KavoServer->isChecked() ? RF::RecentServers : RF::RecentFolders;
}

QStringList rows(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// Rows = entries, then the given row selected; a row number the box lacks selects nothing.
void fillRows(QComboBox* combo, const QStringList& entries, int index)
{
    combo->clear();
    combo->addItems(entries);
    settings::selectRow(combo, index);
}

} // namespace

namespace settings {

void Controller::CheckBox_KavoServer_Action()
{
    const bool server = w.CheckBox_KavoServer->isChecked();
    if (server) {
        w.Label_FolderKavoServer->setText(QStringLiteral("Kavo Server IP:"));
        w.Rectangle2->setVisible(true);
        w.Rectangle17->setVisible(false);
        w.CheckBox_TestWrite->setEnabled(true);
    } else {
        w.Label_FolderKavoServer->setText(QStringLiteral("Folder:"));
        w.Rectangle2->setVisible(false);
        if (platform::networkInterfaceCount() > 1)
            w.Rectangle17->setVisible(true);
        w.Label_xNICS->setVisible(true);
        w.CheckBox_TestWrite->setEnabled(false);
        // A folder test always writes; run the box's handler also when it is checked already.
        if (w.CheckBox_TestWrite->isChecked())
            CheckBox_TestWrite_Action();
        else
            w.CheckBox_TestWrite->setChecked(true);
    }
    // The list's typing field is named by the caption that now stands beside it.
    if (QLineEdit* typed = w.ComboBox_FolderKavoServer->lineEdit())
        typed->setAccessibleName(w.Label_FolderKavoServer->text());
    if (Globals::gCritical)
        return;

    CriticalHold hold;
    recordUpdateHeld(w, RF::ServerMode, QString::fromLatin1(core::boolText(server)));
    const QString record = currentRecord(w);
    const auto list = core::RecentList::parse(core::InterfaceSettingsRecord::field(record, listField(w)));
    fillRows(w.ComboBox_FolderKavoServer, list.entries, list.index);
}

void Controller::PushButton_Folder_Action()
{
    if (w.CheckBox_KavoServer->isChecked()) {
        Globals::Vq_MsgBox(QStringLiteral("Please enter the IP address of the computer running Kavo Server"),
            QStringLiteral("'Kavo Server IP:' cannot be blank"));
        return;
    }
    const QFileInfo current(w.ComboBox_FolderKavoServer->currentText());
    const QString initial
        = !current.filePath().isEmpty() && current.isDir() ? current.absoluteFilePath() : QDir::homePath();
    const QString chosen = settings::chooseFolder(QStringLiteral("Browse For Folder"),
        QStringLiteral("Select Destination Folder..."), QStringLiteral("Select"), initial);
    if (chosen.isEmpty())
        return;
    if (core::breaksSettingsLine(chosen)) {
        Globals::Vq_MsgBox(core::lineBreakRefusal(QStringLiteral("The test folder"), chosen));
        return;
    }
    w.ComboBox_FolderKavoServer->setEditText(QDir::toNativeSeparators(chosen));
    // File the folder in the recent list as leaving the box would, whether or not the
    // focus can move here (a hidden or inactive window gets no focus events).
    ComboBox_FolderKavoServer_LostFocus();
    w.PushButton_Folder->setFocus();
}

void Controller::ComboBox_FolderKavoServer_LostFocus()
{
    const QString text = w.ComboBox_FolderKavoServer->currentText();
    if (text.isEmpty() || Globals::gCritical)
        return;
    // The settings would keep another location in its place: refused, and the box emptied.
    if (core::breaksSettingsLine(text)) {
        w.ComboBox_FolderKavoServer->setEditText(QString());
        Globals::Vq_MsgBox(
            core::lineBreakRefusal(w.CheckBox_KavoServer->isChecked() ? QStringLiteral("The server address")
                                                                      : QStringLiteral("The test folder"),
                text));
        return;
    }
    // A separator inside the text would split the list or the record: the location serves
    // this run as typed but is not kept.
    if (!core::InterfaceSettingsRecord::storable(text))
        return;
    const int k = listField(w);
    const QString record = currentRecord(w);
    auto list = core::RecentList::parse(core::InterfaceSettingsRecord::field(record, k));
    const bool added = list.add(text);
    if (added || rows(w.ComboBox_FolderKavoServer) != list.entries) {
        w.ComboBox_FolderKavoServer->clear();
        w.ComboBox_FolderKavoServer->addItems(list.entries);
    }
    settings::selectRow(w.ComboBox_FolderKavoServer, list.index);
    recordUpdate(w, k, list.format());
}

void Controller::PushButton_RemoveFromList_Action()
{
    if (w.ComboBox_FolderKavoServer->count() == 0 || Globals::gCritical)
        return;
    CriticalHold hold;
    const int k = listField(w);
    const QString record = currentRecord(w);
    auto list = core::RecentList::parse(core::InterfaceSettingsRecord::field(record, k));
    list.remove(w.ComboBox_FolderKavoServer->currentText(), &Globals::DeletedFolderServerList);
    recordUpdateHeld(w, k, list.format());
    fillRows(w.ComboBox_FolderKavoServer, list.entries, 0);
}

} // namespace settings
