#pragma once
// Every control of the main window's pages, one typed pointer per control (filled by the page layout).
// Until the page layout lands this holds only the controls that the window shell itself touches.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
namespace widgets {
class BevelButton;
class Rectangle;
} // namespace widgets

struct MainControls {
    widgets::Rectangle* Rectangle3 = nullptr;
    widgets::Rectangle* Rectangle10 = nullptr;
    widgets::Rectangle* Rectangle11 = nullptr;
    widgets::Rectangle* Rectangle2 = nullptr;
    widgets::Rectangle* Rectangle4 = nullptr;
    QScrollBar* ScrollBar_Max = nullptr;
    QScrollBar* ScrollBar_Min = nullptr;
    QComboBox* ComboBox_FolderKavoServer = nullptr;
    QLabel* Label_FolderKavoServer = nullptr;
    QLineEdit* TextField_Packets = nullptr;
    widgets::Rectangle* Rectangle12 = nullptr;
    widgets::Rectangle* Rectangle13 = nullptr;
    QLineEdit* TextField_Seconds = nullptr;
    widgets::Rectangle* Rectangle17 = nullptr;
    QLabel* Label_xNICS = nullptr;
    widgets::BevelButton* BevelButton_Email = nullptr;
    widgets::BevelButton* BevelButton_Log = nullptr;
    QLabel* Label32 = nullptr;
    QLabel* Label_TestLocation = nullptr;
    QPushButton* PushButton_LoadLog = nullptr;
    QPushButton* PushButton_SaveLog = nullptr;
    QCheckBox* CheckBox_CheckForUpdate = nullptr;
    QCheckBox* CheckBox_BinaryMode = nullptr;
    QScrollBar* ScrollBar_EmailBelow = nullptr;
};
