#pragma once

// Every control of the main window, one typed pointer per control, named as the rest of the
// program refers to it, and the few things areas do to the window as a whole. Window_Main
// creates the controls and derives from this struct; every area gets the struct by reference
// and reaches a control as a plain member (w.PushButton_Start, w.Listbox_Log, ...). The page
// controls are filled by the layout, the frame's by the window itself.

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTextEdit;
class QTreeView;
class QTreeWidget;
class QWidget;
class Vq_Dropdown;
namespace widgets {
class BevelButton;
class ChartView;
class PagePanel;
class Rectangle;
class TBCanvas;
class Timer;
} // namespace widgets

struct MainControls {
    MainControls() = default;
    MainControls(const MainControls&) = delete;
    MainControls& operator=(const MainControls&) = delete;

    // The controls of the main window while it exists, else null.
    static MainControls* instance();

    // The window itself, for what an area does to it as a whole (size, repaint, parent of its
    // own windows).
    virtual QMainWindow& mainWindow() = 0;
    // The content area: the origin of the layout's window coordinates (665 x 434 at creation).
    virtual QWidget* contentArea() const = 0;
    // Content height and minimum content height (the window's own heights without the menu bar).
    virtual int contentHeight() const = 0;
    virtual void setContentHeight(int height) = 0;
    virtual int contentMinimumHeight() const = 0;
    virtual void setContentMinimumHeight(int height) = 0;

    // Frame
    widgets::PagePanel* PagePanel_Main = nullptr; // 0 setup, 1 results, 2 info, 3 log, 4 settings, 5 scan
    widgets::PagePanel* PagePanel2 = nullptr; // on page 1: 0 summary, 1 chart, 2 details, 3 printer chart
    widgets::PagePanel* PagePanel3 = nullptr; // on page 4: 0 general, 1 e-mail, 2 advanced
    widgets::Rectangle* Rectangle_Header = nullptr;
    QLabel* Label_Header = nullptr;
    QLabel* Label_Version = nullptr;
    QLabel* Label_Help = nullptr;
    widgets::TBCanvas* TBCanvas1 = nullptr;
    widgets::Timer* TimerMain = nullptr;
    widgets::Timer* Timer_Shell_NetworkScan = nullptr;
    widgets::Timer* Timer_ProgressBar_NetworkScan = nullptr;
    widgets::Timer* Timer_MultipleTests = nullptr;

    // Setup page
    widgets::Rectangle* Rectangle3 = nullptr;
    QRadioButton* RadioButton_IPv6 = nullptr;
    QRadioButton* RadioButton_IPv4 = nullptr;
    QLabel* Label1 = nullptr;
    widgets::Rectangle* Rectangle10 = nullptr;
    QLabel* Label_IPv4Address = nullptr;
    widgets::Rectangle* Rectangle11 = nullptr;
    QLabel* Label_IPv6Address = nullptr;
    Vq_Dropdown* Vq_Dropdown_MAC = nullptr;
    widgets::Rectangle* Rectangle2 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* TextField_PortTCP = nullptr;
    QLineEdit* TextField_PortUDP = nullptr;
    QRadioButton* RadioButton_UDP = nullptr;
    QRadioButton* RadioButton_TCP = nullptr;
    widgets::Rectangle* Rectangle4 = nullptr;
    QScrollBar* ScrollBar_Max = nullptr;
    QScrollBar* ScrollBar_Min = nullptr;
    QComboBox* ComboBox_FolderKavoServer = nullptr;
    QCheckBox* CheckBox_TestRead = nullptr;
    QLabel* Label_Packets = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label_FolderKavoServer = nullptr;
    QCheckBox* CheckBox_KavoServer = nullptr;
    QCheckBox* CheckBox_TestWrite = nullptr;
    QLineEdit* TextField_Packets = nullptr;
    QPushButton* PushButton_Folder = nullptr;
    QLabel* Label9 = nullptr;
    QCheckBox* CheckBox_VaryPacketSize = nullptr;
    widgets::Rectangle* Rectangle12 = nullptr;
    QLabel* Label_PacketSizeMin = nullptr;
    widgets::Rectangle* Rectangle13 = nullptr;
    QLabel* Label_PacketSizeMax = nullptr;
    QPushButton* PushButton_RemoveFromList = nullptr;
    QLabel* Label31 = nullptr;
    QLineEdit* TextField_LogNotes = nullptr;
    QLabel* Label34 = nullptr;
    QLineEdit* TextField_Seconds = nullptr;
    QPushButton* PushButton_Start0 = nullptr;
    QPushButton* PushButton_Open = nullptr;
    widgets::Rectangle* Rectangle17 = nullptr;
    QLabel* Label_xNICS = nullptr;

