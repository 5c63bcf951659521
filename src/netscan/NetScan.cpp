// The network scan page.
#include "app/ControlHooks.h"
#include "app/MainControls.h"
#include "netscan/NetScanController.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace netscan {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("netscan"));
}

void Controller::CheckBox_ActiveOnly_Action()
{
    w.Listbox_NetworkScan->clear();
    NetworkScanListbox();
    if (w.Listbox_NetworkScan->topLevelItemCount() > 0)
        app::sortListbox(w.Listbox_NetworkScan, 0, Qt::AscendingOrder);
}

} // namespace netscan
