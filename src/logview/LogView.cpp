// The results log page: the log list, its column sets, sorting, notes and the load, save and
// clear of the log file.
#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/Window_PleaseWait.h"
#include "core/CheckedFile.h"
#include "core/FileLock.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "core/ResultsLogFile.h"
#include "logview/LogRows.h"
#include "logview/LogViewController.h"
#include "settingsstore/Prefs.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace logview {

namespace {

// Notes are the one column edited in place; CellClick starts an edit only here and CellAction
// compares the note before and after it.
constexpr int kNotesColumn = LogRows::kNotesColumn;
// A row whose cell in this column is empty takes no note edit (Listbox_Log_CellClick).
constexpr int kComputerColumn = 1;

// Three-way comparison of two keys: sign(2, 5) is -1, sign(5, 2) is 1 and equal keys give 0. A NaN
// on either side fails both tests and so counts as equal.
int sign(double a, double b)
{
    return b > a ? -1 : (a > b ? 1 : 0);
}

} // namespace

// The rows are parented to the list widget, which owns and deletes them. The filter on the
// viewport passes its resizes to eventFilter, which re-spreads percentage widths.
Controller::Controller(MainControls& controls)
    : w(controls)
    , rows_(new LogRows(controls.Listbox_Log))
{
    setObjectName(QStringLiteral("logview"));
    w.Listbox_Log->setModel(rows_);
    w.Listbox_Log->viewport()->installEventFilter(this);
}

void Controller::Listbox_Log_Open()
{
    // The headings and alignment are the rows' own (LogRows). Many rows of equal height: the list
    // need not measure each one.
    w.Listbox_Log->setUniformRowHeights(true);
    // The user's column set is the one shown when the list opens; showsUserSet reads which set is
    // on screen from the button's caption.
    settings::applyLogColumnWidths(w, Globals::ListboxLogColWidthsUser);
}

// ---- Column sets and Auto Fit ----------------------------------------------------------------------------

bool Controller::showsUserSet() const
{
    // The caption names the set the button would switch to, so "All Columns" means the user's set
    // is on screen (see PushButton_LogShowAll_Action).
    return w.PushButton_LogShowAll->text().compare(QLatin1String("All Columns"), Qt::CaseInsensitive) == 0;
}

// Gives one pixel width per header section, joined by commas, with hidden sections written as 0
// (for example "120,0,80"). This is the form applyWidths reads back, where a 0 hides the column
// again.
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
    // A percentage entry is a share of the table's width: the running total of the shares is
    // rounded, not each share, so together they fill the width exactly.
    bool shares = false;
    double shared = 0;
    int placed = 0;
    // The loop runs to the shorter of the sections and the entries, so sections with no entry keep
    // their width and visibility.
    for (int i = 0; i < header->count() && i < widths.size(); ++i) {
        const QString entry = widths.at(i).trimmed();
        int pixels = 0;
        if (entry.endsWith(u'%')) {
            shares = true;
            // Worked case: a 100-pixel viewport and three entries of 33.3333% give running totals
            // 33.33, 66.67 and 100. Rounded they are 33, 67 and 100, so the widths are 33, 34 and
            // 33, which sum to 100.
            shared += core::logCellNumber(entry) * total / 100.0;
            // Each width is clamped to 0..4096; a share that rounds to no pixels hides its column.
            pixels = std::clamp(static_cast<int>(std::lround(shared)) - placed, 0, 4096);
            placed += pixels;
        } else {
            // A plain entry is a pixel count, rounded half up.
            pixels = std::clamp(static_cast<int>(core::logCellNumber(entry) + 0.5), 0, 4096);
        }
        // A width of 0, as currentWidths writes for a hidden column, hides the section instead of
        // sizing it to nothing.
        if (pixels == 0) {
            header->setSectionHidden(i, true);
        } else {
            header->setSectionHidden(i, false);
            header->resizeSection(i, pixels);
        }
    }
    // Shares follow the table when its width changes (eventFilter).
    sharedWidths_ = shares ? text : QString();
}

