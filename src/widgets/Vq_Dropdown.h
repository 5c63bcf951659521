#pragma once
// The program's own drop-down selector: a flat painted box showing the chosen text and a small
// triangle; a click opens a popup menu of text items under it. Unlike Qt's own controls it raises
// Change on every accepted write of Selected, also when the index does not change.
#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QMenu;

class Vq_Dropdown : public QWidget {
    Q_OBJECT
public:
    explicit Vq_Dropdown(QWidget* parent = nullptr);
    ~Vq_Dropdown() override;

    // Look; set before or after opening, read at every paint. Colours are opaque 0xRRGGBB
    // (write QColor(QRgb(0x000000)) or Qt::black for black: a bare 0 is ambiguous to QColor).
    QColor ArrowColor { QRgb(0x0000FF) };
    QColor BackColorHover { QRgb(0xF0F0FF) };
    QColor BackColorNormal { QRgb(0xFFFFFF) };
    QColor BackColorSelected { QRgb(0xE6E6FF) };
    QColor BorderColor { QRgb(0xAEAEAE) };
    QColor FontColor { QRgb(0x000000) };
    bool Bold = false;
    bool ShowChecks = true;
    int TextOffsetX = 5;
    int TextOffsetY = 1;

    // The choices: the menu's actions, index 0 first; each action's data() is the item's Tag.
    // None until the control has opened.
    QMenu* Vq_Menu = nullptr;
    // The item the last popup returned; none when it was dismissed.
    QAction* Vq_MenuResult = nullptr;

    QString Caption() const { return mCaption; }
    void setCaption(const QString& caption); // redraws at once; leaves Selected alone

    int Selected() const { return mSelected; }
    // Ignored when the menu does not exist yet or v is not below the item count (or below -1);
    // otherwise unchecks every item, shows item v (or nothing for -1), checks it when ShowChecks,
    // redraws and raises Change, also when v is the index already chosen.
    void setSelected(int v);

    void Append(const QString& text); // adds an item, no Tag; selects nothing, raises nothing
    void Clear(); // Selected = -1 (Change raised while the items still exist), then an empty menu

    // Convenience reads of the menu (0 / empty / invalid when there is no such item).
    int Count() const;
    QString ItemText(int index) const;
    QVariant ItemTag(int index) const;
    void SetItemTag(int index, const QVariant& tag);

    // The control's open: makes the empty menu, then raises Open for the owner to fill it.
    // The window runs it once after creating its controls.
    void Event_Open();

    // Shows the popup under the control and takes the choice, as a click inside it does.
    void openMenu();

    bool isHighlighted() const { return mHighlight; }
    bool isDown() const { return mDown; }

signals:
    void Change();
    void Open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Shows the popup and waits for the choice (none when dismissed); tests answer it instead.
    virtual QAction* execPopup(const QPoint& globalPos);

private:
    QString mCaption;
    bool mDown = false;
    bool mHighlight = false;
    int mSelected = -1;
};
