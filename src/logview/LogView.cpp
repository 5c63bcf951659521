// The results log page: the log list, its column sets, sorting, notes and the load, save and
// clear of the log file.
#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Window_PleaseWait.h"
#include "core/CheckedFile.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "core/ResultsLogFile.h"
#include "logview/LogViewController.h"
#include "settings/Prefs.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace logview {

namespace {

constexpr int kNotesColumn = 22;
constexpr int kComputerColumn = 1;
// Where a row keeps its note while it is edited in place.
constexpr int kTagRole = Qt::UserRole + 1;

// The number after the third "." (the fourth field), read plainly.
double lastOctet(const QString& address)
{
    const QStringList fields = address.split(u'.');
    if (fields.size() < 4)
        return 0;
    return core::logCellNumber(fields.at(3));
}

double sizeKey(const QString& cell)
{
    const QString unit = cell.right(3).toLower();
    double factor = 1;
    if (unit == QLatin1String(" kb"))
        factor = 1000;
    else if (unit == QLatin1String("kib"))
        factor = 1024;
    else if (unit == QLatin1String(" mb"))
        factor = 1e6;
    else if (unit == QLatin1String("mib"))
        factor = 1048576;
    else if (unit == QLatin1String(" gb"))
        factor = 1e9;
    else if (unit == QLatin1String("gib"))
        factor = 1073741824;
    return core::logCellNumber(cell) * factor;
}

int sign(double a, double b)
{
    return b > a ? -1 : (a > b ? 1 : 0);
}

} // namespace

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("logview"));
}

void Controller::Listbox_Log_Open()
{
    // The list's columns are the log file's fields; the file's "Write Time " blank stays out of the list.
    const QStringList labels = core::resultsLogListHeadings();
    w.Listbox_Log->setColumnCount(static_cast<int>(labels.size()));
    w.Listbox_Log->setHeaderLabels(labels);
    for (int column : { 14, 16 })
        w.Listbox_Log->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // Many rows of equal height: the list need not measure each one.
    w.Listbox_Log->setUniformRowHeights(true);
    QAbstractItemModel* model = w.Listbox_Log->model();
    auto dropKeys = [this] { sortKeysColumn_ = -1; };
    app::connectHandler(model, &QAbstractItemModel::rowsInserted, this, "drop sort keys", dropKeys);
    app::connectHandler(model, &QAbstractItemModel::rowsRemoved, this, "drop sort keys", dropKeys);
    app::connectHandler(model, &QAbstractItemModel::dataChanged, this, "drop sort keys", dropKeys);
    app::connectHandler(model, &QAbstractItemModel::modelReset, this, "drop sort keys", dropKeys);
    app::connectHandler(model, &QAbstractItemModel::layoutChanged, this, "drop sort keys", dropKeys);
    settings::applyLogColumnWidths(w, Globals::ListboxLogColWidthsUser);
}

// ---- Column sets and Auto Fit ----------------------------------------------------------------------------

bool Controller::showsUserSet() const
{
    return w.PushButton_LogShowAll->text().compare(QLatin1String("All Columns"), Qt::CaseInsensitive) == 0;
}

QString Controller::currentWidths() const
{
    QStringList widths;
    const QHeaderView* header = w.Listbox_Log->header();
    for (int i = 0; i < header->count(); ++i)
        widths << QString::number(header->isSectionHidden(i) ? 0 : header->sectionSize(i));
    return widths.join(u',');
}

void Controller::applyWidths(const QString& text)
{
    QHeaderView* header = w.Listbox_Log->header();
    const QStringList widths = text.split(u',');
    const int total = w.Listbox_Log->viewport()->width();
    for (int i = 0; i < header->count() && i < widths.size(); ++i) {
        const QString entry = widths.at(i).trimmed();
        double width = core::logCellNumber(entry);
        if (entry.endsWith(u'%'))
            width = width * total / 100.0;
        const int pixels = std::clamp(static_cast<int>(width + 0.5), 0, 4096);
        if (pixels == 0) {
            header->setSectionHidden(i, true);
        } else {
            header->setSectionHidden(i, false);
            header->resizeSection(i, pixels);
        }
    }
}

