/*
 * Attaches behaviour to list views, text fields and page buttons through event filters, a custom
 * item delegate and a dynamic property. installListboxHooks wraps each list callback so that a
 * failure is reported under "<list name>_<event>" and counts as not handled, then creates a host
 * object parented to the list. The host and its delegate share one hooks record, so painting,
 * edits, clicks, keys and menus all reach the same callbacks. sortListbox finds that host by its
 * object name to remember the last sort and to ask its compareRows hook before falling back to
 * case-insensitive text. onFocusOut, installDefaultButton and setCancelButton add small filters or
 * a property for focus loss, Return/Enter and Escape.
 */
#include "app/ControlHooks.h"

#include "app/Connect.h"
#include "widgets/TextRows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <numeric>
#include <type_traits>
#include <vector>

namespace app {

namespace {

// Paints through the hooks and reports finished in-place edits.
class HookDelegate : public QStyledItemDelegate {
public:
    HookDelegate(std::shared_ptr<ListboxHooks> hooks, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_hooks(std::move(hooks))
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const int row = index.row();
        const int column = index.column();
        // Hooks draw in cell-local coordinates: the painter is clipped to the cell and moved to
        // its top-left, so (0,0) is the cell's corner and cell gives its size.
        const QRect cell(QPoint(0, 0), opt.rect.size());

        // A background hook that returns true takes over the background; false leaves the style to
        // draw its own.
        if (m_hooks->cellBackgroundPaint) {
            p->save();
            p->setClipRect(opt.rect);
            p->translate(opt.rect.topLeft());
            const bool done = m_hooks->cellBackgroundPaint(*p, cell, row, column);
            p->restore();
            if (done) {
                // The handler painted the background: keep only the text on top of it.
                opt.state &= ~QStyle::State_Selected;
                opt.backgroundBrush = Qt::NoBrush;
            }
        }
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (!m_hooks->cellTextPaint) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
            return;
        }
        // With a text hook, the style first draws the item without its text; the text is then put
        // back so the text rectangle is measured for the real string.
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
        opt.text = text;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const QFontMetrics fm(opt.font);
        const int x = textRect.left() - opt.rect.left();
        // y is a baseline in cell coordinates: the text rectangle's top offset plus half of
        // (height + ascent - descent). E.g. offset 2, height 20, ascent 12, descent 3 gives 2 +
        // 29/2 = 2 + 14 = 16.
        const int y = textRect.top() - opt.rect.top() + (textRect.height() + fm.ascent() - fm.descent()) / 2;
        p->save();
        p->setClipRect(opt.rect);
        p->translate(opt.rect.topLeft());
        p->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        // The pen gets the selected or normal text colour before the hook runs, so a hook that
        // only draws text matches the default look.
        p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const bool done = m_hooks->cellTextPaint(*p, cell, row, column, x, y);
        p->restore();
        // A text hook that returns false gets the ordinary elided text drawn instead.
        if (!done) {
            const QString shown = fm.elidedText(text, opt.textElideMode, textRect.width());
            style->drawItemText(p, textRect, int(opt.displayAlignment), opt.palette,
                opt.state & QStyle::State_Enabled, shown,
                selected ? QPalette::HighlightedText : QPalette::Text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The hook runs after the model holds the edited value, so cellAction reads the new text.
        QStyledItemDelegate::setModelData(editor, model, index);
        if (m_hooks->cellAction)
            m_hooks->cellAction(index.row(), index.column());
    }

private:
    std::shared_ptr<ListboxHooks> m_hooks;
};

// Holds a list's hooks and catches its key and mouse events.
class ListboxHookHost : public QObject {
public:
    // Parented to the list and deleted with it; sortListbox finds it by the object name set below,
    // among the list's direct children.
    ListboxHookHost(QTreeView* list, ListboxHooks hooks)
        : QObject(list)
        , m_list(list)
        , m_hooks(std::make_shared<ListboxHooks>(std::move(hooks)))
    {
        setObjectName(QStringLiteral("ListboxHookHost"));
        // The delegate is parented to the list and holds its own share of the hooks, so it keeps
        // them for as long as it lives.
        list->setItemDelegate(new HookDelegate(m_hooks, list));
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);

        QHeaderView* header = list->header();
        header->setSectionsClickable(true);
        // The indicator stays hidden until sortListbox first sorts.
        header->setSortIndicatorShown(false);
        // The header flips its own sort indicator before it reports the click, so the direction is
        // taken from the last sort of the rows, never from the indicator.
        connectHandler(header, &QHeaderView::sectionClicked, this, "list heading", [this](int column) {
            // A click on the column sorted ascending flips it to descending; any other click,
            // including a repeat on a descending column, sorts ascending.
            const bool again = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder;
            sortListbox(m_list, column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
        });

        if (m_hooks->constructContextualMenu) {
            list->setContextMenuPolicy(Qt::CustomContextMenu);
            connectHandler(
                list, &QWidget::customContextMenuRequested, this, "list menu", [this](const QPoint& pos) {
                    QMenu menu(m_list);
                    // A menu hook that returns false, or that leaves the menu empty, shows
                    // nothing.
                    if (!m_hooks->constructContextualMenu(menu, pos.x(), pos.y()) || menu.isEmpty())
                        return;
                    // exec blocks until the menu closes; pos is relative to the viewport, so it is
                    // mapped from there to the screen.
                    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
                    if (chosen && m_hooks->contextualMenuAction)
                        m_hooks->contextualMenuAction(chosen);
                });
        }
    }