    // Results page, summary sub-page
    widgets::Rectangle* Rectangle1 = nullptr;
    widgets::BevelButton* BevelButton_Email = nullptr;
    widgets::BevelButton* BevelButton_Log = nullptr;
    widgets::Rectangle* Rectangle_Reading = nullptr;
    QLabel* Label_Read1 = nullptr;
    QLabel* Label_Read2 = nullptr;
    QLabel* Label_Read3 = nullptr;
    QLabel* Label_Read4 = nullptr;
    QLabel* Label_Read5 = nullptr;
    widgets::Rectangle* Rectangle_ReadSpeed = nullptr;
    QLabel* Label_ReadSpeed = nullptr;
    QLabel* Label10 = nullptr;
    widgets::Rectangle* Rectangle9 = nullptr;
    QRadioButton* RadioButton_Maximum = nullptr;
    QRadioButton* RadioButton_Average = nullptr;
    QRadioButton* RadioButton_Minimum = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    widgets::Rectangle* Rectangle_Writing = nullptr;
    QLabel* Label_Write1 = nullptr;
    QLabel* Label_Write2 = nullptr;
    QLabel* Label_Write3 = nullptr;
    QLabel* Label_Write4 = nullptr;
    QLabel* Label_Write5 = nullptr;
    widgets::Rectangle* Rectangle_WriteSpeed = nullptr;
    QLabel* Label_WriteSpeed = nullptr;
    QLabel* Label12 = nullptr;
    Vq_Dropdown* Vq_Dropdown_CalculateAs = nullptr;

    // Results page, details sub-page
    widgets::Rectangle* Rectangle14 = nullptr;
    QTreeView* Listbox_Details = nullptr; // on widgets::TextRows

    // Results page, chart sub-page
    widgets::Rectangle* Rectangle15 = nullptr;
    widgets::ChartView* ChartView1 = nullptr;

    // Results page, printer chart sub-page (never shown)
    widgets::ChartView* ChartView_Printer = nullptr;

    // Results page
    QPushButton* PushButton_Clear = nullptr;
    QPushButton* PushButton_Save = nullptr;
    QPushButton* PushButton_Print = nullptr;
    QPushButton* PushButton_Start = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label_Date = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label_Status = nullptr;
    QLabel* Label_WriteProgress = nullptr;
    QProgressBar* ProgressBar_Write = nullptr;
    QLabel* Label_ReadProgress = nullptr;
    QProgressBar* ProgressBar_Read = nullptr;
    QTreeView* Listbox_Chart = nullptr; // on widgets::TextRows
    QLabel* Label32 = nullptr;
    QLabel* Label_TestLocation = nullptr;
    widgets::BevelButton* BevelButton_Results = nullptr;
    widgets::BevelButton* BevelButton_Chart = nullptr;
    widgets::BevelButton* BevelButton_Details = nullptr;
    QPushButton* PushButton_ShowPrinterChart = nullptr;

    // Info window page
    QPushButton* PushButton_CopyAllDetailsToClipboard = nullptr;
    QPushButton* PushButton_CopySelDetailsToClipboard = nullptr;
    QPushButton* PushButton_ClearDetails = nullptr;
    QTreeView* Listbox_InfoWindow = nullptr; // on widgets::TextRows

    // Results log page
    QTreeView* Listbox_Log = nullptr; // on logview::LogRows, set by its area
    QPushButton* PushButton_LoadLog = nullptr;
    QPushButton* PushButton_LogShowAll = nullptr;
    QCheckBox* CheckBox_AutoFitColumns = nullptr;
    QPushButton* PushButton_SaveLog = nullptr;
    QPushButton* PushButton_ClearLog = nullptr;

    // Settings page: sub-page tabs
    widgets::BevelButton* BevelButton_GeneralSettings = nullptr;
    widgets::BevelButton* BevelButton_EmailSettings = nullptr;
    widgets::BevelButton* BevelButton_AdvancedSettings = nullptr;

