/*
 * Builds the main window's File and Edit menus; installing twice on one window adds nothing. Each
 * Edit item stores its operation as an int property and applies it to whichever text control has
 * the focus. Just before the Edit menu opens, its items are enabled to match what that control
 * allows. When the menu closes, all items are re-enabled.
 */
#include "app/MainMenuBar.h"

#include "app/Connect.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

enum class EditOp { Undo, Cut, Copy, Paste, Delete, SelectAll };

// The line edit behind the focused control, when it edits one line of text.
QLineEdit* focusedLineEdit()
{
    QWidget* w = QApplication::focusWidget();
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le;
    // A non-editable combo box has no line edit, so this gives null and the edit items do nothing
    // for it.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    // A spin box keeps its text in a child line edit, found here by type.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->findChild<QLineEdit*>();
    return nullptr;
}

// QTextEdit and QPlainTextEdit share these undo, cut, copy, paste, selectAll and text-cursor
// calls, so one template serves both.
template <typename Edit> void applyToTextEdit(Edit* e, EditOp op)
{
    switch (op) {
    case EditOp::Undo:
        e->undo();
        break;
    case EditOp::Cut:
        e->cut();
        break;
    case EditOp::Copy:
        e->copy();
        break;
    case EditOp::Paste:
        e->paste();
        break;
    case EditOp::Delete:
        // Delete removes only the selection and leaves the clipboard alone; a read-only document
        // is skipped.
        if (!e->isReadOnly())
            e->textCursor().removeSelectedText();
        break;
    case EditOp::SelectAll:
        e->selectAll();
        break;
    }
}

void applyEdit(EditOp op)
{
    QWidget* w = QApplication::focusWidget();
    // Rich and plain text edits are not line edits, so they are tried first. Focus on any other
    // non-text control makes the item do nothing.
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return applyToTextEdit(te, op);
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return applyToTextEdit(pe, op);
    QLineEdit* le = focusedLineEdit();
    if (!le)
        return;
    switch (op) {
    case EditOp::Undo:
        le->undo();
        break;
    case EditOp::Cut:
        le->cut();
        break;
    case EditOp::Copy:
        le->copy();
        break;
    case EditOp::Paste:
        le->paste();
        break;
    case EditOp::Delete:
        // QLineEdit::del removes the selection or, when there is none, the character after the
        // cursor.
        if (!le->isReadOnly())
            le->del();
        break;
    case EditOp::SelectAll:
        le->selectAll();
        break;
    }
}

// Which edit items make sense for the focused control right now.
bool editAvailable(EditOp op)
{
    QWidget* w = QApplication::focusWidget();
    // Paste is offered only when the clipboard holds non-empty text; a missing clipboard counts as
    // empty.
    const bool clipboardText = QApplication::clipboard() && !QApplication::clipboard()->text().isEmpty();
    auto forDoc = [&](auto* e) {
        const bool sel = e->textCursor().hasSelection();
        switch (op) {
        case EditOp::Undo:
            return !e->isReadOnly() && e->document()->isUndoAvailable();
        case EditOp::Cut:
        case EditOp::Delete:
            return !e->isReadOnly() && sel;
        case EditOp::Copy:
            return sel;
        case EditOp::Paste:
            return !e->isReadOnly() && clipboardText;
        case EditOp::SelectAll:
            return true;
        }
        return false;
    };
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return forDoc(te);
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return forDoc(pe);
    QLineEdit* le = focusedLineEdit();
    if (!le)
        return false;
    switch (op) {
    case EditOp::Undo:
        return !le->isReadOnly() && le->isUndoAvailable();
    case EditOp::Cut:
    case EditOp::Delete:
        return !le->isReadOnly() && le->hasSelectedText();
    case EditOp::Copy:
        // Copy shows as unavailable unless the line edit echoes its text normally, so a password
        // field offers no Copy.
        return le->hasSelectedText() && le->echoMode() == QLineEdit::Normal;
    case EditOp::Paste:
        return !le->isReadOnly() && clipboardText;
    case EditOp::SelectAll:
        return true;
    }
    return false;
}

QAction* addItem(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys, EditOp op)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    // An empty key sequence, as for Delete, leaves the item without a shortcut.
    if (!keys.isEmpty())
        a->setShortcut(keys);
    a->setProperty("editOp", int(op));
    // The operation is captured by value, so each item applies its own operation to whatever has
    // the focus when it fires.
    app::connectHandler(a, &QAction::triggered, a, name, [op] { applyEdit(op); });
    return a;
}

} // namespace

QMenuBar* installMainMenuBar(QMainWindow* window)
{
    QMenuBar* bar = window->menuBar();
    // A File menu already present means this bar was built before, so it is returned unchanged.
    if (bar->findChild<QMenu*>(QStringLiteral("FileMenu")))
        return bar;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* quit = file->addAction(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("FileQuit"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // QuitRole lets Qt move the item into the application menu on platforms that have one.
    quit->setMenuRole(QAction::QuitRole);
    // Closing every window runs each one's own close sequence; the program ends with the last one.
    app::connectHandler(quit, &QAction::triggered, quit, "FileQuit", [] { QApplication::closeAllWindows(); });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    addItem(edit, "EditUndo", QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), EditOp::Undo);
    edit->addSeparator()->setObjectName(QStringLiteral("EditSeparator1"));
    addItem(edit, "EditCut", QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")), EditOp::Cut);
    addItem(edit, "EditCopy", QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")), EditOp::Copy);
    addItem(
        edit, "EditPaste", QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")), EditOp::Paste);
    addItem(edit, "EditClear", QStringLiteral("&Delete"), QKeySequence(), EditOp::Delete);
    edit->addSeparator()->setObjectName(QStringLiteral("EditSeparator2"));
    addItem(edit, "EditSelectAll", QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")),
        EditOp::SelectAll);

    // The items show as available only where they apply; outside the open menu they stay enabled so
    // their shortcuts always reach the focused control.
    app::connectHandler(edit, &QMenu::aboutToShow, edit, "EditMenu", [edit] {
        // Only items carrying an editOp property are updated; separators have none.
        for (QAction* a : edit->actions())
            if (a->property("editOp").isValid())
                a->setEnabled(editAvailable(EditOp(a->property("editOp").toInt())));
    });
    app::connectHandler(edit, &QMenu::aboutToHide, edit, "EditMenu", [edit] {
        // This runs on every close, including after a choice, so the availability set on opening
        // never outlasts the open menu.
        for (QAction* a : edit->actions())
            a->setEnabled(true);
    });
    return bar;
}