    const ListboxHooks& hooks() const { return *m_hooks; }

    // Called by sortListbox so that the next heading click knows the current column and direction.
    void sorted(int column, Qt::SortOrder order)
    {
        m_sortColumn = column;
        m_sortOrder = order;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys typed into a cell editor reach the list too, passed up by the editor: not the
        // list's own.
        if (watched == m_list && event->type() == QEvent::KeyPress && m_hooks->keyDown
            && QApplication::focusWidget() == m_list)
            return m_hooks->keyDown(*static_cast<QKeyEvent*>(event));
        // Asked before any window shortcut runs: accepting keeps the key for keyDown.
        if (watched == m_list && event->type() == QEvent::ShortcutOverride && m_hooks->keyDown
            && m_hooks->keyTaken && QApplication::focusWidget() == m_list
            && m_hooks->keyTaken(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        // The event type first: while the list is being destroyed it still passes events here,
        // and it may no longer be asked for its viewport then.
        if (event->type() == QEvent::MouseButtonPress && watched == m_list->viewport()) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A true from mouseDown swallows the press, so the list neither selects nor reaches
            // cellClick.
            if (m_hooks->mouseDown && m_hooks->mouseDown(pos.x(), pos.y()))
                return true;
            if (m_hooks->cellClick) {
                const QModelIndex index = m_list->indexAt(pos);
                if (index.isValid()) {
                    const QRect cell = m_list->visualRect(index);
                    // cellClick gets coordinates relative to the cell's top-left, and its return
                    // decides whether the press is consumed.
                    return m_hooks->cellClick(
                        index.row(), index.column(), pos.x() - cell.left(), pos.y() - cell.top());
                }
            }
        }
        // Everything else, including a press outside any row, goes on to the list.
        return false;
    }

private:
    QTreeView* m_list;
    std::shared_ptr<ListboxHooks> m_hooks;
    // The column and direction of the last sort; -1: not sorted yet.
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QWidget* widget, std::function<void()> handler)
        : QObject(widget)
        , m_widget(widget)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        // Losing focus to a popup, such as a combo box's list or a menu, is not reported.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        // An editable combo box hands the focus to its own line edit and back: not a loss.
        QWidget* now = QApplication::focusWidget();
        if (now && (now == m_widget || m_widget->isAncestorOf(now)))
            return false;
        // The handler runs on every other loss of focus; the event itself is never consumed.
        m_handler();
        return false;
    }

private:
    QWidget* m_widget;
    std::function<void()> m_handler;
};

// Name of the dynamic property that marks a cancel button; only setCancelButton writes it and only
// isCancelButton reads it.
const char* const kCancelButton = "_mainwindow_cancelButton";

// Return and Enter press the page's button while it is the default button; Escape presses it
// while it is the cancel button.
class PageKeysFilter : public QObject {
public:
    PageKeysFilter(QWidget* scope, QPushButton* button)
        : QObject(scope)
        , m_button(button)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_button)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        bool press = false;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            press = m_button->isDefault();
        else if (key == Qt::Key_Escape)
            press = isCancelButton(m_button);
        // A hidden or disabled button never takes the key, which then goes on to its target.
        if (!press || !m_button->isVisible() || !m_button->isEnabled())
            return false;
        m_button->click();
        return true;
    }

private:
    // The pointer turns null if the button is deleted before the scope, which the check at the top
    // of eventFilter relies on.
    QPointer<QPushButton> m_button;
};

} // namespace

namespace {

// The callback, run guarded under "<list>_<event>"; a failed call counts as not handled.
template <typename R, typename... Args>
void guard(std::function<R(Args...)>& hook, const QString& list, const char* event)
{
    // An empty hook stays empty, so the callers' null checks still mean "no hook".
    if (!hook)
        return;
    // The name is shared by every copy of the wrapper, so the char pointer handed to guarded stays
    // valid while any copy exists.
    auto name = std::make_shared<QByteArray>((list + QLatin1Char('_') + QLatin1String(event)).toLatin1());
    hook = [name, inner = std::move(hook)](Args... args) -> R {
        // For a value hook, a failure gives R{}: false for the bool hooks, so a failed paint,
        // click or key counts as not handled.
        if constexpr (std::is_void_v<R>)
            guarded(name->constData(), [&] { inner(args...); });
        else
            return guardedValue(name->constData(), R {}, [&] { return inner(args...); });
    };
}

} // namespace

