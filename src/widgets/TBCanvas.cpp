/*
 * Keeps an ordered list of entries, either buttons or separators. relayout gives each visible
 * entry a rectangle, placed left to right from x 4, at the height of the current display type.
 * Painting and hit-testing both work from those rectangles. Mouse events and clickButton end in
 * activate, which either emits action(name) or runs the button's menu modally and emits
 * "name.tag". The selected, hovered and pressed entries are kept as indexes, with -1 meaning none.
 * The right-click menu switches the display type, which lays the buttons out again and reports the
 * new height.
 */
#include "widgets/TBCanvas.h"

#include "widgets/Accessible.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

namespace {

// One row per display type: the menu caption, the tag stored in the menu item's data, the toolbar
// height, the icon side in pixels (0 means no icon), and whether captions are drawn.
struct TypeInfo {
    const char* caption;
    const char* tag;
    int height;
    int icon;
    bool label;
};

// Heights chosen so the Help arrow rows (23, 21, 13) sit beside the icon or the caption.
constexpr TypeInfo kTypes[TBCanvas::DisplayTypeCount] = {
    { "Big Icons With Label", "BigIconsLabel", 55, 32, true },
    { "Medium Icons With Label", "MediumIconsLabel", 47, 24, true },
    { "Small Icons with Label", "SmallIconsLabel", 26, 16, true },
    { "Big Icons", "BigIcons", 42, 32, false },
    { "Medium Icons", "MediumIcons", 34, 24, false },
    { "Small Icons", "SmallIcons", 26, 16, false },
    { "Labels Only", "Labels", 26, 0, true },
};

// Padding added on each side of a button's content width in relayout.
constexpr int kButtonPad = 8;

} // namespace

int TBCanvas::heightForDisplayType(int type)
{
    // An out-of-range type falls back to type 0's height, 55.
    return type >= 0 && type < DisplayTypeCount ? kTypes[type].height : kTypes[0].height;
}

TBCanvas::TBCanvas(QWidget* parent)
    : QWidget(parent)
{
    // Tracking delivers moves with no button held, which drive the hover highlight and the
    // help-tag text.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills the whole rectangle with the background before anything else, so nothing
    // behind the widget needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleFactory();

    m_rightClickMenu = new QMenu(this);
    auto* group = new QActionGroup(m_rightClickMenu);
    for (int i = 0; i < DisplayTypeCount; ++i) {
        QAction* a = m_rightClickMenu->addAction(QString::fromLatin1(kTypes[i].caption));
        a->setData(QString::fromLatin1(kTypes[i].tag));
        a->setCheckable(true);
        // Type 0 starts checked to match the initial m_displayType.
        a->setChecked(i == 0);
        group->addAction(a);
        // Item i selects display type i; the captured index is the table row.
        connect(a, &QAction::triggered, this, [this, i] { setDisplayType(i); });
    }
    // Exclusion is off; setDisplayType itself checks exactly one of the seven items.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    m_rightClickMenu->addSeparator();
}

void TBCanvas::createButton(const QString& caption, const QString& name, const QString& helpTag,
    const QPixmap& icon, const QPixmap& smallIcon, bool enabled, bool visible, QMenu* menu, int alignment)
{
    Entry e;
    e.caption = caption;
    // The name is the prefix of every action string, so a button without one reports its caption.
    e.name = name.isEmpty() ? caption : name;
    e.helpTag = helpTag;
    e.icon = icon;
    e.smallIcon = smallIcon;
    e.enabled = enabled;
    e.visible = visible;
    e.menu = menu;
    e.alignment = (alignment >= 0 && alignment <= 2) ? alignment : 0;
    // The check runs before the append, so only earlier buttons count. A menu shared by several
    // buttons is connected once, and menuChosen then acts for the first button that uses it.
    const bool menuKnown = menu && buttonIndexOfMenu(menu) >= 0;
    m_entries.append(e);
    if (menu && !menuKnown)
        connect(menu, &QMenu::triggered, this,
            [this, m = QPointer<QMenu>(menu)](QAction* a) { menuChosen(m, a); });
    // Each addition lays out every entry again, so the rectangles stay contiguous.
    relayout();
}

void TBCanvas::createTextSeparator()
{
    Entry e;
    e.separator = true;
    m_entries.append(e);
    relayout();
}