void Controller::PushButton_LogShowAll_Action()
{
    const bool autoFit = w.CheckBox_AutoFitColumns->isChecked();
    if (autoFit)
        w.CheckBox_AutoFitColumns->setChecked(false);
    if (showsUserSet()) {
        w.PushButton_LogShowAll->setText(QStringLiteral("Your Columns"));
        Globals::ListboxLogColWidthsUser = currentWidths();
        applyWidths(Globals::ListboxLogColWidthsAll);
    } else {
        w.PushButton_LogShowAll->setText(QStringLiteral("All Columns"));
        Globals::ListboxLogColWidthsAll = currentWidths();
        applyWidths(Globals::ListboxLogColWidthsUser);
    }
    if (autoFit)
        w.CheckBox_AutoFitColumns->setChecked(true);
}

void Controller::CheckBox_AutoFitColumns_Action()
{
    QHeaderView* header = w.Listbox_Log->header();
    QString& shownSet = showsUserSet() ? Globals::ListboxLogColWidthsUser : Globals::ListboxLogColWidthsAll;
    if (!w.CheckBox_AutoFitColumns->isChecked()) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        applyWidths(shownSet);
        return;
    }
    shownSet = currentWidths();
    QStringList entries = shownSet.split(u',');
    qint64 sum = 0;
    for (const QString& entry : entries)
        sum = static_cast<qint64>(sum + core::logCellNumber(entry));
    if (sum <= 0)
        return; // every column hidden: nothing to share out
    for (QString& entry : entries)
        entry = QString::number(core::logCellNumber(entry) / double(sum) * 100.0, 'f', 4) + u'%';
    applyWidths(entries.join(u','));
    header->setSectionResizeMode(QHeaderView::Fixed);
}

// ---- Painting, sorting and notes in place ----------------------------------------------------------------

bool Controller::Listbox_Log_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int)
{
    if (row % 2 == 0)
        g.fillRect(cell, QColor(234, 234, 234));
    return false;
}

double Controller::sortKey(int row, int column)
{
    if (sortKeysColumn_ != column || sortKeys_.size() != w.Listbox_Log->topLevelItemCount()) {
        const int count = w.Listbox_Log->topLevelItemCount();
        sortKeys_.resize(count);
        for (int i = 0; i < count; ++i) {
            const QString cell = w.Listbox_Log->topLevelItem(i)->text(column);
            sortKeys_[i] = column == 2         ? lastOctet(cell)
                : (column == 5 || column == 6) ? sizeKey(cell)
                                               : core::logCellNumber(cell);
        }
        sortKeysColumn_ = column;
    }
    return sortKeys_.at(row);
}

bool Controller::Listbox_Log_CompareRows(int row1, int row2, int column, int& result)
{
    const int count = w.Listbox_Log->topLevelItemCount();
    if (row1 < 0 || row2 < 0 || row1 >= count || row2 >= count)
        return false;
    switch (column) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 18:
    case 19:
        result = sign(sortKey(row1, column), sortKey(row2, column));
        return true;
    default:
        return false;
    }
}

bool Controller::Listbox_Log_CellClick(int row, int column, int, int)
{
    QTreeWidgetItem* item = w.Listbox_Log->topLevelItem(row);
    if (column != kNotesColumn || !item || item->text(kComputerColumn).isEmpty())
        return false;
    item->setData(0, kTagRole, item->text(kNotesColumn));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    w.Listbox_Log->editItem(item, kNotesColumn);
    return true;
}

void Controller::Listbox_Log_CellAction(int row, int column)
{
    QTreeWidgetItem* item = w.Listbox_Log->topLevelItem(row);
    if (column != kNotesColumn || !item)
        return;
    const QString text = item->text(kNotesColumn);
    if (text.compare(item->data(0, kTagRole).toString(), Qt::CaseInsensitive) == 0)
        return;
    setSaveLog(true);
    item->setData(0, kTagRole, text);
}

// ---- Load, save, clear -----------------------------------------------------------------------------------

void Controller::setSaveLog(bool unsaved)
{
    SaveLog = unsaved;
    w.PushButton_SaveLog->setEnabled(unsaved);
}

