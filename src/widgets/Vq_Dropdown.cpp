/*
 * Draws a flat selector box over a parentless QMenu that the control owns. Event_Open makes the
 * empty menu and raises Open so the owner can fill it with Append. A mouse release inside the box
 * opens the popup through execPopup. The chosen action is mapped back to an index by its text and
 * passed to setSelected, which updates the caption, the check marks and Change. The hover and
 * pressed flags only choose the background colour in paintEvent.
 */
#include "widgets/Vq_Dropdown.h"

#include "widgets/Accessible.h"

#include <QAccessible>
#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

Vq_Dropdown::Vq_Dropdown(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    widgets::installAccessibleFactory();
}

Vq_Dropdown::~Vq_Dropdown()
{
    // The menu has no parent, so the control deletes it itself.
    delete Vq_Menu;
}

void Vq_Dropdown::Event_Open()
{
    // paintEvent fills the whole rect, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Opening again replaces the earlier menu together with its items.
    delete Vq_Menu;
    Vq_Menu = new QMenu();
    emit Open();
}

void Vq_Dropdown::setCaption(const QString& caption)
{
    mCaption = caption;
    repaint();
    // The value-change event is built only while an assistive client is listening.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, caption);
        QAccessible::updateAccessibility(&changed);
    }
}

void Vq_Dropdown::setSelected(int v)
{
    if (!Vq_Menu)
        return;
    const QList<QAction*> items = Vq_Menu->actions();
    // Accepted range: -1 up to one below the item count.
    if (v >= items.size() || v < -1)
        return;
    for (QAction* a : items)
        a->setChecked(false);
    mSelected = v;
    if (v == -1) {
        setCaption(QString());
    } else {
        setCaption(items.at(v)->text());
        if (ShowChecks)
            items.at(v)->setChecked(true);
    }
    // setCaption has redrawn the control already.
    emit Change();
}

void Vq_Dropdown::Append(const QString& text)
{
    if (!Vq_Menu)
        return;
    QAction* a = Vq_Menu->addAction(text);
    // Items are checkable so setSelected can mark the chosen one.
    a->setCheckable(true);
}

void Vq_Dropdown::Clear()
{
    // Selecting -1 first raises Change while the old items still exist.
    setSelected(-1);
    setCaption(QString());
    delete Vq_Menu;
    Vq_Menu = new QMenu();
    // The last result pointed into the deleted menu, so it is cleared.
    Vq_MenuResult = nullptr;
}

int Vq_Dropdown::Count() const
{
    return Vq_Menu ? int(Vq_Menu->actions().size()) : 0;
}

QString Vq_Dropdown::ItemText(int index) const
{
    return index >= 0 && index < Count() ? Vq_Menu->actions().at(index)->text() : QString();
}

QVariant Vq_Dropdown::ItemTag(int index) const
{
    return index >= 0 && index < Count() ? Vq_Menu->actions().at(index)->data() : QVariant();
}

void Vq_Dropdown::SetItemTag(int index, const QVariant& tag)
{
    if (index >= 0 && index < Count())
        Vq_Menu->actions().at(index)->setData(tag);
}

void Vq_Dropdown::mousePressEvent(QMouseEvent* event)
{
    // A press only redraws the box in its pressed colour; the menu opens on release.
    mDown = true;
    update();
    event->accept();
}

void Vq_Dropdown::mouseReleaseEvent(QMouseEvent* event)
{
    mDown = false;
    event->accept();
    const QPoint p = event->position().toPoint();
    // Strictly inside: a release on the left column or the top row opens nothing.
    if (!(p.x() > 0 && p.x() < width() && p.y() > 0 && p.y() < height()))
        return;
    openMenu();
}

void Vq_Dropdown::openMenu()
{
    if (!Vq_Menu || !isEnabled())
        return;
    // The popup appears at the control's bottom-left corner.
    Vq_MenuResult = execPopup(mapToGlobal(QPoint(0, height())));
    if (!Vq_MenuResult)
        return;
    // The choice is found by its text, so the first of two equal texts wins.
    const QString chosen = Vq_MenuResult->text();
    int i = 0;
    while (Vq_Menu && i <= Vq_Menu->actions().size() - 1) {
        // Comparison ignores case, so "abc" matches "ABC"; if no text matches, i ends equal to the
        // count and setSelected ignores it.
        if (Vq_Menu->actions().at(i)->text().compare(chosen, Qt::CaseInsensitive) == 0)
            break;
        ++i;
    }
    setSelected(i);
}

QAction* Vq_Dropdown::execPopup(const QPoint& globalPos)
{
    return Vq_Menu->exec(globalPos);
}

void Vq_Dropdown::enterEvent(QEnterEvent*)
{
    mHighlight = true;
    repaint();
}

void Vq_Dropdown::leaveEvent(QEvent*)
{
    mHighlight = false;
    repaint();
}

void Vq_Dropdown::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    const bool enabled = isEnabled();
    const QColor disabledText = palette().color(QPalette::Disabled, QPalette::WindowText);
    QPainter g(this);

    QColor back = BackColorNormal;
    if (enabled) {
        if (mHighlight)
            back = BackColorHover;
        // Pressed wins over hover; a disabled control always uses the normal colour.
        if (mDown)
            back = BackColorSelected;
    }
    g.fillRect(0, 0, W, H, back);

    // The triangle scales with the height: for H 22, u is 3, so it spans y 9 to 15, from W-16 to
    // W-6, with its tip at W-11.
    const int u = int(std::lround(H / 8.0));
    const QPointF triangle[3] = { QPointF(W - 16, 3 * u), QPointF(W - 6, 3 * u), QPointF(W - 11, 5 * u) };
    g.setPen(Qt::NoPen);
    g.setBrush(enabled ? ArrowColor : disabledText);
    g.drawPolygon(triangle, 3);

    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(enabled ? BorderColor : QColor(QRgb(0xE8E8E8)), 1));
    g.drawRect(0, 0, W - 1, H - 1);

    if (mCaption.isEmpty())
        return;
    // The height is measured in the plain default font whatever Bold says, so bold and plain captions
    // share one baseline.
    QFont plain = font();
    plain.setBold(false);
    // The text is wrapped within 1000 pixels, so the height measured here is that of the wrapped
    // block.
    const int h = int(
        QFontMetricsF(plain).boundingRect(QRectF(0, 0, 1000, 1e6), Qt::TextWordWrap, mCaption).height());
    QFont f = plain;
    f.setBold(Bold);
    g.setFont(f);
    g.setPen(enabled ? FontColor : disabledText);
    // With H 22, h 16 and TextOffsetY 1, the text's baseline lies at y 15.
    g.drawText(QPointF(TextOffsetX, H - h / 2.0 + TextOffsetY), mCaption);
}