bool TBCanvas::isSeparator(int index) const
{
    // Out-of-range indexes answer false here, as the other getters answer an empty string, pixmap
    // or rectangle, or null.
    return index >= 0 && index < count() && m_entries.at(index).separator;
}

QString TBCanvas::buttonName(int index) const
{
    return index >= 0 && index < count() ? m_entries.at(index).name : QString();
}

QString TBCanvas::buttonCaption(int index) const
{
    return index >= 0 && index < count() ? m_entries.at(index).caption : QString();
}

QString TBCanvas::buttonHelpTag(int index) const
{
    return index >= 0 && index < count() ? m_entries.at(index).helpTag : QString();
}

QPixmap TBCanvas::buttonIcon(int index) const
{
    return index >= 0 && index < count() ? m_entries.at(index).icon : QPixmap();
}

QMenu* TBCanvas::buttonMenu(int index) const
{
    return index >= 0 && index < count() ? m_entries.at(index).menu.data() : nullptr;
}

bool TBCanvas::buttonEnabled(int index) const
{
    return index >= 0 && index < count() && m_entries.at(index).enabled;
}

void TBCanvas::setButtonEnabled(int index, bool enabled)
{
    if (index < 0 || index >= count())
        return;
    // Only repaints: the width does not depend on the enabled state, so the layout stands.
    m_entries[index].enabled = enabled;
    update();
}

QRect TBCanvas::entryRect(int index) const
{
    return index >= 0 && index < count() ? m_entries.at(index).rect : QRect();
}

int TBCanvas::indexAt(const QPoint& pos) const
{
    // The first visible entry containing pos wins. Invisible entries have empty rectangles, and
    // points in gaps, such as x below 4, give -1.
    for (int i = 0; i < count(); ++i)
        if (m_entries.at(i).visible && m_entries.at(i).rect.contains(pos))
            return i;
    return -1;
}

int TBCanvas::iconSize() const
{
    // m_displayType stays within 0..6 because setDisplayType rejects anything else.
    return kTypes[m_displayType].icon;
}

bool TBCanvas::showsLabel() const
{
    return kTypes[m_displayType].label;
}

void TBCanvas::relayout()
{
    const int h = minHeight();
    const int icon = iconSize();
    const bool label = showsLabel();
    const QFontMetrics fm = fontMetrics();
    int x = 4;
    // Widths: type 0 with a 50-pixel caption gives max(32, 50) + 16 = 66; type 2 gives 16 + 4 + 50
    // + 16 = 86; type 5 gives 16 + 16 = 32, raised to the minimum of 36. A separator takes
    // m_separatorWidth.
    for (Entry& e : m_entries) {
        if (!e.visible) {
            // A hidden entry takes no space and, with an empty rectangle, is never hit or painted.
            e.rect = QRect();
            continue;
        }
        int w = m_separatorWidth;
        if (!e.separator) {
            const int text = label ? fm.horizontalAdvance(e.caption) : 0;
            if (m_displayType == 2) // small icon beside the caption
                w = icon + 4 + text + 2 * kButtonPad;
            else
                w = qMax(icon, text) + 2 * kButtonPad;
            w = qMax(w, 36);
        }
        e.rect = QRect(x, 0, w, h);
        x += w;
    }
    update();
}

void TBCanvas::setDisplayType(int type)
{
    // Setting the current type again neither lays out nor emits.
    if (type < 0 || type >= DisplayTypeCount || type == m_displayType)
        return;
    m_displayType = type;
    const QList<QAction*> items = m_rightClickMenu->actions();
    for (int i = 0; i < DisplayTypeCount && i < items.size(); ++i)
        items.at(i)->setChecked(i == type);
    relayout();
    // Carries the new height so the owner can resize the toolbar.
    emit displayChanged(minHeight());
}

void TBCanvas::setInitialValue(int index)
{
    // An invalid index clears the selection.
    m_selected = (index >= 0 && index < count()) ? index : -1;
    update();
}

void TBCanvas::setBackgroundColor(const QColor& c)
{
    m_background = c;
    update();
}

void TBCanvas::setMouseOverColor(const QColor& c)
{
    m_mouseOver = c;
    update();
}

void TBCanvas::setSelectedColor(const QColor& c)
{
    m_selectedColor = c;
    update();
}