    // Settings page, General
    widgets::Rectangle* Rectangle_17 = nullptr;
    QCheckBox* CheckBox_DeleteFile = nullptr;
    QCheckBox* CheckBox_SharedSettings = nullptr;
    QCheckBox* CheckBox_CheckForUpdate = nullptr;
    QCheckBox* CheckBox_BinaryMode = nullptr;
    QCheckBox* CheckBox_LogResults = nullptr;
    QLabel* Label26 = nullptr;
    QPushButton* PushButton_LogFolder = nullptr;
    QLabel* Label_LogLocation = nullptr;
    widgets::Rectangle* Rectangle23 = nullptr;
    QLabel* Label21 = nullptr;
    widgets::Rectangle* Rectangle_Line1 = nullptr;
    widgets::Rectangle* Rectangle_Line2 = nullptr;
    QLineEdit* TextField_LogFolder = nullptr;
    QCheckBox* CheckBox_LogAllThree = nullptr;
    QLabel* Label_mTestsDelay = nullptr;
    QScrollBar* ScrollBar_mTestsDelay = nullptr;
    QLabel* Label28 = nullptr;
    QLabel* Label_mTestsQty = nullptr;
    QScrollBar* ScrollBar_mTestsQty = nullptr;
    QLabel* Label27 = nullptr;
    widgets::Rectangle* Rectangle_Line3 = nullptr;
    widgets::Rectangle* Rectangle_Line4 = nullptr;
    QRadioButton* RadioButton_DefaultDisplayChart = nullptr;
    QRadioButton* RadioButton_DefaultDisplayResults = nullptr;
    QRadioButton* RadioButton_DefaultDisplayDetails = nullptr;
    QCheckBox* CheckBox_PrintDetails = nullptr;
    QCheckBox* CheckBox_PrintChart = nullptr;

    // Settings page, E-mail
    widgets::Rectangle* Rectangle_EmailSettings = nullptr;
    widgets::Rectangle* Rectangle25 = nullptr;
    QLabel* Label22 = nullptr;
    QCheckBox* CheckBox_EmailEnable = nullptr;
    QRadioButton* RadioButton_EmailManual = nullptr;
    QRadioButton* RadioButton_EmailAlways = nullptr;
    QRadioButton* RadioButton_EmailBelow = nullptr;
    QScrollBar* ScrollBar_EmailBelow = nullptr;
    QLabel* Label_EmailBelow = nullptr;
    widgets::Rectangle* Rectangle_Line5 = nullptr;
    QLabel* Label36 = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label38 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label41 = nullptr;
    QLineEdit* TextField_EmailSMTPserver = nullptr;
    QLineEdit* TextField_EmailUserName = nullptr;
    QLineEdit* TextField_EmailPassword = nullptr;
    QPushButton* PushButton_SendTestEmail = nullptr;
    QLineEdit* TextField_EmailPort = nullptr;
    QLineEdit* TextField_EmailTo = nullptr;
    QLabel* Label42 = nullptr;
    QLineEdit* TextField_EmailFrom = nullptr;
    QLabel* Label43 = nullptr;
    Vq_Dropdown* Vq_Dropdown_EmailConnEncrypt = nullptr;
    QLineEdit* TextField_EmailSubject = nullptr;
    QLabel* Label46 = nullptr;
    QPushButton* PushButton_HelpEmail = nullptr;

    // Settings page, Advanced
    widgets::Rectangle* Rectangle_AdvancedSettings = nullptr;
    widgets::Rectangle* Rectangle26 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label33 = nullptr;
    QLabel* Label_ChunkSize = nullptr;
    QScrollBar* ScrollBar_ChunkSize = nullptr;
    QLabel* Label35 = nullptr;
    QPushButton* PushButton_Reset = nullptr;
    QPushButton* PushButton_CopyCommandLineArgs = nullptr;
    QLabel* Label44 = nullptr;
    widgets::Rectangle* Rectangle16 = nullptr;
    QTextEdit* TextArea_CommandLineArgs = nullptr;
    Vq_Dropdown* Vq_Dropdown_Silent = nullptr;
    Vq_Dropdown* Vq_Dropdown_Cache = nullptr;
    QLabel* Label45 = nullptr;
    Vq_Dropdown* Vq_Dropdown_PacketCreation = nullptr;

    // Network scan page
    QLabel* Label_NetworkScan = nullptr;
    QProgressBar* ProgressBar_NetworkScan = nullptr;
    QCheckBox* CheckBox_ActiveOnly = nullptr;
    QPushButton* PushButton_NetworkScan = nullptr;
    widgets::Rectangle* Rectangle27 = nullptr;
    QTreeWidget* Listbox_NetworkScan = nullptr;

protected:
    ~MainControls();
    // The window registers its controls while it exists.
    static void setInstance(MainControls* controls);
};
