/*
 * Installs a Qt accessibility factory that gives assistive tools interfaces for the toolbar canvas
 * and each of its buttons, for the menus those buttons drop down and their items, for bevel
 * buttons and for dropdowns. The toolbar's interface creates one button interface per entry on
 * demand, registers it and deletes it on destruction. Menu item interfaces are registered against
 * their action and found again through Qt's cache. A button menu reports its button as its parent,
 * so the tree reads toolbar, button, menu, item. Every press is posted through later, so the
 * caller returns at once.
 */
#include "widgets/Accessible.h"

#include "widgets/BevelButton.h"
#include "widgets/TBCanvas.h"
#include "widgets/Vq_Dropdown.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <utility>

namespace widgets {

namespace {

const QString& pressName()
{
    return QAccessibleActionInterface::pressAction();
}

// Runs `act` on `target` later, on the event loop, while the target still exists: what a press
// starts (a menu, a window) may wait for the user, and the tool that pressed must not wait with it.
template <typename T, typename Act> void later(T* target, Act act)
{
    QMetaObject::invokeMethod(
        target,
        [p = QPointer<T>(target), act] {
            // The target may be deleted between posting and running; the QPointer is then null and
            // the act is skipped.
            if (p)
                act(p.data());
        },
        Qt::QueuedConnection);
}

// A caption as read out: "&&" is an ampersand, a single "&" only marks the mnemonic.
QString withoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // "Save && &Quit" gives "Save & Quit": a doubled ampersand keeps one, a single one is dropped
    // with nothing added, and a trailing single one vanishes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

// A menu's items in its order, hidden ones too: the menu's own events count them so.
QList<QAction*> menuItems(const QMenu* menu)
{
    // A null menu counts as having no items, so the menu interface reports zero children rather
    // than failing.
    return menu ? menu->actions() : QList<QAction*>();
}

// One toolbar button; it has no object of its own, so its toolbar's interface owns it.
class ToolbarButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Identified by the entry's index in the bar, not by an object. It stays valid only while that
    // index is below the bar's count, and it turns invalid when the bar is destroyed.
    ToolbarButtonAccessible(TBCanvas* bar, int entry)
        : m_bar(bar)
        , m_entry(entry)
    {
    }

    bool isValid() const override { return m_bar && m_entry < m_bar->count(); }
    // With no object, Qt cannot find this interface by object; the toolbar's interface keeps its
    // registered id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    // A button with a menu holds it, so that its items are reached while the menu is closed too.
    QAccessibleInterface* child(int index) const override
    {
        // Qt's factory lookup for the menu gives a ButtonMenuAccessible whenever some toolbar owns
        // that menu.
        return index == 0 && menu() ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
    }
    int childCount() const override { return menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && menu() && child->object() == menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QMenu* m = menu();
        // A hit inside the menu is reported only while the menu is open; a closed menu covers no
        // point.
        return m && m->isVisible() && m->geometry().contains(x, y) ? child(0) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_bar)
            return {};
        switch (t) {
        case QAccessible::Name: {
            // An uncaptioned button falls back to its name, so it is never read out as blank while
            // it has a name.
            const QString caption = m_bar->buttonCaption(m_entry);
            return caption.isEmpty() ? m_bar->buttonName(m_entry) : caption;
        }
        case QAccessible::Description:
            return m_bar->buttonHelpTag(m_entry);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!m_bar)
            return {};
        const QRect r = m_bar->entryRect(m_entry);
        // An empty entry rectangle, for example one not laid out, gives an empty screen rectangle
        // rather than a point at the bar's origin.
        return r.isEmpty() ? QRect() : QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_bar) {
            s.invalid = true;
            return s;
        }
        // The button counts as disabled when either the whole bar or this entry is disabled.
        s.disabled = !m_bar->isEnabled() || !m_bar->buttonEnabled(m_entry);
        s.invisible = !m_bar->isVisible() || !m_bar->buttonVisible(m_entry);
        s.offscreen = s.invisible;
        const bool menu = m_bar->buttonMenu(m_entry) != nullptr;
        s.hasPopup = menu;
        // The page buttons stay down while their page shows.
        s.checkable = !menu && m_bar->buttonType() == 1;
        s.checked = s.checkable && m_bar->selectedIndex() == m_entry;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // Both names lead to the same click; the one for the menu comes first when a menu exists.
        if (m_bar && m_bar->buttonMenu(m_entry))
            return { showMenuAction(), pressName() };
        return { pressName() };
    }

    void doAction(const QString& action) override
    {
        if (!m_bar || (action != pressName() && action != showMenuAction()))
            return;
        // The entry is copied into the call, and the bar is re-checked when the call runs, through
        // later's QPointer.
        later(m_bar.data(), [entry = m_entry](TBCanvas* bar) { bar->clickButton(entry); });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* menu() const { return m_bar ? m_bar->buttonMenu(m_entry) : nullptr; }

    QPointer<TBCanvas> m_bar;
    int m_entry;
};

class ToolbarAccessible : public QAccessibleWidget {
public:
    explicit ToolbarAccessible(TBCanvas* bar)
        : QAccessibleWidget(bar, QAccessible::ToolBar)
    {
    }

