/*
 * Builds a one-column tree whose nodes are found through keys_, a key-to-item map that Add fills
 * only the first time a key appears. Each item's key and tag live in its own data roles, so the
 * static accessors need only the item. visibleNodes defines the row numbers that ListIndex and
 * setListIndex use: every item whose ancestors are all expanded, in display order. drawBranches
 * paints connecting lines in lineColor_ before the style draws its expander marks.
 */
#include "widgets/TreeView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

namespace {
// Both values are stored in column 0 under two user roles, so they travel with the item wherever
// it moves.
constexpr int kTagRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;
} // namespace

TreeView::TreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeView::NodeExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TreeView::NodeCollapsed);
}

QTreeWidgetItem* TreeView::Add(
    const QString& parentKey, const QString& key, const QString& text, const QPixmap& icon)
{
    // An unknown parent key gives nullptr from the map, so the node goes to the top level.
    QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : keys_.value(parentKey);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    if (!icon.isNull())
        item->setIcon(0, QIcon(icon));
    // A repeated key still adds a node, but the map keeps pointing at the earlier one.
    if (!keys_.contains(key))
        keys_.insert(key, item);
    current_ = item;
    return item;
}

QString TreeView::Tag(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

void TreeView::setTag(QTreeWidgetItem* node, const QString& tag)
{
    if (node)
        node->setData(0, kTagRole, tag);
}

QString TreeView::Key(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

void TreeView::setIcon(QTreeWidgetItem* node, const QPixmap& icon)
{
    if (node)
        node->setIcon(0, icon.isNull() ? QIcon() : QIcon(icon));
}

void TreeView::CollapseAll()
{
    // Each node by itself, so every collapse is raised like a user's.
    QList<QTreeWidgetItem*> stack;
    for (int i = 0; i < topLevelItemCount(); ++i)
        stack.append(topLevelItem(i));
    // Depth-first walk: children are pushed before their parent collapses, so nodes inside folded
    // branches are collapsed too, and each collapse raises itemCollapsed and so NodeCollapsed.
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        for (int i = 0; i < item->childCount(); ++i)
            stack.append(item->child(i));
        if (item->isExpanded())
            item->setExpanded(false);
    }
}

void TreeView::ExpandNode(const QString& key)
{
    if (QTreeWidgetItem* item = keys_.value(key)) {
        // An already expanded item would raise no itemExpanded, so the signal is raised directly
        // and callers are told either way.
        if (item->isExpanded())
            emit NodeExpanded(item);
        else
            item->setExpanded(true);
    }
}

void TreeView::setAutoUpdate(bool on)
{
    autoUpdate_ = on;
    // With updates off, nothing is painted; turning them back on schedules a single repaint.
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

QList<QTreeWidgetItem*> TreeView::visibleNodes() const
{
    QList<QTreeWidgetItem*> rows;
    // The iterator also visits items under collapsed parents, so the ancestor check filters them
    // out; with A expanded holding B, and C collapsed holding D, the rows are A 0, B 1, C 2.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it) {
        bool shown = true;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            shown = shown && p->isExpanded();
        if (shown)
            rows.append(*it);
    }
    return rows;
}

int TreeView::ListIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // A selected item hidden under a collapsed ancestor is not in the list, so indexOf gives -1.
    return selected.isEmpty() ? -1 : int(visibleNodes().indexOf(selected.first()));
}

void TreeView::setListIndex(int row)
{
    const QList<QTreeWidgetItem*> rows = visibleNodes();
    // A negative row or one past the end clears the selection instead.
    if (row >= 0 && row < rows.size()) {
        setCurrentItem(rows.at(row));
        scrollToItem(rows.at(row));
    } else {
        clearSelection();
    }
    // Fit the single column to the width the tree has now.
    header()->resizeSection(0, viewport()->width());
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    // The click is told before the press toggles a folder through its expander mark.
    if (event->button() == Qt::LeftButton) {
        // A press on empty space finds no item and raises nothing.
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            emit NodeClick(item);
    }
    QTreeWidget::mousePressEvent(event);
}

void TreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    // Connecting lines in the line colour, then the expander marks of the style.
    painter->save();
    painter->setPen(lineColor_);
    const int indent = indentation();
    int depth = 0;
    // Counts the ancestors: a top-level node has depth 0.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    const int midY = rect.center().y();
    // The middle of the indentation column just left of the item; with indentation 20 and
    // rect.right() 60, x is 50.
    const int x = rect.right() - indent / 2;
    if (depth > 0 || rootIsDecorated()) {
        painter->drawLine(x, midY, rect.right(), midY);
        const bool last = index.row() == model()->rowCount(index.parent()) - 1;
        // The last child's vertical line stops at its middle, making an L shape; other children's
        // lines run through the full height.
        painter->drawLine(x, rect.top(), x, last ? midY : rect.bottom());
        // The lines of the ancestors that have siblings below them.
        QModelIndex ancestor = index.parent();
        int ax = x - indent;
        // Each step moves one indentation further left, up to one column beyond the rect's left
        // edge.
        while (ancestor.isValid() && ax > rect.left() - indent) {
            if (ancestor.row() < model()->rowCount(ancestor.parent()) - 1)
                painter->drawLine(ax, rect.top(), ax, rect.bottom());
            ancestor = ancestor.parent();
            ax -= indent;
        }
    }
    painter->restore();
    // The base class draws the expander marks on top of the lines.
    QTreeWidget::drawBranches(painter, rect, index);
}

} // namespace widgets
