#include "mainwindow/ShellIcons.h"

#include <QByteArray>

namespace ShellIcons {

namespace {
// Filled with the generated pictures.
const char* const kIcons[] = { "", "", "", "", "", "", "", "", "" };
} // namespace

const char* base64(Icon icon)
{
    return kIcons[icon];
}

QPixmap picture(Icon icon)
{
    QPixmap pm;
    pm.loadFromData(QByteArray::fromBase64(QByteArray(base64(icon))), "PNG");
    return pm;
}

} // namespace ShellIcons
