#pragma once
// A one-column tree whose nodes are added and found by key. Rows are the visible nodes counted from
// 0 in display order. NodeClick comes from a click on a row (before any expanding that the click
// causes); NodeExpanded and NodeCollapsed come from the user and from ExpandNode alike.
#include <QHash>
#include <QPixmap>
#include <QTreeWidget>

namespace widgets {

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    // Adds a node under the node with the parent key (the empty key, or a key that names no node:
    // the top level). The first node added with a key is the one that key names.
    QTreeWidgetItem* Add(
        const QString& parentKey, const QString& key, const QString& text, const QPixmap& icon = QPixmap());
    // The node added last.
    QTreeWidgetItem* CurrentNode() const { return current_; }
    QTreeWidgetItem* node(const QString& key) const { return keys_.value(key); }

    static QString Tag(const QTreeWidgetItem* node);
    static void setTag(QTreeWidgetItem* node, const QString& tag);
    static QString Key(const QTreeWidgetItem* node);
    static void setIcon(QTreeWidgetItem* node, const QPixmap& icon);

    void CollapseAll();
    // Expands the node with that key; nothing for a key that names no node.
    void ExpandNode(const QString& key);
    // False: additions are not drawn; true: the tree is laid out and drawn once.
    void setAutoUpdate(bool on);
    bool autoUpdate() const { return autoUpdate_; }

    // The selected row, -1 for none. Setting it raises no NodeClick; a row past the end selects none.
    int ListIndex() const;
    void setListIndex(int row);
    // The visible nodes in display order.
    QList<QTreeWidgetItem*> visibleNodes() const;

    void setNodeIndent(int pixels) { setIndentation(pixels); }
    void setIconSize16(int pixels) { setIconSize(QSize(pixels, pixels)); }
    void setLineColor(const QColor& colour) { lineColor_ = colour; }
    QColor lineColor() const { return lineColor_; }
    void setExpandStyle(int style) { expandStyle_ = style; }
    int expandStyle() const { return expandStyle_; }
    void setFullSelect(bool on) { fullSelect_ = on; }
    bool fullSelect() const { return fullSelect_; }

signals:
    void NodeClick(QTreeWidgetItem* node);
    void NodeExpanded(QTreeWidgetItem* node);
    void NodeCollapsed(QTreeWidgetItem* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    QHash<QString, QTreeWidgetItem*> keys_;
    QTreeWidgetItem* current_ = nullptr;
    bool autoUpdate_ = true;
    QColor lineColor_ = QColor(0xC0, 0xC0, 0xC0);
    int expandStyle_ = 0;
    bool fullSelect_ = true;
};

} // namespace widgets