bool Controller::eventFilter(QObject* watched, QEvent* event)
{
    // The shares are spread again only when the viewport's width changes, and only while
    // sharedWidths_ holds a set of percentages.
    if (event->type() == QEvent::Resize && watched == w.Listbox_Log->viewport() && !sharedWidths_.isEmpty()
        && static_cast<QResizeEvent*>(event)->size().width()
            != static_cast<QResizeEvent*>(event)->oldSize().width())
        app::guarded("Listbox_Log_Resized", [this] { applyWidths(sharedWidths_); });
    // The event is never consumed; the viewport still handles its own resize.
    return false;
}

void Controller::PushButton_LogShowAll_Action()
{
    const bool autoFit = w.CheckBox_AutoFitColumns->isChecked();
    if (autoFit)
        w.CheckBox_AutoFitColumns->setChecked(false);
    // The set on screen is saved as pixel widths before the other set is applied, so each set
    // keeps the user's last adjustments.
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
    // This is a reference to the global string of the set on screen, so the assignments below
    // change that set itself.
    QString& shownSet = showsUserSet() ? Globals::ListboxLogColWidthsUser : Globals::ListboxLogColWidthsAll;
    // Turning Auto Fit off lets the user drag columns again and puts back the pixel widths the set
    // had when Auto Fit was turned on.
    if (!w.CheckBox_AutoFitColumns->isChecked()) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        applyWidths(shownSet);
        return;
    }
    // The set is stored in pixels first; unchecking Auto Fit later restores these widths.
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
    // Fixed sections cannot be dragged while the percentages hold; eventFilter keeps the shares
    // matched to the viewport's width.
    header->setSectionResizeMode(QHeaderView::Fixed);
}

// ---- Painting, sorting and notes in place ----------------------------------------------------------------

bool Controller::Listbox_Log_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int)
{
    // Rows 0, 2, 4 and so on are filled light grey, giving alternating bands.
    if (row % 2 == 0)
        g.fillRect(cell, QColor(234, 234, 234));
    return false;
}

bool Controller::Listbox_Log_CompareRows(int row1, int row2, int column, int& result)
{
    // Rows outside the model leave the comparison to the list.
    if (row1 < 0 || row2 < 0 || row1 >= rows_->count() || row2 >= rows_->count())
        return false;
    // Both keys come from logSortKey by the column's rule. In the IP Address column, cells ending
    // in .25 and .3 compare as 25 against 3, so the result is 1, not the text order.
    const std::optional<double> key1 = logSortKey(column, rows_->cellBytes(row1, column));
    const std::optional<double> key2 = logSortKey(column, rows_->cellBytes(row2, column));
    if (!key1 || !key2)
        return false; // a text column: the list compares the texts
    result = sign(*key1, *key2);
    return true;
}

bool Controller::Listbox_Log_CellClick(int row, int column, int, int)
{
    // An in-place edit starts only in the notes column, and only for a row whose computer cell is
    // not empty.
    if (column != kNotesColumn || row < 0 || row >= rows_->count()
        || rows_->cellBytes(row, kComputerColumn).isEmpty())
        return false;
    // The note as it was before the edit is kept, so CellAction can tell whether the edit changed
    // it.
    noteBeforeEdit_ = rows_->text(row, kNotesColumn);
    w.Listbox_Log->edit(rows_->index(row, kNotesColumn));
    return true;
}

void Controller::Listbox_Log_CellAction(int row, int column)
{
    if (column != kNotesColumn || row < 0 || row >= rows_->count())
        return;
    const QString text = rows_->text(row, kNotesColumn);
    // The comparison ignores case, so changing only letter case (for example "ok" to "OK") does
    // not mark the log unsaved.
    if (text.compare(noteBeforeEdit_, Qt::CaseInsensitive) == 0)
        return;
    setSaveLog(true);
    // The new text becomes the baseline, so a second action on the same text does not mark the log
    // unsaved again.
    noteBeforeEdit_ = text;
}

// ---- Load, save, clear -----------------------------------------------------------------------------------

