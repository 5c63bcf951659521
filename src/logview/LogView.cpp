// The results log page: the log list.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/ResultsLog.h"
#include "logview/LogViewController.h"
#include "settings/Prefs.h"

#include <QTreeWidget>

namespace logview {

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("logview"));
}

void Controller::Listbox_Log_Open()
{
    // The list's columns are the log file's fields; the file's "Write Time " blank stays out of the list.
    QStringList labels = core::resultsLogHeader();
    for (QString& label : labels)
        label = label.trimmed();
    w.Listbox_Log->setColumnCount(static_cast<int>(labels.size()));
    w.Listbox_Log->setHeaderLabels(labels);
    for (int column : { 14, 16 })
        w.Listbox_Log->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    settings::applyLogColumnWidths(w, Globals::ListboxLogColWidthsUser);
}

} // namespace logview
