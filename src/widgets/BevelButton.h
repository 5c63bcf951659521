#pragma once
// The bevel button: an icon or tab button with an optional background colour. A plain button pops up
// after a click; a sticky one stays down once clicked (tabs), and code releases it with setValue(false).
// clicked() is the button's Action.
#include <QAbstractButton>
#include <QColor>

namespace widgets {

class BevelButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BevelButton(QWidget* parent = nullptr);

    bool isSticky() const { return m_sticky; }
    void setSticky(bool sticky);
    // Down state of a sticky button.
    bool value() const { return isChecked(); }
    void setValue(bool down) { setChecked(down); }

    bool hasBackgroundColor() const { return m_hasBackground; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& c);
    void clearBackgroundColor();
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& c);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_sticky = false;
    bool m_hasBackground = false;
    bool m_hover = false;
    QColor m_background { 0xFF, 0xFF, 0xFF };
    QColor m_textColor { 0, 0, 0 };
};

} // namespace widgets
