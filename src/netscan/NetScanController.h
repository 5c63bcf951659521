#pragma once
// The network scan: the scan page, the scan helpers over the chosen interface's /24 network, the
// host list and the notes kept per host.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct MainControls;
class QPainter;
class QRect;
class Shell_IPSearch;

namespace netscan {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    void Label_NetworkScan_Open();
    void CheckBox_ActiveOnly_Action();
    void PushButton_NetworkScan_Action();
    void Listbox_NetworkScan_Open();
    bool Listbox_NetworkScan_CompareRows(int row1, int row2, int column, int& result);
    bool Listbox_NetworkScan_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int column);
    bool Listbox_NetworkScan_CellClick(int row, int column, int x, int y);
    void Listbox_NetworkScan_CellAction(int row, int column);
    void Timer_Shell_NetworkScan_Action();
    void Timer_ProgressBar_NetworkScan_Action();

    // Rebuilds the host list from the scan's result and the notes.
    void NetworkScanListbox();

    // The scan helpers of a scan, and the lines they have printed.
    QList<QPointer<Shell_IPSearch>> nShell_IPSearch;
    QString Shell_IPSearch_Result;

private:
    MainControls& w;
};

} // namespace netscan