void TBCanvas::setSelectedColor2(const QColor& c)
{
    m_selectedColor2 = c;
    update();
}

void TBCanvas::setSelectedTextColor(const QColor& c)
{
    m_selectedText = c;
    update();
}

void TBCanvas::setTextSeparatorWidth(int width)
{
    m_separatorWidth = qMax(0, width);
    relayout();
}

void TBCanvas::push(int index, bool relative)
{
    if (relative)
        index = m_selected + index;
    if (index < 0 || index >= count() || m_entries.at(index).separator)
        return;
    m_selected = index;
    // repaint, not update, so the selection is drawn before the wait below.
    repaint();
    // Keeps handling events in 10 ms waits until every mouse button is up, so the action starts
    // only after the release.
    while (QGuiApplication::mouseButtons() != Qt::NoButton)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    activate(index);
}

void TBCanvas::activate(int index)
{
    if (index < 0 || index >= count())
        return;
    // A copy, because activate emits signals and runs a modal menu during which handlers may
    // change m_entries.
    const Entry e = m_entries.at(index);
    if (e.separator)
        return;
    if (!e.menu) {
        emit action(e.name);
        return;
    }
    // Marks which menu is open, so that menuChosen can tell a choice made in it from one made
    // elsewhere.
    m_openMenu = e.menu;
    m_menuChoice = nullptr;
    // exec returns the item chosen by the menu's own click or key, or null. A choice recorded by
    // menuChosen fills in the null case.
    QAction* chosen = e.menu->exec(mapToGlobal(e.rect.bottomLeft()));
    m_openMenu = nullptr;
    if (!chosen)
        chosen = m_menuChoice;
    m_menuChoice = nullptr;
    if (!chosen)
        return;
    const QString tag = chosen->data().toString();
    // Name "File" with item data "Save" gives "File.Save"; an item without data uses its text
    // instead.
    emit action(e.name + QLatin1Char('.') + (tag.isEmpty() ? chosen->text() : tag));
}

int TBCanvas::buttonIndexOfMenu(const QMenu* menu) const
{
    for (int i = 0; i < count(); ++i)
        if (!m_entries.at(i).separator && menu && m_entries.at(i).menu == menu)
            return i;
    return -1;
}

void TBCanvas::menuChosen(QMenu* menu, QAction* chosen)
{
    if (!menu || !chosen)
        return;
    if (menu == m_openMenu) {
        // The open menu's exec returns only what its own click or key chose: close it and let
        // activate() act on this choice.
        m_menuChoice = chosen;
        menu->close();
        return;
    }
    // Chosen with the menu closed: only as far as a click could have opened it.
    const int index = buttonIndexOfMenu(menu);
    // Ignores buttons a click could not reach: missing, disabled, hidden, or on a disabled
    // toolbar.
    if (index < 0 || !m_entries.at(index).enabled || !m_entries.at(index).visible || !isEnabled())
        return;
    const QString tag = chosen->data().toString();
    emit action(m_entries.at(index).name + QLatin1Char('.') + (tag.isEmpty() ? chosen->text() : tag));
}

void TBCanvas::setHover(int index)
{
    // Repaints only when the hovered entry changes, not on every move.
    if (index == m_hover)
        return;
    m_hover = index;
    update();
}

void TBCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const int i = indexAt(event->position().toPoint());
    const bool button = i >= 0 && !m_entries.at(i).separator;
    // Separators and disabled buttons get no highlight, but a disabled button still reports its
    // help tag below.
    setHover(button && m_entries.at(i).enabled ? i : -1);
    if (isEnabled())
        emit helpTagText(button ? m_entries.at(i).helpTag : QString());
}

void TBCanvas::leaveEvent(QEvent* event)
{
    setHover(-1);
    QWidget::leaveEvent(event);
}

bool TBCanvas::buttonVisible(int index) const
{
    return index >= 0 && index < count() && m_entries.at(index).visible;
}

void TBCanvas::clickButton(int index)
{
    if (index < 0 || index >= count() || m_entries.at(index).separator || !m_entries.at(index).enabled
        || !m_entries.at(index).visible || !isEnabled())
        return;
    // Button type 1 makes the clicked button the selected one; any other type leaves the selection
    // as it is.
    if (m_buttonType == 1)
        m_selected = index;
    repaint();
    activate(index);
}