void Controller::setSaveLog(bool unsaved)
{
    // The flag and the Save button's enabled state are always set together.
    SaveLog = unsaved;
    w.PushButton_SaveLog->setEnabled(unsaved);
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
    // A missing file returns quietly, and the list keeps what it shows.
    if (!QFileInfo::exists(Globals::LogFile))
        return;
    // Answering No reloads over the edits and drops them.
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
    // readResultsLog calls the callback to show the busy window; both the failure path and the
    // success path close it.
    const bool read = core::readResultsLog(
        Globals::LogFile, content, [] { Window_PleaseWait::showBusy(QStringLiteral("Loading Log File")); },
        &error);
    if (!read) {
        Window_PleaseWait::closeBusy();
        Globals::Vq_MsgBox(error, QStringLiteral("Load Log"));
        return;
    }

    rows_->setRecords(std::move(content.rows));

    // These three values are what saveResultsLog later takes: the lines the list does not hold,
    // and the size and fingerprint used to check the file before writing.
    keptLines_ = std::move(content.keptLines);
    sizeRead_ = content.sizeRead;
    hashRead_ = std::move(content.hashRead);
    Window_PleaseWait::closeBusy();
    setSaveLog(false);
    // linesRead counts the heading line, so more than 1 means at least one line follows it.
    if (content.linesRead > 1)
        w.PushButton_LoadLog->setText(QStringLiteral("Refresh Log"));
    // A file of lines with no record among them would otherwise show an empty list without a word.
    if (rows_->count() == 0 && content.linesRead > 1)
        Globals::Vq_MsgBox(QStringLiteral("The results log \"%1\" has no rows to show: none of its %2 lines "
                                          "after the heading is a log record.")
                               .arg(Globals::LogFile)
                               .arg(content.linesRead - 1),
            QStringLiteral("Load Log"));
}

bool Controller::saveLog()
{
    // With no file there is nothing to write back, so this returns true and a pending reload in
    // PushButton_LoadLog_Action goes ahead.
    if (Globals::LogFile.isEmpty() || !QFileInfo::exists(Globals::LogFile))
        return true;
    Window_PleaseWait::showBusy(QStringLiteral("Saving Changes To Log File"));
    QThread::msleep(250);
    QString error;
    const bool saved
        = core::saveResultsLog(Globals::LogFile, rows_->records(), keptLines_, sizeRead_, hashRead_, &error);
    Window_PleaseWait::closeBusy();
    // On failure SaveLog stays true, so the edits stay marked as unsaved and Save stays enabled.
    if (!saved) {
        Globals::Vq_MsgBox(error, QStringLiteral("Save Changes"));
        return false;
    }
    setSaveLog(false);
    return true;
}

void Controller::PushButton_SaveLog_Action()
{
    // The result is not needed here: saveLog has already shown any error.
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
    // The log is the file at the end of its chain of links, which the writer appends to and the
    // lock is taken on; the links stay, so the next row starts the log there again. A row being
    // appended is let finish first; a log that cannot be locked is deleted all the same.
    core::FileLock lock;
    QByteArray target;
    int why = 0;
    if (lock.acquire(Globals::LogFile, false, 0600, nullptr))
        target = lock.target();
    else if (!core::finalTarget(QFile::encodeName(Globals::LogFile), &target, &why))
        target.clear();
    struct stat st { };
    // lstat checks the resolved target itself without following it. Any error other than ENOENT is
    // left in why and reported below.
    if (!target.isEmpty() && ::lstat(target.constData(), &st) != 0) {
        why = errno;
        if (why == ENOENT) {
            Globals::Vq_MsgBox(QStringLiteral("There is no file to delete."), title);
            return;
        }
    }
    QString reason;
    // The checks run in order: first an unresolved target or a stat error, then a target that is
    // not a regular file (which is refused), and only then the unlink.
    if (target.isEmpty() || why != 0)
        reason = core::systemErrorText(why);
    else if (!S_ISREG(st.st_mode))
        reason = core::notRegularText(st.st_mode);
    else if (::unlink(target.constData()) != 0)
        reason = core::systemErrorText(errno);
    // The lock is released before any message box, so the writer is not held up while a dialog
    // waits.
    lock.release();
    if (!reason.isEmpty()) {
        const QString file = target.isEmpty() ? Globals::LogFile : QFile::decodeName(target);
        Globals::Vq_MsgBox(
            QStringLiteral("The log file %1 could not be deleted: %2").arg(file, reason), title);
        return;
    }
    // After the delete, the rows, kept lines, size and fingerprint are reset, so a later save has
    // nothing from the deleted file to check against or write back.
    rows_->clear();
    keptLines_.clear();
    sizeRead_ = 0;
    hashRead_.clear();
    // Nothing is left that a save could write back.
    setSaveLog(false);
    Globals::Vq_MsgBox(QStringLiteral("Log File has been cleared."), title);
}

} // namespace logview
