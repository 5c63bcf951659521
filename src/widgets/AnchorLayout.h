#pragma once
// Anchoring of a control to the edges of its container, as the window's layout tables give it.
// Geometry is always known, even while a window is hidden: Qt defers resize events of hidden
// widgets, so every resize made by our own code goes through applyAnchors() explicitly.
#include <QWidget>

namespace widgets {

enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
constexpr int AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

// Records the control's current distances to its parent's edges and keeps the anchored ones when the
// parent changes size: left+right stretches the width, right alone moves with the right edge, top+bottom
// stretches the height, bottom alone moves with the bottom edge. Call it after the geometry is set;
// calling it again records the distances anew (used to switch an edge off and on again).
void setAnchors(QWidget* w, int anchors);
int anchors(const QWidget* w); // AnchorLeft | AnchorTop when never set

// Re-applies the anchors of the children of `parent` for its current size, recursively.
void applyAnchors(QWidget* parent);

// Marks the widget whose top-left corner is the origin of window coordinates (the window's content area).
void setContentRoot(QWidget* root);

// Sets the control's geometry from window coordinates (left and top as the layout tables give them,
// relative to the content root), converting them to its parent's coordinates, and brings the anchored
// children of the control up to date with its new size.
void placeInWindow(QWidget* w, int left, int top, int width, int height);

// Position of a control in window coordinates (relative to the content root).
QPoint windowPos(const QWidget* w);

} // namespace widgets
