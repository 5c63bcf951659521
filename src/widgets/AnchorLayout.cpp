/*
 * Stores each control's anchor flags and its distances to the parent's edges as dynamic properties
 * on the control, then repositions anchored children whenever their container changes size.
 * setAnchors records the distances from the current geometry and gives the parent one watching
 * filter. That filter calls applyAnchors on every resize event, and applyAnchors walks the
 * children recursively. placeInWindow converts window coordinates through windowPos, which sums
 * positions up to the widget marked by setContentRoot or the top-level window. It then applies
 * anchors itself rather than waiting for a resize event.
 */
#include "widgets/AnchorLayout.h"

#include <QEvent>
#include <QMargins>
#include <QVariant>

namespace widgets {

namespace {

const char* const kAnchors = "_widgets_anchors";
const char* const kDistances = "_widgets_anchorDistances";
const char* const kRoot = "_widgets_contentRoot";
// Object name the filter is found by, so that each container gets at most one filter.
const char* const kFilterName = "_widgets_anchorFilter";

// Watches one container and re-applies its children's anchors when it is resized.
class AnchorFilter : public QObject {
public:
    explicit AnchorFilter(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QLatin1String(kFilterName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched->isWidgetType())
            applyAnchors(static_cast<QWidget*>(watched));
        // Returning false lets the resize still reach the container and any other filters.
        return false;
    }
};

void ensureFilter(QWidget* parent)
{
    // Only direct children are searched, so a filter belonging to a nested container does not
    // count for this one.
    if (parent->findChild<AnchorFilter*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
        return;
    parent->installEventFilter(new AnchorFilter(parent));
}

} // namespace

void setAnchors(QWidget* w, int anchors)
{
    if (!w)
        return;
    w->setProperty(kAnchors, anchors);
    QWidget* parent = w->parentWidget();
    if (!parent)
        return;
    const QRect g = w->geometry();
    // Example: a child at x=10, 100 wide, in a 300-wide parent records a right distance of
    // 300-(10+100)=190.
    const QMargins d(g.left(), g.top(), parent->width() - (g.left() + g.width()),
        parent->height() - (g.top() + g.height()));
    w->setProperty(kDistances, QVariant::fromValue(d));
    ensureFilter(parent);
}

int anchors(const QWidget* w)
{
    const QVariant v = w ? w->property(kAnchors) : QVariant();
    return v.isValid() ? v.toInt() : (AnchorLeft | AnchorTop);
}

void applyAnchors(QWidget* parent)
{
    if (!parent)
        return;
    const int pw = parent->width();
    const int ph = parent->height();
    for (QObject* o : parent->children()) {
        if (!o->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(o);
        // Windows are skipped: their geometry is not relative to this parent.
        if (w->isWindow())
            continue;
        const QVariant a = w->property(kAnchors);
        const QVariant dv = w->property(kDistances);
        if (a.isValid() && dv.isValid()) {
            const int an = a.toInt();
            const QMargins d = dv.value<QMargins>();
            QRect g = w->geometry();
            int x = g.x(), y = g.y(), width = g.width(), height = g.height();
            if ((an & AnchorLeft) && (an & AnchorRight)) {
                x = d.left();
                // Continuing the example, with the parent grown to 400, width = 400-10-190 = 200;
                // qMax keeps it at 0 when the parent is narrower than both distances.
                width = qMax(0, pw - d.left() - d.right());
            } else if (an & AnchorRight) {
                // Right only: the width is kept and x = 400-190-100 = 110.
                x = pw - d.right() - width;
            }
            if ((an & AnchorTop) && (an & AnchorBottom)) {
                y = d.top();
                height = qMax(0, ph - d.top() - d.bottom());
            } else if (an & AnchorBottom) {
                y = ph - d.bottom() - height;
            }
            const QRect ng(x, y, width, height);
            // Skipping an unchanged geometry avoids needless resize events.
            if (ng != g)
                w->setGeometry(ng);
        }
        // Recurses into every child widget, anchored or not, so that grandchildren follow a child
        // whose size just changed.
        applyAnchors(w);
    }
}

void setContentRoot(QWidget* root)
{
    if (root)
        root->setProperty(kRoot, true);
}

QPoint windowPos(const QWidget* w)
{
    QPoint p(0, 0);
    // Stops before adding the content root's own position, so the root's top-left is (0,0); with
    // no root marked it stops at the window.
    for (const QWidget* c = w; c && !c->property(kRoot).toBool() && !c->isWindow(); c = c->parentWidget())
        p += c->pos();
    return p;
}

void placeInWindow(QWidget* w, int left, int top, int width, int height)
{
    if (!w)
        return;
    const QPoint origin = w->parentWidget() ? windowPos(w->parentWidget()) : QPoint(0, 0);
    // Subtracting the parent's window position turns window coordinates into the parent's
    // coordinates.
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    applyAnchors(w);
}

} // namespace widgets
