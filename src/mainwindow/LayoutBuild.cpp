/*
 * Provides factory helpers that build the page controls of the main window. Each helper creates
 * one widget and writes it into the caller's member pointer through the reference parameter. It
 * gives the widget the layout font, then names, parents, positions and anchors it with place. For
 * captioned kinds it shrinks the font with fitCaption. fitCaption always runs after place, because
 * it measures the caption against the widget's width and height, which place sets. The list
 * helpers share listSettings for a flat, non-editable, non-sorting look. setColumnWidths then
 * sizes the columns by index.
 */
#include "mainwindow/LayoutBuild.h"

#include "widgets/BevelButton.h"
#include "widgets/ChartView.h"
#include "widgets/Rectangle.h"
#include "widgets/TextRows.h"
#include "widgets/Vq_Dropdown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

namespace layout {

namespace {
// The layout was drawn for a 13-point system face; a Helvetica-like face at 12 pixels
// takes the same room. Where none is installed the platform's own face is used, and a caption
// that would not fit its control is set smaller (fitCaption).
constexpr int kPixelSize = 12;
// The lower bound of fitCaption's loop: a caption that still does not fit at 8 pixels stays at 8.
constexpr int kSmallestPixelSize = 8;

// Keeps the platform's family as the last fallback. Qt matches the families in list order, so the
// first installed face wins. The size is always 12 pixels, whatever point size the application
// font had.
QFont baseFont()
{
    QFont f = QApplication::font();
    const QString platform = f.family();
    f.setFamilies({ QStringLiteral("Helvetica"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Nimbus Sans"), platform });
    f.setPixelSize(kPixelSize);
    return f;
}

// Width the caption needs inside the control, or -1 for controls without one.
int neededWidth(QWidget* w, const QFont& font)
{
    // Returns -1 for controls without a caption or of other kinds, 0 for a wrapping label that
    // fits, and otherwise a width in pixels.
    const QFontMetrics fm(font);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty())
            return -1;
        // The text is laid out at the label's width minus 2 inside a very tall box. If its height
        // fits, the result is 0, which is always within the width. If not, width + 1 is always too
        // wide, which forces fitCaption to shrink the font.
        if (label->wordWrap()) {
            // A wrapping label fits when its lines fit its height.
            const QRect r
                = fm.boundingRect(QRect(0, 0, w->width() - 2, 100000), Qt::TextWordWrap, label->text());
            return r.height() <= w->height() ? 0 : w->width() + 1;
        }
        // A 2-pixel margin beyond the text's advance.
        return fm.horizontalAdvance(label->text()) + 2;
    }
    // Check boxes and radio buttons are tested before the general QAbstractButton case, because
    // they are also QAbstractButtons.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        if (static_cast<QAbstractButton*>(w)->text().isEmpty())
            return -1;
        // The style's own measure: indicator, spacing and caption.
        const QFont saved = w->font();
        // The trial font is set only long enough to read sizeHint, then the widget gets its own
        // font back; fitCaption sets the final font.
        w->setFont(font);
        const int needed = w->sizeHint().width();
        w->setFont(saved);
        return needed;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return -1;
        // Push and bevel buttons get a 6-pixel margin around the caption's advance.
        return fm.horizontalAdvance(b->text()) + 6;
    }
    return -1;
}
} // namespace

void applyFont(QWidget* w, int style)
{
    QFont f = baseFont();
    // Style is a bit mask of FontStyle, so Bold | Italic sets both.
    f.setBold(style & Bold);
    f.setItalic(style & Italic);
    w->setFont(f);
}

// Works only on fonts set in pixels. pixelSize() is -1 for a font set in points, so the loop would
// not run; applyFont always sets pixels. Example: a 100-pixel button whose caption needs 110 at 12
// pixels, 104 at 11 and 98 at 10 ends at 10.
void fitCaption(QWidget* w)
{
    QFont f = w->font();
    while (f.pixelSize() > kSmallestPixelSize) {
        const int needed = neededWidth(w, f);
        // Stops at once for controls with no caption (-1). Otherwise it stops when the caption
        // fits the width and a line's height exceeds the control's height by at most 2 pixels.
        if (needed < 0 || (needed <= w->width() && QFontMetrics(f).height() <= w->height() + 2))
            break;
        f.setPixelSize(f.pixelSize() - 1);
    }
    w->setFont(f);
}

// The object name is read as Latin-1 from the C string. Placement and anchoring go through
// widgets::placeInWindow and widgets::setAnchors with the window-coordinate geometry.
void place(QWidget* w, const char* name, QWidget* parent, Geo g, int anchors)
{
    w->setParent(parent);
    w->setObjectName(QLatin1String(name));
    widgets::placeInWindow(w, g.left, g.top, g.width, g.height);
    widgets::setAnchors(w, anchors);
}

// Sets both roles, so one call colours a label or a check box (WindowText) as well as a push
// button (ButtonText).
void setTextColor(QWidget* w, QRgb colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, QColor(colour));
    pal.setColor(QPalette::ButtonText, QColor(colour));
    w->setPalette(pal);
}

