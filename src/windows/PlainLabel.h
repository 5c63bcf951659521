#pragma once
// A named plain-text label at a fixed place, as the secondary windows lay out their texts.
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QString>

namespace windows {

inline QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The layout's heights were drawn for faces whose line is no taller than the label; a face with
// a taller line (an 18-point title is 24 to 28 pixels in the usual sans faces) would draw its
// letters past the label's edges. Such a one-line label grows to its font's line height about
// the same middle (an odd pixel above, as the label centres a line), so its text stays where it
// was drawn, whole.
inline void fitLineHeight(QLabel* label)
{
    const int line = QFontMetrics(label->font()).height();
    QRect r = label->geometry();
    if (line <= r.height())
        return;
    const int grow = line - r.height();
    r.adjust(0, -(grow - grow / 2), 0, grow / 2);
    label->setGeometry(r);
}

} // namespace windows