QList<QStringList> Controller::rowsOfList() const
{
    QList<QStringList> rows;
    const int count = w.Listbox_Log->topLevelItemCount();
    const int columns = w.Listbox_Log->columnCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = w.Listbox_Log->topLevelItem(i);
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells << item->text(c);
        rows << std::move(cells);
    }
    return rows;
}

void Controller::PushButton_LoadLog_Action()
{
    if (Globals::LogFile.isEmpty()) {
        const QString please = QStringLiteral("\n\nPlease fix this in options.");
        if (!Globals::LogFolder.isEmpty())
            Globals::Vq_MsgBox(QStringLiteral("Error - Log folder ") + Globals::LogFolder
                + QStringLiteral(" is invalid.") + please);
        else
            Globals::Vq_MsgBox(QStringLiteral("Error - Log folder is invalid.") + please);
        return;
    }
    if (!QFileInfo::exists(Globals::LogFile))
        return;
    if (SaveLog
        && Globals::Vq_YesNo(
            QStringLiteral("There are unsaved changes to the log.  Do you wish to save changes first?"),
            QStringLiteral("Save Changes"))) {
        // A save that fails keeps the edits on screen rather than reloading over them.
        if (!saveLog())
            return;
    }

    core::ResultsLogContent content;
    QString error;
    const bool read = core::readResultsLog(
        Globals::LogFile, content, [] { Window_PleaseWait::showBusy(QStringLiteral("Loading Log File")); },
        &error);
    if (!read) {
        Window_PleaseWait::closeBusy();
        Globals::Vq_MsgBox(error, QStringLiteral("Load Log"));
        return;
    }

    QTreeWidget* list = w.Listbox_Log;
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(content.rows.size());
    for (QStringList& cells : content.rows) {
        auto* item = new QTreeWidgetItem(std::move(cells));
        item->setTextAlignment(14, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(16, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    content.rows.clear();
    list->addTopLevelItems(items);
    list->setUpdatesEnabled(true);

    keptLines_ = std::move(content.keptLines);
    sizeRead_ = content.sizeRead;
    Window_PleaseWait::closeBusy();
    setSaveLog(false);
    if (content.linesRead > 1)
        w.PushButton_LoadLog->setText(QStringLiteral("Refresh Log"));
}

bool Controller::saveLog()
{
    if (Globals::LogFile.isEmpty() || !QFileInfo::exists(Globals::LogFile))
        return true;
    Window_PleaseWait::showBusy(QStringLiteral("Saving Changes To Log File"));
    QThread::msleep(250);
    QString error;
    const bool saved = core::saveResultsLog(Globals::LogFile, rowsOfList(), keptLines_, sizeRead_, &error);
    Window_PleaseWait::closeBusy();
    if (!saved) {
        Globals::Vq_MsgBox(error, QStringLiteral("Save Changes"));
        return false;
    }
    setSaveLog(false);
    return true;
}

void Controller::PushButton_SaveLog_Action()
{
    saveLog();
}

void Controller::PushButton_ClearLog_Action()
{
    if (Globals::LogFile.isEmpty())
        return;
    const QString title = QStringLiteral("Clear Log File");
    if (!Globals::Vq_YesNo(QStringLiteral("Are you sure you wish to clear the log file?\n"
                                          "CAUTION! This will delete your current log file."),
            title))
        return;
    if (!QFileInfo::exists(Globals::LogFile) && !QFileInfo(Globals::LogFile).isSymLink()) {
        Globals::Vq_MsgBox(QStringLiteral("There is no file to delete."), title);
        return;
    }
    if (::unlink(QFile::encodeName(Globals::LogFile).constData()) != 0) {
        const QString reason = core::systemErrorText(errno);
        Globals::Vq_MsgBox(
            QStringLiteral("The log file %1 could not be deleted: %2").arg(Globals::LogFile, reason), title);
        return;
    }
    w.Listbox_Log->clear();
    keptLines_.clear();
    sizeRead_ = 0;
    // Nothing is left that a save could write back.
    setSaveLog(false);
    Globals::Vq_MsgBox(QStringLiteral("Log File has been cleared."), title);
}

} // namespace logview