// Assigns the member before place, so the window's pointer is valid as soon as the helper returns.
widgets::Rectangle* rect(widgets::Rectangle*& m, const char* name, QWidget* parent, Geo g, int anchors)
{
    m = new widgets::Rectangle(parent);
    place(m, name, parent, g, anchors);
    return m;
}

QLabel* label(
    QLabel*& m, const char* name, QWidget* parent, Geo g, const QString& text, int anchors, int style)
{
    m = new QLabel(parent);
    // Plain text, so a caption containing '<' is shown literally, not read as markup.
    m->setTextFormat(Qt::PlainText);
    m->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m->setText(text);
    applyFont(m, style);
    place(m, name, parent, g, anchors);
    fitCaption(m);
    return m;
}

QPushButton* button(QPushButton*& m, const char* name, QWidget* parent, Geo g, const QString& caption,
    const QString& tip, int anchors)
{
    // With autoDefault off, a push button does not become the Return key's default when it takes
    // focus; installDefaultButtons chooses those buttons explicitly.
    m = new QPushButton(caption, parent);
    m->setAutoDefault(false);
    m->setToolTip(tip);
    applyFont(m);
    place(m, name, parent, g, anchors);
    fitCaption(m);
    return m;
}

widgets::BevelButton* bevel(widgets::BevelButton*& m, const char* name, QWidget* parent, Geo g,
    const QString& caption, const QString& tip, int anchors)
{
    m = new widgets::BevelButton(parent);
    // Reached with Tab (the pages' keyboard orders include them), not focused by a click.
    m->setFocusPolicy(Qt::TabFocus);
    m->setText(caption);
    m->setToolTip(tip);
    applyFont(m);
    place(m, name, parent, g, anchors);
    fitCaption(m);
    return m;
}

QCheckBox* check(QCheckBox*& m, const char* name, QWidget* parent, Geo g, const QString& caption,
    bool checked, const QString& tip, int anchors)
{
    m = new QCheckBox(caption, parent);
    m->setChecked(checked);
    m->setToolTip(tip);
    applyFont(m);
    place(m, name, parent, g, anchors);
    fitCaption(m);
    return m;
}

QRadioButton* radio(QRadioButton*& m, const char* name, QWidget* parent, Geo g, const QString& caption,
    bool selected, const QString& tip, int anchors)
{
    m = new QRadioButton(caption, parent);
    m->setChecked(selected);
    m->setToolTip(tip);
    applyFont(m);
    place(m, name, parent, g, anchors);
    fitCaption(m);
    return m;
}

// Value is set last, so it is clamped to the final range. Page step 1 makes a click in the trough
// move by one, as an arrow does. With tracking, the value changes while the thumb is dragged.
QScrollBar* slider(QScrollBar*& m, const char* name, QWidget* parent, Geo g, int minimum, int maximum,
    int value, int anchors)
{
    m = new QScrollBar(Qt::Horizontal, parent);
    m->setMaximum(maximum);
    m->setMinimum(minimum);
    m->setValue(value);
    m->setSingleStep(1);
    m->setPageStep(1);
    m->setTracking(true);
    // Sliders take the keyboard focus unless a page says otherwise (Qt's scroll bars do not).
    m->setFocusPolicy(Qt::StrongFocus);
    // A setting, not a view being scrolled: the right and up arrows (and the wheel turned up) raise
    // the value, as on a slider; Qt's scroll bars invert the keys and the wheel.
    m->setInvertedControls(false);
    place(m, name, parent, g, anchors);
    return m;
}