    ~ToolbarAccessible() override
    {
        // Each id was registered in child(); deleting it here frees the button interfaces together
        // with the toolbar's.
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Only visible, non-separator entries count, so a child index differs from an entry index.
    // With entries 0 button, 1 separator, 2 hidden and 3 button, buttons() gives [0, 3], and
    // child(1) is entry 3.
    int childCount() const override { return int(buttons().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<int> entries = buttons();
        if (index < 0 || index >= entries.size())
            return nullptr;
        const int entry = entries.at(index);
        // Reusing the cached id keeps one interface, and one id, per entry, so a tool sees the
        // same object each time it asks.
        if (const auto it = m_children.constFind(entry); it != m_children.cend())
            return QAccessible::accessibleInterface(*it);
        auto* face = new ToolbarButtonAccessible(bar(), entry);
        m_children.insert(entry, QAccessible::registerAccessibleInterface(face));
        return face;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A cached entry that is now hidden or a separator is not in buttons(), so indexOf gives
        // -1 for it.
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return int(buttons().indexOf(it.key()));
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // A point on a separator, on a hidden entry or outside every entry finds no place in
        // buttons(), so it gives no child.
        const int entry = bar()->indexAt(bar()->mapFromGlobal(QPoint(x, y)));
        const int index = int(buttons().indexOf(entry));
        return index >= 0 ? child(index) : nullptr;
    }

    // Lets a button menu's interface find the interface of the button that opens it.
    QAccessibleInterface* buttonOf(int entry) const
    {
        const int index = int(buttons().indexOf(entry));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    TBCanvas* bar() const { return static_cast<TBCanvas*>(widget()); }

    // The buttons shown, in the toolbar's order; separators are only drawn.
    QList<int> buttons() const
    {
        QList<int> out;
        for (int i = 0; i < bar()->count(); ++i)
            if (!bar()->isSeparator(i) && bar()->buttonVisible(i))
                out.append(i);
        return out;
    }

    // Filled lazily by the const child(); the keys are entry indexes and the values are registered
    // ids.
    mutable QHash<int, QAccessible::Id> m_children;
};

// One item of a toolbar button's menu.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action, TBCanvas* bar)
        : m_menu(menu)
        , m_action(action)
        , m_bar(bar)
    {
    }

    bool isValid() const override { return m_menu && m_action; }
    // Returning the action ties this interface to it in Qt's cache, which is how itemFor finds it
    // again and how Qt drops it with the action.
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonic(m_action->text());
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        // A closed menu lays out no items, so nothing is reported in place of a stale position.
        if (!m_menu || !m_action || !m_menu->isVisible())
            return {};
        const QRect r = m_menu->actionGeometry(m_action);
        return r.isEmpty() ? QRect() : QRect(m_menu->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Disabled follows usable(): the item, its button and the bar must all allow a click.
        s.disabled = !usable();
        s.invisible = !m_action->isVisible() || !m_menu->isVisible();
        s.offscreen = s.invisible;
        s.focusable = !s.disabled && !m_action->isSeparator();
        // The item under the menu's active action reads as both focused and hot-tracked, and only
        // while the menu is open.
        s.focused = m_menu->isVisible() && m_menu->activeAction() == m_action;
        s.hotTracked = s.focused;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        s.hasPopup = m_action->menu() != nullptr;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_action || !usable() || m_action->isSeparator())
            return {};
        return { pressName() };
    }

    void doAction(const QString& action) override
    {
        // Checks the same conditions as actionNames, so a disabled item or a separator ignores the
        // press.
        if (action != pressName() || actionNames().isEmpty())
            return;
        // Triggering is posted, so an action that opens a window does not hold up the tool that
        // pressed.
        later(m_action.data(), [](QAction* a) { a->trigger(); });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The item and the button that opens its menu can both be clicked.
    bool usable() const
    {
        // When the bar is gone, the item's own enabled state decides; otherwise the button that
        // opens this menu must also be enabled and visible.
        if (!m_action || !m_action->isEnabled())
            return false;
        if (!m_bar)
            return true;
        const int entry = m_bar->buttonIndexOfMenu(m_menu);
        return m_bar->isEnabled() && m_bar->buttonEnabled(entry) && m_bar->buttonVisible(entry);
    }

    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
    QPointer<TBCanvas> m_bar;
};

// The menu a toolbar button drops down; it hangs under its button, not under the window that owns
// the popup, and its items are reached whether or not it is open.
class ButtonMenuAccessible : public QAccessibleWidget {
public:
    ButtonMenuAccessible(QMenu* menu, TBCanvas* bar)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
        , m_bar(bar)
    {
    }

    QAccessibleInterface* parent() const override
    {
        // The cast succeeds only when the bar's interface is the ToolbarAccessible made by this
        // factory. If the bar is gone or its button is hidden, the menu falls back to its ordinary
        // widget parent.
        if (m_bar)
            if (auto* bar = dynamic_cast<ToolbarAccessible*>(QAccessible::queryAccessibleInterface(m_bar)))
                if (QAccessibleInterface* button = bar->buttonOf(m_bar->buttonIndexOfMenu(menu())))
                    return button;
        return QAccessibleWidget::parent();
    }

    int childCount() const override { return int(menuItems(menu()).size()); }

    // An index out of range yields a null action, and itemFor turns that into no child.
    QAccessibleInterface* child(int index) const override { return itemFor(menuItems(menu()).value(index)); }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        // A child whose object is not one of this menu's actions is reported as not found.
        return int(menuItems(menu()).indexOf(qobject_cast<QAction*>(child->object())));
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!menu()->isVisible())
            return nullptr;
        QAction* a = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        // actionAt may find nothing, and only actions in the menu's own list are handed out.
        return menuItems(menu()).contains(a) ? itemFor(a) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        return menu()->isVisible() ? itemFor(menu()->activeAction()) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        // The order is: an explicit accessible name, then the title without its mnemonic, then the
        // opening button's caption or name.
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (!menu()->title().isEmpty())
            return withoutMnemonic(menu()->title());
        // An untitled menu goes by its button.
        const int entry = m_bar ? m_bar->buttonIndexOfMenu(menu()) : -1;
        if (entry < 0)
            return {};
        const QString caption = m_bar->buttonCaption(entry);
        return caption.isEmpty() ? m_bar->buttonName(entry) : caption;
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }

