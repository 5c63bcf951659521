#pragma once
// A plain container that paints a fill and a bevel-style border (top-left and bottom-right colours).
// A rectangle one pixel high or wide shows as a line in its border colour.
#include <QColor>
#include <QWidget>

namespace widgets {

class Rectangle : public QWidget {
    Q_OBJECT
public:
    explicit Rectangle(QWidget* parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& c);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    QColor topLeftColor() const { return m_topLeft; }
    void setTopLeftColor(const QColor& c);
    QColor bottomRightColor() const { return m_bottomRight; }
    void setBottomRightColor(const QColor& c);
    // Both border colours at once.
    void setBorderColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill { 0xFF, 0xFF, 0xFF };
    QColor m_topLeft { 0xAE, 0xAE, 0xAE };
    QColor m_bottomRight { 0xAE, 0xAE, 0xAE };
    int m_borderWidth = 1;
};

} // namespace widgets
