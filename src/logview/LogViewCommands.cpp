// The log list's commands: select, copy, cut, delete and notes, from its context menu and keys.
#include "app/MainControls.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLogFile.h"
#include "logview/LogRows.h"
#include "logview/LogViewController.h"
#include "logview/Window_LogNoteEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace logview {

// Builds one flag per model row from the selection's ranges, skipping rows past the end; with no
// selection model every flag is false. For example, ranges 2–4 and 7 in a 10-row list mark rows 2,
// 3, 4 and 7.
std::vector<bool> Controller::selectedRows() const
{
    std::vector<bool> selected(size_t(rows_->count()), false);
    const QItemSelectionModel* model = w.Listbox_Log->selectionModel();
    if (!model)
        return selected;
    for (const QItemSelectionRange& range : model->selection())
        for (int row = std::max(0, range.top()); row <= range.bottom() && size_t(row) < selected.size();
             ++row)
            selected[size_t(row)] = true;
    return selected;
}

// Records the selection before the click changes it; ConstructContextualMenu restores it from this
// copy.
bool Controller::Listbox_Log_MouseDown(int, int)
{
    const std::vector<bool> selected = selectedRows();
    Listbox_logSelected = QList<bool>(selected.begin(), selected.end());
    return false;
}

bool Controller::Listbox_Log_ConstructContextualMenu(QMenu& base, int, int)
{
    // Undo what the right click did to the selection: the commands act on the rows selected before it.
    const int count = std::min(int(Listbox_logSelected.size()), rows_->count());
    // The count is limited to both the saved flags and the current rows, so rows added or removed
    // since the mouse-down are never indexed past the end.
    if (QItemSelectionModel* model = w.Listbox_Log->selectionModel(); model && count > 0) {
        const int last = rows_->columnCount() - 1;
        QItemSelection before;
        for (int i = 0; i < count; ++i) {
            if (!Listbox_logSelected.at(i))
                continue;
            // Each run of consecutive flagged rows becomes one range: flags 0,1,1,0,1 give rows
            // 1–2 and row 4.
            int end = i;
            while (end + 1 < count && Listbox_logSelected.at(end + 1))
                ++end;
            before.select(rows_->index(i, 0), rows_->index(end, last));
            i = end;
        }
        // The first count rows are deselected and then the saved ranges are selected again; rows
        // past count keep their state.
        model->select(QItemSelection(rows_->index(0, 0), rows_->index(count - 1, last)),
            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        model->select(before, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // ContextualMenuAction matches these captions by their first words, so a renamed caption needs
    // the matching change there.
    base.addAction(QStringLiteral("Select All (Ctrl+A)"));
    base.addAction(QStringLiteral("Clear Selection"));
    base.addSeparator();
    base.addAction(QStringLiteral("Cut (Ctrl+X)"));
    base.addAction(QStringLiteral("Copy with headers (Ctrl+C)"));
    base.addAction(QStringLiteral("Copy without headers (Ctrl+D)"));
    base.addAction(QStringLiteral("Delete (Del)"));
    base.addSeparator();
    base.addAction(QStringLiteral("Edit and copy notes to all selected (Ctrl+N)"));
    return true;
}

bool Controller::Listbox_Log_ContextualMenuAction(QAction* hitItem)
{
    if (!hitItem)
        return false;
    const QString text = hitItem->text();
    auto starts = [&](const char* word) { return text.startsWith(QLatin1String(word), Qt::CaseInsensitive); };
    if (starts("Clear"))
        selectAll(false);
    if (starts("Select"))
        selectAll(true);
    if (starts("Cut"))
        cutRows();
    // The full phrases are needed because both copy captions begin "Copy with".
    if (starts("Copy with headers"))
        copyRows(true);
    if (starts("Copy without headers"))
        copyRows(false);
    if (starts("Delete"))
        deleteRows();
    if (starts("Edit"))
        editNotes();
    // The result is false whichever command ran.
    return false;
}

namespace {

enum class KeyCommand { None, CopyWithHeader, Cut, SelectAll, CopyWithoutHeader, Notes, Delete };

// The command a key runs in the list: Command or Control with C, X, A, D or N (the control
// character, the letter or the capital), or DEL alone.
KeyCommand keyCommand(const QKeyEvent& key)
{
    // The character typed comes first. When the event carries no text, the key code stands in: a
    // letter key becomes its lowercase letter and Delete becomes 127.
    int code = key.text().isEmpty() ? 0 : key.text().at(0).unicode();
    if (code == 0) {
        if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
            code = 'a' + (key.key() - Qt::Key_A);
        else if (key.key() == Qt::Key_Delete)
            code = 127;
    }
    // Modifiers held at query time are added to those the event reports, so a Control or Command
    // held but not reported still counts.
    const Qt::KeyboardModifiers held = key.modifiers() | QGuiApplication::queryKeyboardModifiers();
    if (held & (Qt::ControlModifier | Qt::MetaModifier)) {
        auto is = [code](int control, char letter) {
            // A key can arrive as its control character (the letter's place in the alphabet, 3 for
            // c), as the lowercase letter or as the capital; each form runs the command.
            return code == control || code == letter || code == letter - 'a' + 'A';
        };
        if (is(3, 'c'))
            return KeyCommand::CopyWithHeader;
        if (is(24, 'x'))
            return KeyCommand::Cut;
        if (is(1, 'a'))
            return KeyCommand::SelectAll;
        if (is(4, 'd'))
            return KeyCommand::CopyWithoutHeader;
        if (is(14, 'n'))
            return KeyCommand::Notes;
        // With Control or Command held, any other key, Delete included, runs no command.
        return KeyCommand::None;
    }
    // 127 is DEL, which deletes only when no Control or Command is held.
    return code == 127 ? KeyCommand::Delete : KeyCommand::None;
}

} // namespace

bool Controller::Listbox_Log_KeyDown(const QKeyEvent& key)
{
    switch (keyCommand(key)) {
    case KeyCommand::CopyWithHeader:
        copyRows(true);
        break;
    case KeyCommand::Cut:
        cutRows();
        break;
    case KeyCommand::SelectAll:
        selectAll(true);
        break;
    case KeyCommand::CopyWithoutHeader:
        copyRows(false);
        break;
    case KeyCommand::Notes:
        editNotes();
        break;
    case KeyCommand::Delete:
        deleteRows();
        break;
    case KeyCommand::None:
        break;
    }
    // Every key is taken: the list's own key handling (arrows moving the selection) stays off.
    return true;
}

bool Controller::Listbox_Log_KeyTaken(const QKeyEvent& key)
{
    // The Edit menu's Ctrl+A, Ctrl+C and Ctrl+X act on text fields only: in the list its own
    // commands run instead. Other window shortcuts (Ctrl+Q) keep working here.
    return keyCommand(key) != KeyCommand::None;
}

void Controller::selectAll(bool selected)
{
    QTreeView* list = w.Listbox_Log;
    if (selected)
        list->selectAll();
    else
        list->clearSelection();
}

QString Controller::copyText(bool withHeader, bool removeRows)
{
    QByteArray text;
    // The heading line is the quoted list headings, ended like each row.
    if (withHeader)
        text += core::quotedFieldLine(core::resultsLogListHeadings()).toUtf8() + core::kLineEnd;
    const std::vector<bool> selected = selectedRows();
    // A delete removes rows without a header and builds no text. Cut has a header and copy does
    // not remove rows, so both build the text.
    if (withHeader || !removeRows) {
        for (int i = 0; i < rows_->count(); ++i) {
            if (!selected[size_t(i)])
                continue;
            // The selected records are written in list order, one line each.
            rows_->records()[size_t(i)].appendListLine(text);
            text += core::kLineEnd;
        }
    }
    // Rows are removed only after they are copied, so the text holds the rows that are gone.
    if (removeRows)
        rows_->removeMarkedRows(selected);
    return QString::fromUtf8(text);
}

void Controller::copyRows(bool withHeader)
{
    QGuiApplication::clipboard()->setText(copyText(withHeader, false));
}

void Controller::cutRows()
{
    QGuiApplication::clipboard()->setText(copyText(true, true));
    // Cut and delete mark the log unsaved; a plain copy leaves the flag as it is.
    setSaveLog(true);
}

void Controller::deleteRows()
{
    // The text is built and then dropped; only the removal is used.
    copyText(false, true);
    setSaveLog(true);
}

void Controller::editNotes()
{
    // The callback runs only when OK is pressed, and it reads the selection at that moment. exec
    // blocks until the modal editor closes.
    Window_LogNoteEditor editor(w.Listbox_Log->window(), [this](const QString& note) {
        rows_->setCellOfRows(selectedRows(), LogRows::kNotesColumn, note);
        setSaveLog(true);
    });
    editor.exec();
}

} // namespace logview
