#pragma once
// The network scan: the scan page, the scan helpers over the chosen interface's /24 network, the
// host list and the notes kept per host.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

struct MainControls;
class QPainter;
class QRect;
class Shell_IPSearch;

namespace netscan {

// Folder that holds Kavo_Helper2 (default: "Helpers" beside the program). Tests point it elsewhere.
QString helperFolder();
void setHelperFolder(const QString& folder);
QString helperPath();

// A helper still running this long after its start is stopped, so that a scan always completes
// within 30 s (helpers are all started within about 1.5 s; the collector looks once a second).
inline int helperDeadlineMs = 25000;

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);
    ~Controller() override;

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
    // Starts the helpers one after another, 10 ms apart, while the event loop runs.
    void Thread_StartIPScanShells_Run();

    // Rebuilds the host list from the scan's result and the notes.
    void NetworkScanListbox();

    // Ends the helpers that still run (the program is ending).
    void stopAtQuit();

    // The scan helpers of a scan, and the lines they have printed.
    QList<QPointer<Shell_IPSearch>> nShell_IPSearch;
    QString Shell_IPSearch_Result;

private:
    void startNextShell();
    void completeScan();
    void setLabelWidth(int width);

    MainControls& w;
    QTimer m_starter; // the starting "thread": one helper per tick
    int m_nextShell = 0;
};

} // namespace netscan