void installListboxHooks(QTreeView* list, ListboxHooks hooks)
{
    const QString name = list->objectName();
    guard(hooks.cellBackgroundPaint, name, "CellBackgroundPaint");
    guard(hooks.cellTextPaint, name, "CellTextPaint");
    guard(hooks.compareRows, name, "CompareRows");
    guard(hooks.cellClick, name, "CellClick");
    guard(hooks.cellAction, name, "CellAction");
    guard(hooks.constructContextualMenu, name, "ConstructContextualMenu");
    guard(hooks.contextualMenuAction, name, "ContextualMenuAction");
    guard(hooks.keyDown, name, "KeyDown");
    guard(hooks.keyTaken, name, "KeyTaken");
    guard(hooks.mouseDown, name, "MouseDown");
    // The host is parented to the list and owns the hooks from here on.
    new ListboxHookHost(list, std::move(hooks));
}

void sortListbox(QTreeView* view, int column, Qt::SortOrder order)
{
    auto* host
        = view->findChild<ListboxHookHost*>(QStringLiteral("ListboxHookHost"), Qt::FindDirectChildrenOnly);
    // A list without hooks still sorts; only the remembered column and compareRows need the host.
    if (host)
        host->sorted(column, order);
    view->header()->setSortIndicatorShown(true);
    view->header()->setSortIndicator(column, order);
    auto* list = qobject_cast<QTreeWidget*>(view);
    if (!list) {
        // A view on text rows: the model reorders itself and the selection follows.
        auto* rows = dynamic_cast<widgets::TextRows*>(view->model());
        if (!rows) {
            // A model with sort keys of its own sorts itself.
            if (view->model())
                view->model()->sort(column, order);
            view->viewport()->update();
            return;
        }
        // compareRows may fill result and return true to decide the order; otherwise the texts are
        // compared ignoring case. For descending the sign test is swapped, so equal rows compare
        // false either way.
        rows->sortRows([&](int a, int b) {
            int result = 0;
            if (!(host && host->hooks().compareRows && host->hooks().compareRows(a, b, column, result)))
                result = QString::compare(rows->text(a, column), rows->text(b, column), Qt::CaseInsensitive);
            return order == Qt::AscendingOrder ? result < 0 : result > 0;
        });
        view->viewport()->update();
        return;
    }
    const int count = list->topLevelItemCount();
    // Fewer than two rows need no reordering; the indicator has already been updated above.
    if (count < 2)
        return;

    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(list->topLevelItem(i));
    std::vector<int> order_(count);
    // order_ starts as the row indexes 0 to count-1 and is sorted in place of the items
    // themselves.
    std::iota(order_.begin(), order_.end(), 0);
    // The comparison sees the rows in their order before the sort, as the handlers read them.
    auto compare = [&](int a, int b) {
        int result = 0;
        if (!(host && host->hooks().compareRows && host->hooks().compareRows(a, b, column, result)))
            result = QString::compare(items[a]->text(column), items[b]->text(column), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    };
    // stable_sort keeps rows that compare equal in their present order. E.g. texts b, A, a
    // ascending: A and a are equal ignoring case, so order_ becomes 1, 2, 0.
    std::stable_sort(order_.begin(), order_.end(), compare);

    // The current item and the selection are saved first, because taking the items out of the list
    // clears them.
    QTreeWidgetItem* current = list->currentItem();
    QSet<QTreeWidgetItem*> selected;
    for (QTreeWidgetItem* item : list->selectedItems())
        selected.insert(item);
    // Signals are blocked while rows are taken out and put back, so selection handlers never see
    // the list empty in between.
    const QSignalBlocker block(list);
    // Taken from the end so that the remaining indexes do not shift; the items themselves stay
    // alive in items.
    for (int i = count - 1; i >= 0; --i)
        list->takeTopLevelItem(i);
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(count);
    for (int i : order_)
        sorted.append(items[i]);
    list->addTopLevelItems(sorted);
    for (QTreeWidgetItem* item : sorted)
        item->setSelected(selected.contains(item));
    if (current)
        list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    list->viewport()->update();
}

void onFocusOut(QWidget* widget, const char* name, std::function<void()> handler)
{
    // The handler is guarded under the given name; only the pointer is kept, so the name must
    // outlive the filter.
    auto* filter = new FocusOutFilter(widget, [name, inner = std::move(handler)] { guarded(name, inner); });
    widget->installEventFilter(filter);
    // An editable combo box's line edit gets the same filter, because focus leaves from it; moves
    // between the two are ignored by the ancestor check.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void installDefaultButton(QWidget* scope, QPushButton* button)
{
    // The filter on scope sees key presses delivered to scope, including those its children leave
    // unhandled.
    button->setDefault(true);
    scope->installEventFilter(new PageKeysFilter(scope, button));
}

void setCancelButton(QPushButton* button, bool cancel)
{
    // Stored as a dynamic property, so any button can be marked or unmarked without a subclass.
    button->setProperty(kCancelButton, cancel);
}

bool isCancelButton(const QPushButton* button)
{
    // A null button, or one never marked, counts as not a cancel button.
    return button && button->property(kCancelButton).toBool();
}

} // namespace app
