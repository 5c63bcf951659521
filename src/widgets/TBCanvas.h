#pragma once
// The main window's toolbar: a strip of buttons (icon and/or caption) and separators, one selected
// button, hover and selection colours, a drop-down menu per button, a right-click menu of the seven
// display types, and the events Action, PaintMore, DisplayChanged and HelpTagText.
#include <QColor>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

namespace widgets {

class TBCanvas : public QWidget {
    Q_OBJECT
public:
    // Display types: 0 big icons with label, 1 medium icons with label, 2 small icons with label,
    // 3 big icons, 4 medium icons, 5 small icons, 6 labels only.
    static constexpr int DisplayTypeCount = 7;
    static int heightForDisplayType(int type);

    explicit TBCanvas(QWidget* parent = nullptr);

    // Appends a button at the next position; an empty name makes the caption the name; an alignment
    // outside 0..2 counts as 0.
    void createButton(const QString& caption, const QString& name, const QString& helpTag,
        const QPixmap& icon, const QPixmap& smallIcon, bool enabled, bool visible, QMenu* menu,
        int alignment);
    void createTextSeparator();
    int count() const { return static_cast<int>(m_entries.size()); }

    bool isSeparator(int index) const;
    QString buttonName(int index) const;
    QString buttonCaption(int index) const;
    QString buttonHelpTag(int index) const;
    QPixmap buttonIcon(int index) const;
    QMenu* buttonMenu(int index) const;
    // The button that drops `menu` down, or -1.
    int buttonIndexOfMenu(const QMenu* menu) const;
    bool buttonEnabled(int index) const;
    void setButtonEnabled(int index, bool enabled);
    // The entry's rectangle in toolbar coordinates (empty for an invisible entry).
    QRect entryRect(int index) const;
    int indexAt(const QPoint& pos) const;

    // Selects the entry, redraws, waits while a mouse button is held down, then acts as a click on it.
    void push(int index, bool relative);
    // What a left click on an enabled button does (assistive tools press buttons through this).
    void clickButton(int index);
    bool buttonVisible(int index) const;
    int selectedIndex() const { return m_selected; }

    int displayType() const { return m_displayType; }
    // A value 0..6 that differs from the current one lays the buttons out again and raises
    // displayChanged(minHeight()); anything else changes nothing.
    void setDisplayType(int type);
    int minHeight() const { return heightForDisplayType(m_displayType); }
    // Item n stands for display type n; a separator follows the seven items.
    QMenu* rightClickMenu() const { return m_rightClickMenu; }

    int buttonType() const { return m_buttonType; }
    void setButtonType(int type) { m_buttonType = type; }
    void setInitialValue(int index);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& c);
    void setMouseOverColor(const QColor& c);
    void setSelectedColor(const QColor& c);
    void setSelectedColor2(const QColor& c);
    void setSelectedTextColor(const QColor& c);
    int textSeparatorWidth() const { return m_separatorWidth; }
    void setTextSeparatorWidth(int width);

signals:
    void action(const QString& name);
    void paintMore(int index, QPainter* g, int x, int y, int w, int h);
    void displayChanged(int newHeight);
    void helpTagText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Entry {
        bool separator = false;
        QString caption, name, helpTag;
        QPixmap icon, smallIcon;
        bool enabled = true;
        bool visible = true;
        QPointer<QMenu> menu;
        int alignment = 0;
        QRect rect;
    };

    void relayout();
    int iconSize() const;
    bool showsLabel() const;
    void activate(int index);
    // A choice from a button's menu made other than by the open menu's own click or key (an
    // assistive tool triggers the item): acts as that choice.
    void menuChosen(QMenu* menu, QAction* chosen);
    void setHover(int index);

    QList<Entry> m_entries;
    QMenu* m_rightClickMenu = nullptr;
    int m_displayType = 0;
    int m_buttonType = 1;
    int m_selected = -1;
    int m_hover = -1;
    int m_pressed = -1;
    int m_separatorWidth = 18;
    QPointer<QMenu> m_openMenu;
    QPointer<QAction> m_menuChoice;
    QColor m_background { 0xF4, 0xF4, 0xF4 };
    QColor m_mouseOver { 0xEA, 0xEA, 0xEA };
    QColor m_selectedColor { 0xE0, 0xE0, 0xE0 };
    QColor m_selectedColor2 { 0, 0, 0 };
    QColor m_selectedText { 0, 0, 0 };
};

} // namespace widgets