    QAccessibleInterface* itemFor(QAction* action) const
    {
        if (!action)
            return nullptr;
        // One interface per item for as long as the item lives: Qt drops it with the action.
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(action))
            return face;
        auto* face = new MenuItemAccessible(menu(), action, m_bar);
        QAccessible::registerAccessibleInterface(face);
        return face;
    }

    QPointer<TBCanvas> m_bar;
};

// The toolbar that drops `menu` down from one of its buttons, if any.
TBCanvas* toolbarOf(const QMenu* menu)
{
    // Scans every widget on each call and takes the first bar that owns the menu. The factory
    // calls it only for menus, when their interface is first made.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* bar = qobject_cast<TBCanvas*>(w); bar && bar->buttonIndexOfMenu(menu) >= 0)
            return bar;
    return nullptr;
}

// The bevel buttons: a press is the click the button's owner acts on. A sticky one (a page's tab)
// stays down while its page shows, so it reads as checked, as the toolbar's page buttons do.
class BevelButtonAccessible : public QAccessibleWidget {
public:
    explicit BevelButtonAccessible(BevelButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            // Drawn as written: an ampersand is shown, not taken as a mnemonic.
            return widget()->accessibleName().isEmpty() ? button()->text() : widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Only sticky buttons are checkable; a plain one never reads as checked, whatever
        // isChecked says.
        s.checkable = button()->isSticky();
        s.checked = s.checkable && button()->isChecked();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // Press is offered only while enabled, ahead of the base class's own actions.
        if (widget()->isEnabled())
            names << pressName();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != pressName()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // A disabled button ignores press; the click itself is posted through later.
        if (!widget()->isEnabled())
            return;
        // As a click arrives.
        later(button(), [](BevelButton* b) { b->click(); });
    }

private:
    BevelButton* button() const { return static_cast<BevelButton*>(widget()); }
};

// The caption a label gives its buddy, as Qt's own controls are named.
QString buddyCaption(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return {};
    for (const QObject* o : parent->children())
        if (const auto* label = qobject_cast<const QLabel*>(o); label && label->buddy() == w)
            return label->text();
    return {};
}

class DropdownAccessible : public QAccessibleWidget {
public:
    explicit DropdownAccessible(Vq_Dropdown* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // Without an explicit name, the dropdown is named by a sibling label that has it as
            // buddy, as Qt's own controls are.
            return widget()->accessibleName().isEmpty() ? buddyCaption(widget()) : widget()->accessibleName();
        case QAccessible::Value:
            // The value is the dropdown's current caption.
            return box()->Caption();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A dropdown always opens a menu, so it always reports a popup.
        s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override { return { showMenuAction(), pressName() }; }

    // Both action names open the menu, posted so that the caller does not wait while it is open.
    void doAction(const QString& action) override
    {
        if (action != pressName() && action != showMenuAction())
            return;
        later(box(), [](Vq_Dropdown* b) { b->openMenu(); });
    }

private:
    Vq_Dropdown* box() const { return static_cast<Vq_Dropdown*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Only widgets get an interface here; any other object is left to Qt's own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("widgets::TBCanvas"))
        return new ToolbarAccessible(static_cast<TBCanvas*>(object));
    if (className == QLatin1String("Vq_Dropdown"))
        return new DropdownAccessible(static_cast<Vq_Dropdown*>(object));
    if (className == QLatin1String("widgets::BevelButton"))
        return new BevelButtonAccessible(static_cast<BevelButton*>(object));
    // A menu no toolbar owns returns nothing here, so Qt's standard menu interface serves it.
    if (className == QLatin1String("QMenu"))
        if (TBCanvas* bar = toolbarOf(static_cast<QMenu*>(object)))
            return new ButtonMenuAccessible(static_cast<QMenu*>(object), bar);
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    // The static is set once, so repeated calls install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace widgets
