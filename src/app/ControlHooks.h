#pragma once
// Events that Qt's standard controls do not raise as signals, routed to plain callbacks:
// list-box cell painting, row comparison, cell clicks and edits, context menus, keys and mouse
// presses; a text field or combo box losing the focus; the window's Return key going to the
// default button of the page in front.
#include <QRect>
#include <Qt>
#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QPainter;
class QPushButton;
class QTreeView;
class QWidget;

namespace app {

// Each callback is optional. Rows and columns count from 0 in the list's current order; x and y
// are relative to the cell (CellClick), to the list's viewport (MouseDown, context menu), or give
// the text origin inside the cell (CellTextPaint). A callback returning true has dealt with the
// event and the list's own behaviour is skipped. Every callback runs guarded (app/Connect.h)
// under the list's name and the event ("Listbox_Log_CellClick"); one that fails counts as false.
struct ListboxHooks {
    std::function<bool(QPainter& g, const QRect& cell, int row, int column)> cellBackgroundPaint;
    std::function<bool(QPainter& g, const QRect& cell, int row, int column, int x, int y)> cellTextPaint;
    std::function<bool(int row1, int row2, int column, int& result)> compareRows;
    std::function<bool(int row, int column, int x, int y)> cellClick;
    std::function<void(int row, int column)> cellAction; // after the user has edited a cell
    std::function<bool(QMenu& menu, int x, int y)> constructContextualMenu;
    std::function<bool(QAction* chosen)> contextualMenuAction;
    std::function<bool(const QKeyEvent& key)> keyDown;
    // True: the list uses this key itself, so a window shortcut (a menu item's key such as Ctrl+C)
    // leaves it to keyDown while the list has the focus.
    std::function<bool(const QKeyEvent& key)> keyTaken;
    std::function<bool(int x, int y)> mouseDown;
};

// Installs the hooks on the list (a QTreeWidget, or a view on widgets::TextRows). Clicking a
// heading sorts the rows by that column in ascending order; clicking the heading the rows are
// sorted by reverses the order. The rows are compared through compareRows, falling back to a
// case-insensitive text order. A view on any other model is sorted by the model's own sort(),
// which is to follow the same rules.
void installListboxHooks(QTreeView* list, ListboxHooks hooks);

// Sorts the rows as a click on the heading of `column` does, in the given direction; a click on
// that heading then gives the other direction.
void sortListbox(QTreeView* list, int column, Qt::SortOrder order);

// Calls `handler` (guarded, under `name`) when `widget` (a line edit or an editable combo box)
// loses the keyboard focus, except to a popup of its own.
void onFocusOut(QWidget* widget, const char* name, std::function<void()> handler);

// Makes `button` the default button of `scope` (a page): Return or Enter pressed in any control
// of the page that does not use the key itself clicks the button while it is on screen, enabled
// and still the default button (QPushButton::isDefault). Escape clicks it while it is marked as
// the cancel button.
void installDefaultButton(QWidget* scope, QPushButton* button);
void setCancelButton(QPushButton* button, bool cancel);
bool isCancelButton(const QPushButton* button);

} // namespace app
