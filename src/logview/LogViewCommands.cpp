// The log list's commands: select, copy, cut, delete and notes, from its context menu and keys.
#include "app/MainControls.h"
#include "core/QuotedFieldLine.h"
#include "logview/LogViewController.h"
#include "logview/Window_LogNoteEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace logview {

namespace {
constexpr int kNotesColumn = 22;

QStringList cellsOf(const QTreeWidgetItem* item, int columns)
{
    QStringList cells;
    cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        cells << item->text(c);
    return cells;
}
} // namespace

bool Controller::Listbox_Log_MouseDown(int, int)
{
    Listbox_logSelected.clear();
    const int count = w.Listbox_Log->topLevelItemCount();
    Listbox_logSelected.reserve(count);
    for (int i = 0; i < count; ++i)
        Listbox_logSelected << w.Listbox_Log->topLevelItem(i)->isSelected();
    return false;
}

bool Controller::Listbox_Log_ConstructContextualMenu(QMenu& base, int, int)
{
    // Undo what the right click did to the selection: the commands act on the rows selected before it.
    const int count = w.Listbox_Log->topLevelItemCount();
    for (int i = 0; i < Listbox_logSelected.size() && i < count; ++i)
        w.Listbox_Log->topLevelItem(i)->setSelected(Listbox_logSelected.at(i));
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
    if (starts("Copy with headers"))
        copyRows(true);
    if (starts("Copy without headers"))
        copyRows(false);
    if (starts("Delete"))
        deleteRows();
    if (starts("Edit"))
        editNotes();
    return false;
}

bool Controller::Listbox_Log_KeyDown(const QKeyEvent& key)
{
    int code = key.text().isEmpty() ? 0 : key.text().at(0).unicode();
    if (code == 0) {
        if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
            code = 'a' + (key.key() - Qt::Key_A);
        else if (key.key() == Qt::Key_Delete)
            code = 127;
    }
    const Qt::KeyboardModifiers held = key.modifiers() | QGuiApplication::queryKeyboardModifiers();
    if (held & (Qt::ControlModifier | Qt::MetaModifier)) {
        auto is = [code](int control, char letter) {
            return code == control || code == letter || code == letter - 'a' + 'A';
        };
        if (is(3, 'c'))
            copyRows(true);
        else if (is(24, 'x'))
            cutRows();
        else if (is(1, 'a'))
            selectAll(true);
        else if (is(4, 'd'))
            copyRows(false);
        else if (is(14, 'n'))
            editNotes();
    } else if (code == 127) {
        deleteRows();
    }
    // Every key is taken: the list's own key handling (arrows moving the selection) stays off.
    return true;
}

void Controller::selectAll(bool selected)
{
    QTreeWidget* list = w.Listbox_Log;
    if (selected)
        list->selectAll();
    else
        list->clearSelection();
}

QString Controller::copyText(bool withHeader, bool removeRows)
{
    QTreeWidget* list = w.Listbox_Log;
    const int columns = list->columnCount();
    QString text;
    if (withHeader)
        text += core::quotedFieldLine(cellsOf(list->headerItem(), columns)) + QLatin1String(core::kLineEnd);
    QList<int> removed;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        if (!item->isSelected())
            continue;
        if (withHeader || !removeRows)
            text += core::quotedFieldLine(cellsOf(item, columns)) + QLatin1String(core::kLineEnd);
        if (removeRows)
            removed << i;
    }
    if (!removed.isEmpty()) {
        // From the end backwards, so the indexes left to remove stay valid.
        list->setUpdatesEnabled(false);
        for (qsizetype k = removed.size() - 1; k >= 0; --k)
            delete list->takeTopLevelItem(removed.at(k));
        list->setUpdatesEnabled(true);
    }
    return text;
}

void Controller::copyRows(bool withHeader)
{
    QGuiApplication::clipboard()->setText(copyText(withHeader, false));
}

void Controller::cutRows()
{
    QGuiApplication::clipboard()->setText(copyText(true, true));
    setSaveLog(true);
}

void Controller::deleteRows()
{
    copyText(false, true);
    setSaveLog(true);
}

void Controller::editNotes()
{
    Window_LogNoteEditor editor(w.Listbox_Log->window(), [this](const QString& note) {
        QTreeWidget* list = w.Listbox_Log;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->isSelected())
                item->setText(kNotesColumn, note);
        }
        setSaveLog(true);
    });
    editor.exec();
}

} // namespace logview
