/*
 * Paints a fill over the whole widget, then a border of m_borderWidth pixels with one colour on
 * the bottom and right edges and another on the top and left. Each setter stores its value and
 * schedules a repaint.
 */
#include "widgets/Rectangle.h"

#include <QPainter>

namespace widgets {

Rectangle::Rectangle(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Rectangle::setFillColor(const QColor& c)
{
    m_fill = c;
    update();
}

void Rectangle::setBorderWidth(int width)
{
    m_borderWidth = qMax(0, width);
    update();
}

void Rectangle::setTopLeftColor(const QColor& c)
{
    m_topLeft = c;
    update();
}

void Rectangle::setBottomRightColor(const QColor& c)
{
    m_bottomRight = c;
    update();
}

void Rectangle::setBorderColor(const QColor& c)
{
    m_topLeft = c;
    m_bottomRight = c;
    update();
}

void Rectangle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), m_fill);
    // The border is clipped to the smaller side: w 100, h 1 and width 3 give b 1, so the top edge
    // covers the whole strip.
    const int b = qMin(m_borderWidth, qMax(1, qMin(w, h)));
    if (m_borderWidth <= 0 || w <= 0 || h <= 0)
        return;
    // Bottom-right first so the top-left colour wins at the shared corners, as a bevel looks.
    p.fillRect(QRect(0, h - b, w, b), m_bottomRight);
    p.fillRect(QRect(w - b, 0, b, h), m_bottomRight);
    p.fillRect(QRect(0, 0, w, b), m_topLeft);
    p.fillRect(QRect(0, 0, b, h), m_topLeft);
}

} // namespace widgets
