#pragma once
// A text label that acts as a hyperlink: link colour, underlined, highlighted while the mouse is over
// it or pressing it; a click released inside opens URL with the system's default handler (an
// empty URL opens nothing).
#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    QColor HighlightColor { QRgb(0xFF0000) };
    QColor LinkColor { QRgb(0x0000FF) };
    bool UnderlineLink = true; // applied when the label opens
    QString URL;

    // The label's open: underline from UnderlineLink, text in LinkColor, then Open is raised.
    void Event_Open();

    QColor textColor() const { return mTextColor; }

    // Seam: how an address is handed to the system (QDesktopServices by default).
    using UrlOpener = std::function<void(const QString& url)>;
    static void setUrlOpener(UrlOpener opener);

signals:
    void MouseDown(int x, int y);
    void MouseEnter();
    void MouseExit();
    void MouseUp(int x, int y);
    void Open();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setTextColor(const QColor& colour);
    QColor mTextColor;
};
