/*
 * A self-painted button that draws its background, bevel, icon and text from a few stored fields.
 * Each setter repaints through update(). Sticky mode makes the button checkable and overrides the
 * next check state, so a click can press it but never release it. The constructor takes the button
 * out of focus handling and registers the accessibility interfaces.
 */
#include "widgets/BevelButton.h"

#include "widgets/Accessible.h"

#include <QPainter>
#include <QStyleOption>

namespace widgets {

BevelButton::BevelButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    installAccessibleFactory();
}

void BevelButton::setSticky(bool sticky)
{
    m_sticky = sticky;
    // Being checkable lets isChecked() hold the down state; QAbstractButton calls nextCheckState()
    // only on checkable buttons.
    setCheckable(sticky);
}

void BevelButton::setBackgroundColor(const QColor& c)
{
    m_background = c;
    m_hasBackground = true;
    update();
}

void BevelButton::clearBackgroundColor()
{
    // The stored colour is kept, so backgroundColor() still returns it after clearing.
    m_hasBackground = false;
    update();
}

void BevelButton::setTextColor(const QColor& c)
{
    m_textColor = c;
    update();
}

QSize BevelButton::sizeHint() const
{
    // An empty caption is measured as "M", so a blank button still gets one character's room.
    const QSize ts = fontMetrics().size(Qt::TextSingleLine, text().isEmpty() ? QStringLiteral("M") : text());
    // Example: text 40x14 gives 56x22, because 14+6=20 is raised to the 22 minimum.
    return QSize(qMax(28, ts.width() + 16), qMax(22, ts.height() + 6));
}

void BevelButton::nextCheckState()
{
    // A sticky button stays down when clicked again; only code releases it.
    if (m_sticky)
        setChecked(true);
}

void BevelButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BevelButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BevelButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    // A checked sticky button looks exactly like one held down by the mouse.
    const bool down = isDown() || isChecked();
    QColor base = m_hasBackground ? m_background : palette().color(QPalette::Button);
    if (down)
        base = base.darker(118);
    else if (m_hover && isEnabled())
        base = base.lighter(104);
    p.fillRect(r, base);

    // Small bevel: light top-left and dark bottom-right, swapped while down.
    const QColor light = down ? QColor(0x8A, 0x8A, 0x8A) : QColor(0xFF, 0xFF, 0xFF);
    const QColor dark = down ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x8A, 0x8A, 0x8A);
    p.setPen(QColor(0xAE, 0xAE, 0xAE));
    // Outer grey frame on the last pixel row and column; adjusting by -1 keeps drawRect inside the
    // widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(light);
    p.drawLine(1, 1, r.width() - 2, 1);
    p.drawLine(1, 1, 1, r.height() - 2);
    p.setPen(dark);
    p.drawLine(1, r.height() - 2, r.width() - 2, r.height() - 2);
    p.drawLine(r.width() - 2, 1, r.width() - 2, r.height() - 2);

    // While down, icon and text move one pixel right and down, matching the swapped bevel.
    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    if (!icon().isNull()) {
        const QSize is = iconSize().boundedTo(r.size());
        const QPixmap pm = icon().pixmap(is, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // Device-independent size keeps high-DPI pixmaps centred at their logical size.
        const QSize ps = pm.deviceIndependentSize().toSize();
        int x = (r.width() - ps.width()) / 2;
        // With a caption the icon is pinned 4 pixels from the left, while the text stays centred
        // over the whole button.
        if (!text().isEmpty())
            x = 4;
        p.drawPixmap(QPoint(x, (r.height() - ps.height()) / 2) + shift, pm);
    }
    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? m_textColor : palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(r.translated(shift), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

} // namespace widgets