QLineEdit* field(QLineEdit*& m, const char* name, QWidget* parent, Geo g, const QString& tip, int anchors)
{
    m = new QLineEdit(parent);
    m->setToolTip(tip);
    applyFont(m);
    place(m, name, parent, g, anchors);
    return m;
}

// Starts empty at 0, with no percentage text.
QProgressBar* progress(QProgressBar*& m, const char* name, QWidget* parent, Geo g, int maximum, int anchors)
{
    m = new QProgressBar(parent);
    m->setMaximum(maximum);
    m->setMinimum(0);
    m->setValue(0);
    m->setTextVisible(false);
    place(m, name, parent, g, anchors);
    return m;
}

namespace {
// Gives every list the same look: flat rows without expand marks, no sorting by header click,
// cells not editable, and columns sized only by hand or by code.
void listSettings(QTreeView* m)
{
    m->setRootIsDecorated(false);
    m->setItemsExpandable(false);
    m->setUniformRowHeights(true);
    m->setAlternatingRowColors(false);
    m->setSortingEnabled(false);
    m->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Widths below the header's minimum would be clamped: 0 must hide a column.
    m->header()->setMinimumSectionSize(0);
    m->header()->setStretchLastSection(false);
    m->header()->setSectionsMovable(false);
    m->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Lists use the same 12-pixel face as the other controls.
    applyFont(m);
}
} // namespace

// One empty header label per column, so the header has as many sections as there are columns,
// ready for setColumnWidths.
QTreeWidget* list(QTreeWidget*& m, const char* name, QWidget* parent, Geo g, int columns, int anchors)
{
    m = new QTreeWidget(parent);
    m->setColumnCount(columns);
    listSettings(m);
    m->setHeaderLabels(QStringList(columns, QString()));
    place(m, name, parent, g, anchors);
    return m;
}

QTreeView* modelList(QTreeView*& m, const char* name, QWidget* parent, Geo g, int anchors)
{
    m = new QTreeView(parent);
    listSettings(m);
    place(m, name, parent, g, anchors);
    return m;
}

// The model gets its column count here; listSettings runs after setModel, so the header it changes
// already belongs to that model.
QTreeView* textList(QTreeView*& m, const char* name, QWidget* parent, Geo g, int columns, int anchors)
{
    m = new QTreeView(parent);
    m->setModel(new widgets::TextRows(columns, m));
    listSettings(m);
    place(m, name, parent, g, anchors);
    return m;
}

// NoFocus keeps the dropdowns out of Tab and click focus; none of them appears in the Tab chains.
Vq_Dropdown* dropdown(Vq_Dropdown*& m, const char* name, QWidget* parent, Geo g, int anchors)
{
    m = new Vq_Dropdown(parent);
    m->ArrowColor = QColor(QRgb(0x000000));
    m->BackColorNormal = QColor(QRgb(0xFFFFFF));
    m->BackColorHover = QColor(QRgb(0xF0F0FF));
    m->BackColorSelected = QColor(QRgb(0xE6E6FF));
    m->BorderColor = QColor(QRgb(0xAEAEAE));
    m->FontColor = QColor(QRgb(0x000000));
    m->ShowChecks = true;
    m->TextOffsetX = 5;
    m->TextOffsetY = 1;
    m->setFocusPolicy(Qt::NoFocus);
    applyFont(m);
    place(m, name, parent, g, anchors);
    return m;
}

widgets::ChartView* chart(widgets::ChartView*& m, const char* name, QWidget* parent, Geo g, int anchors)
{
    m = new widgets::ChartView(parent);
    applyFont(m);
    place(m, name, parent, g, anchors);
    return m;
}

// Widths apply by index and stop at the shorter of the two counts. "39,80,109" on four columns
// sets columns 0 to 2 and leaves column 3 unchanged. A part that is not a number gives 0, which
// hides the column, because listSettings sets the header's minimum section size to 0.
void setColumnWidths(QTreeView* list, const QString& widths)
{
    const QStringList parts = widths.split(QLatin1Char(','));
    for (int i = 0; i < parts.size() && i < list->header()->count(); ++i)
        list->setColumnWidth(i, parts[i].trimmed().toInt());
}

} // namespace layout
