#pragma once
// A named plain-text label at a fixed place, as the secondary windows lay out their texts.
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

} // namespace windows
