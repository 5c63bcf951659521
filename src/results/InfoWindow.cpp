// The info window: its rows' bold markers drawn, copies to the clipboard, clearing.
#include "results/ResultsController.h"

#include "app/MainControls.h"
#include "app/Services.h"
#include "core/DetailTable.h"
#include "core/QuotedFieldLine.h"
#include "results/ResultsRoutines.h"
#include "widgets/TextRows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTreeView>

#include <algorithm>

namespace results {

namespace {

// Null when the list is missing or its model is not a TextRows, so every caller checks before
// reading rows.
const widgets::TextRows* infoRows(const MainControls& w)
{
    return w.Listbox_InfoWindow ? dynamic_cast<const widgets::TextRows*>(w.Listbox_InfoWindow->model())
                                : nullptr;
}

} // namespace

bool Controller::Listbox_InfoWindow_CellTextPaint(
    QPainter& g, const QRect& cell, int row, int column, int, int)
{
    const widgets::TextRows* rows = infoRows(w);
    // Segments are drawn alternately plain and bold, starting plain, so the even-numbered segments
    // are regular and the odd ones bold.
    const QStringList segments = core::boldSegments(rows ? rows->text(row, column) : QString());
    QFont font = g.font();
    // All segments share one baseline, taken from the cell top plus the ascent, so the bold and
    // plain pieces line up.
    const int baseline = cell.top() + QFontMetrics(font).ascent();
    int x = cell.left();
    bool bold = false;
    for (const QString& segment : segments) {
        font.setBold(bold);
        g.setFont(font);
        g.drawText(x, baseline, segment);
        // x advances by each segment's width in its own weight, because bold text is wider than
        // plain.
        x += QFontMetrics(font).horizontalAdvance(segment);
        bold = !bold;
    }
    return true;
}

void Controller::PushButton_CopyAllDetailsToClipboard_Action()
{
    QString text;
    if (const widgets::TextRows* rows = infoRows(w))
        for (int r = 0; r < rows->count(); ++r)
            text += rows->text(r, 0) + QLatin1String(core::kLineEnd);
    // Markers are stripped once from the joined text, so the clipboard holds plain lines, each
    // ended by kLineEnd.
    QGuiApplication::clipboard()->setText(core::withoutBoldMarkers(text));
    Globals::Vq_MsgBox(QStringLiteral("All contents of the detail window have been copied to the clipboard"),
        QStringLiteral("Success!"));
}

void Controller::PushButton_CopySelDetailsToClipboard_Action()
{
    QString text;
    const widgets::TextRows* rows = infoRows(w);
    if (rows && w.Listbox_InfoWindow->selectionModel()) {
        QList<int> selected;
        for (const QModelIndex& index : w.Listbox_InfoWindow->selectionModel()->selectedRows())
            selected.append(index.row());
        // Sorted so that lines are copied top to bottom, whatever order selectedRows returns them
        // in.
        std::sort(selected.begin(), selected.end());
        for (int r : selected)
            text += rows->text(r, 0) + QLatin1String(core::kLineEnd);
    }
    text = core::withoutBoldMarkers(text);
    // Empty only when no row was selected or the list is missing, since each copied row adds at
    // least a line end.
    if (text.isEmpty()) {
        Globals::Vq_MsgBox(
            QStringLiteral(
                "Nothing has been selected, so nothing can be copied to clipboard using this button."),
            QStringLiteral("Warning!"));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    Globals::Vq_MsgBox(
        QStringLiteral("Selected contents of the detail window have been copied to the clipboard"),
        QStringLiteral("Success!"));
}

void Controller::PushButton_ClearDetails_Action()
{
    // Clearing rebuilds the header block: AddDetailsHeader empties the list and writes the
    // environment rows again.
    Globals::AddDetailsHeader();
}

} // namespace results
