#pragma once
// The settings pages: the handlers of the general and advanced settings sub-pages and their tabs,
// and the command line generated for the current settings.
#include "core/CommandLineGenerator.h"

#include <QObject>
#include <QString>

#include <functional>

struct MainControls;

namespace settingspages {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    // Tabs.
    void BevelButton_GeneralSettings_Action();
    void BevelButton_EmailSettings_Action();
    void BevelButton_AdvancedSettings_Action();

    // General settings.
    void CheckBox_SharedSettings_Action();
    void CheckBox_DeleteFile_Action();
    void CheckBox_LogResults_Action();
    void CheckBox_BinaryMode_Action();
    void PushButton_LogFolder_Action();
    void TextField_LogFolder_LostFocus();
    void ScrollBar_mTestsDelay_ValueChanged();
    void ScrollBar_mTestsQty_ValueChanged();

    // Advanced settings.
    void ScrollBar_ChunkSize_ValueChanged();
    void PushButton_Reset_Action();
    void Vq_Dropdown_Cache_Open();
    void Vq_Dropdown_PacketCreation_Open();
    void Vq_Dropdown_PacketCreation_Change();

    // The command line for the current settings.
    void GenerateCommandLineArgs();
    void PushButton_CopyCommandLineArgs_Action();
    void Vq_Dropdown_Silent_Open();
    void Vq_Dropdown_Silent_Change();

    // Seam for tests: answers the log-folder chooser (title, prompt, action caption, starting folder)
    // with the chosen folder, or an empty text for a cancel. Empty: the real dialog.
    static inline std::function<QString(const QString&, const QString&, const QString&, const QString&)>
        folderDialogSeam;

private:
    core::CommandLineSettings currentCommandLineSettings() const;
    void setLogFolder(const QString& folder);

    MainControls& w;
};

} // namespace settingspages
