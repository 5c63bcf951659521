// The network scan run: the Scan button, the helpers' start, the progress and the collector.
#include "app/Connect.h"
#include "app/ControlHooks.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "netscan/NetScanController.h"
#include "netscan/Shell_IPSearch.h"
#include "widgets/AnchorLayout.h"
#include "widgets/Timer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace netscan {

namespace {

// An empty value means the default folder beside the program; setHelperFolder changes it.
QString g_helperFolder;

// Host numbers 1 to 254, two per helper.
constexpr int kNodesPerShell = 2;
// There are 127 helpers, and helper i starts at host 2*(i-1)+1. Helper 1 takes .1 and .2, and
// helper 127 takes .253 and .254.
constexpr int kShells = 254 / kNodesPerShell;
// This is the pause between helper starts, so the 127 starts take at least about 1.27 s.
constexpr int kStartPauseMs = 10;

} // namespace

QString helperFolder()
{
    // An empty setting falls back to the default, so calling setHelperFolder with an empty string
    // restores it.
    if (!g_helperFolder.isEmpty())
        return g_helperFolder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Helpers");
}

void setHelperFolder(const QString& folder)
{
    g_helperFolder = folder;
}

QString helperPath()
{
    return helperFolder() + QStringLiteral("/Kavo_Helper2");
}

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("netscan"));
    // The timer is single-shot, so each timeout starts one helper and then arms the next start
    // explicitly.
    m_starter.setSingleShot(true);
    m_starter.setInterval(kStartPauseMs);
    app::connectHandler(
        &m_starter, &QTimer::timeout, this, "Thread_StartIPScanShells_Run", &Controller::startNextShell);
}

Controller::~Controller()
{
    stopAtQuit();
}

// The starter stops first, so no new helper appears while the running ones are stopped. Helpers
// already deleted show as null QPointers and are skipped.
void Controller::stopAtQuit()
{
    m_starter.stop();
    for (const QPointer<Shell_IPSearch>& shell : std::as_const(nShell_IPSearch)) {
        if (shell)
            shell->stop();
    }
}

void Controller::Label_NetworkScan_Open()
{
    w.Label_NetworkScan->setTextFormat(Qt::PlainText);
    w.Label_NetworkScan->setText(QString());
}

// Only the width changes. The label's current anchors are then set again with the new size.
void Controller::setLabelWidth(int width)
{
    QLabel* label = w.Label_NetworkScan;
    label->resize(width, label->height());
    widgets::setAnchors(label, widgets::anchors(label));
}

void Controller::PushButton_NetworkScan_Action()
{
    // A scan under way keeps its helpers; the disabled button cannot start a second one.
    if (m_starter.isActive() || !nShell_IPSearch.isEmpty())
        return;
    nShell_IPSearch.clear();
    w.PushButton_NetworkScan->setEnabled(false);
    w.Listbox_NetworkScan->clear();
    // The label is 135 wide while scanning; completeScan widens it to 425.
    setLabelWidth(135);
    w.Label_NetworkScan->setText(QStringLiteral("Scanning Network..."));
    // The result is cleared so that lines from the previous scan are not joined to this one.
    Shell_IPSearch_Result.clear();
    w.ProgressBar_NetworkScan->setValue(0);
    w.ProgressBar_NetworkScan->show();
    w.Timer_ProgressBar_NetworkScan->setMode(widgets::Timer::ModeMultiple);
    w.Timer_ProgressBar_NetworkScan->setEnabled(true);
    // This starts the first helper at once; the others follow from the starter's timeouts.
    Thread_StartIPScanShells_Run();
}

void Controller::Thread_StartIPScanShells_Run()
{
    m_nextShell = 1;
    startNextShell();
}

void Controller::startNextShell()
{
    // Post-increment gives this helper the current number and leaves the following number for the
    // next tick.
    const int i = m_nextShell++;
    auto* shell = new Shell_IPSearch(
        Globals::gNetworkID + QLatin1Char('.') + QString::number(2 * (i - 1) + 1), kNodesPerShell, this);
    nShell_IPSearch.append(shell);
    shell->IPSearch(helperPath());
    // Helpers 1 to 126 arm the starter again. The 127th hands over from the progress timer to the
    // collector.
    if (i < kShells) {
        m_starter.start();
        return;
    }
    w.Timer_ProgressBar_NetworkScan->setEnabled(false);
    w.Timer_Shell_NetworkScan->setMode(widgets::Timer::ModeMultiple);
    w.Timer_Shell_NetworkScan->setEnabled(true);
}

void Controller::Timer_ProgressBar_NetworkScan_Action()
{
    // The bar shows the number of helpers held, which while starting equals the number started.
    w.ProgressBar_NetworkScan->setValue(int(nShell_IPSearch.size()));
    w.ProgressBar_NetworkScan->repaint();
}

void Controller::Timer_Shell_NetworkScan_Action()
{
    // The loop walks backwards so that removeAt(i) shifts only entries already visited.
    for (qsizetype i = nShell_IPSearch.size() - 1; i >= 0; --i) {
        Shell_IPSearch* shell = nShell_IPSearch.at(i);
        // A helper past helperDeadlineMs is stopped. If it is still running right after the stop,
        // it stays for the next tick.
        if (shell && shell->isRunning() && shell->runningMs() >= helperDeadlineMs)
            shell->stop();
        if (shell && shell->isRunning())
            continue;
        // A helper already deleted is a null QPointer, and it is dropped without a result.
        if (shell) {
            Shell_IPSearch_Result += shell->result();
            shell->deleteLater();
        }
        nShell_IPSearch.removeAt(i);
        w.ProgressBar_NetworkScan->setValue(w.ProgressBar_NetworkScan->value() + 2);
        w.ProgressBar_NetworkScan->repaint();
    }
    // The scan completes only once every helper has been reaped; until then the collector keeps
    // ticking.
    if (nShell_IPSearch.isEmpty())
        completeScan();
}

void Controller::completeScan()
{
    // The host list is rebuilt from the collected lines and sorted by column 0 ascending. The
    // button is re-enabled as Refresh, and the collector stops.
    w.Listbox_NetworkScan->clear();
    NetworkScanListbox();
    app::sortListbox(w.Listbox_NetworkScan, 0, Qt::AscendingOrder);
    w.PushButton_NetworkScan->setEnabled(true);
    w.PushButton_NetworkScan->setText(QStringLiteral("Refresh"));
    w.ProgressBar_NetworkScan->hide();
    setLabelWidth(425);
    w.Label_NetworkScan->setText(QStringLiteral("Network Scanning Completed on ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    w.Timer_Shell_NetworkScan->setEnabled(false);
}

} // namespace netscan