void TBCanvas::mousePressEvent(QMouseEvent* event)
{
    // Cleared first, so a right press or a press off a button cancels any pending left press.
    m_pressed = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const int i = indexAt(event->position().toPoint());
    if (i < 0 || m_entries.at(i).separator || !m_entries.at(i).enabled)
        return;
    if (m_buttonType == 1)
        m_selected = i;
    repaint();
    if (m_entries.at(i).menu) {
        activate(i); // a menu opens on the press
        // Without m_pressed set, the following release does nothing.
        return;
    }
    // A plain button acts only on the release, in mouseReleaseEvent.
    m_pressed = i;
}

void TBCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    // The release must land on the button that was pressed; dragging off it before letting go
    // cancels the action.
    if (pressed >= 0 && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == pressed)
        activate(pressed);
}

void TBCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // Runs modally; the items' triggered connections call setDisplayType.
    m_rightClickMenu->exec(event->globalPos());
}

void TBCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Background first, then each visible entry in list order, so later entries draw over earlier
    // ones' edges.
    p.fillRect(rect(), m_background);
    const int icon = iconSize();
    const bool label = showsLabel();
    const QFontMetrics fm = fontMetrics();
    for (int i = 0; i < count(); ++i) {
        const Entry& e = m_entries.at(i);
        if (!e.visible)
            continue;
        const QRect r = e.rect;
        if (e.separator) {
            p.setPen(QColor(0xC8, 0xC8, 0xC8));
            const int x = r.center().x();
            // A separator is a light vertical line through its centre, 6 pixels short of each end.
            p.drawLine(x, r.top() + 6, x, r.bottom() - 6);
        } else {
            if (i == m_selected) {
                // The selection outranks hover. Hover shows only on enabled buttons.
                p.fillRect(r.adjusted(1, 1, -1, -1), m_selectedColor);
                p.setPen(m_selectedColor.darker(115));
                p.drawRect(r.adjusted(1, 1, -2, -2));
            } else if (i == m_hover && e.enabled) {
                p.fillRect(r.adjusted(1, 1, -1, -1), m_mouseOver);
            }
            QPixmap pm = e.icon;
            if (icon > 0 && !pm.isNull()) {
                // Scaled to the type's icon side, keeping its aspect ratio; a disabled button gets
                // the style's disabled rendering of the icon.
                pm = pm.scaled(icon, icon, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                if (!e.enabled)
                    pm = QIcon(pm).pixmap(pm.size(), QIcon::Disabled);
            }
            QColor textColor = i == m_selected ? m_selectedText : palette().color(QPalette::WindowText);
            if (!e.enabled)
                textColor = palette().color(QPalette::Disabled, QPalette::WindowText);
            p.setPen(textColor);
            if (m_displayType == 2) {
                const int textW = fm.horizontalAdvance(e.caption);
                // Centres icon, gap and caption as one group: a width of 86 with icon 16 and
                // caption 50 gives x0 = left + (86 - 70) / 2 = left + 8.
                const int x0 = r.left() + (r.width() - (icon + 4 + textW)) / 2;
                if (!pm.isNull())
                    p.drawPixmap(x0, (r.height() - icon) / 2, pm);
                p.drawText(QRect(x0 + icon + 4, 0, textW + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                    e.caption);
            } else if (icon > 0) {
                // With captions, the icon starts 4 pixels down and the caption sits 2 pixels under
                // it. Type 0 puts the icon at y 4 and the caption at y 38 in a 55-pixel row.
                // Without captions the icon is centred vertically.
                const int top = label ? 4 : (r.height() - icon) / 2;
                if (!pm.isNull())
                    p.drawPixmap(r.left() + (r.width() - icon) / 2, top, pm);
                if (label)
                    p.drawText(
                        QRect(r.left(), top + icon + 2, r.width(), fm.height()), Qt::AlignHCenter, e.caption);
            } else {
                p.drawText(r, Qt::AlignCenter, e.caption);
            }
        }
        // Raised after each visible entry, separators included, with the same painter, so a
        // handler can draw over that entry's rectangle.
        emit paintMore(i, &p, r.x(), r.y(), r.width(), r.height());
    }
}

} // namespace widgets
