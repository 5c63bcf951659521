#pragma once
// The test settings panel of the setup page: the interface selector and every test option, each
// kept in the current interface settings record. The settings store (Prefs.h) reads and writes
// the settings file.
#include <QObject>
#include <QString>

struct MainControls;

namespace settings {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    // Interface selector.
    void Vq_Dropdown_MAC_Open();
    void Vq_Dropdown_MAC_Change();

    // Test options.
    void RadioButton_IPv4_Action();
    void RadioButton_IPv6_Action();
    void RadioButton_TCP_Action();
    void RadioButton_UDP_Action();
    void TextField_PortTCP_TextChange();
    void TextField_PortUDP_TextChange();
    void CheckBox_TestWrite_Action();
    void CheckBox_TestRead_Action();
    void TextField_Packets_TextChange();
    void TextField_Seconds_TextChange();

    // Packet-size sliders.
    void ScrollBar_Min_ValueChanged();
    void ScrollBar_Max_ValueChanged();
    void CheckBox_VaryPacketSize_Action();

    // Folder or server mode, recent folders and servers.
    void CheckBox_KavoServer_Action();
    void PushButton_Folder_Action();
    void ComboBox_FolderKavoServer_LostFocus();
    void PushButton_RemoveFromList_Action();

    // Keeps the speed unit (its row in Vq_Dropdown_CalculateAs) in the current record.
    void recordUnit(int unit);

signals:
    // A changed option makes the shown results stale: the results are cleared.
    void clearResults();

private:
    // Clears the results of the last test (the trace seam sees it as "clear").
    void pushClear();

    MainControls& w;
};

} // namespace settings
