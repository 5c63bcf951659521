#include "widgets/Accessible.h"

#include "widgets/TBCanvas.h"
#include "widgets/Vq_Dropdown.h"

#include <QAccessibleWidget>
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

// One toolbar button; it has no object of its own, so its toolbar's interface owns it.
class ToolbarButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ToolbarButtonAccessible(TBCanvas* bar, int entry)
        : m_bar(bar)
        , m_entry(entry)
    {
    }

    bool isValid() const override { return m_bar && m_entry < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_bar)
            return {};
        switch (t) {
        case QAccessible::Name: {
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
        if (m_bar && m_bar->buttonMenu(m_entry))
            return { showMenuAction(), pressName() };
        return { pressName() };
    }

    void doAction(const QString& action) override
    {
        if (!m_bar || (action != pressName() && action != showMenuAction()))
            return;
        // Later, on the event loop: a menu the press opens waits for its choice, and the tool that
        // pressed must not wait with it.
        QMetaObject::invokeMethod(
            m_bar, [bar = m_bar, entry = m_entry] { bar->clickButton(entry); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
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
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(buttons().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<int> entries = buttons();
        if (index < 0 || index >= entries.size())
            return nullptr;
        const int entry = entries.at(index);
        if (const auto it = m_children.constFind(entry); it != m_children.cend())
            return QAccessible::accessibleInterface(*it);
        auto* face = new ToolbarButtonAccessible(bar(), entry);
        m_children.insert(entry, QAccessible::registerAccessibleInterface(face));
        return face;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return int(buttons().indexOf(it.key()));
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int entry = bar()->indexAt(bar()->mapFromGlobal(QPoint(x, y)));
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

    mutable QHash<int, QAccessible::Id> m_children;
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
            return widget()->accessibleName().isEmpty() ? buddyCaption(widget()) : widget()->accessibleName();
        case QAccessible::Value:
            return box()->Caption();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override { return { showMenuAction(), pressName() }; }

    void doAction(const QString& action) override
    {
        if (action != pressName() && action != showMenuAction())
            return;
        QMetaObject::invokeMethod(
            box(),
            [b = QPointer<Vq_Dropdown>(box())] {
                if (b)
                    b->openMenu();
            },
            Qt::QueuedConnection);
    }

private:
    Vq_Dropdown* box() const { return static_cast<Vq_Dropdown*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("widgets::TBCanvas"))
        return new ToolbarAccessible(static_cast<TBCanvas*>(object));
    if (className == QLatin1String("Vq_Dropdown"))
        return new DropdownAccessible(static_cast<Vq_Dropdown*>(object));
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace widgets
