/*
 * Turns Base64 image text into pictures and paints header backgrounds. A background is either one
 * plain fill or a gradient. The gradient is drawn one pixel line at a time into an offscreen image
 * and then copied. An optional one-pixel outline goes on top.
 */
#include "app/ImagesX.h"

#include <QByteArray>
#include <QPainter>

namespace ImagesX {

QImage ImageFromString(const QString& base64)
{
    if (base64.isEmpty())
        return QImage();
    // The default decoding skips characters outside the alphabet, so line breaks do not matter.
    return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
}

QPixmap PictureFromString(const QString& base64)
{
    const QImage image = ImageFromString(base64);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace ImagesX

namespace sbExtendsGraphics {

namespace {
QColor toQColor(Colour c)
{
    // Alpha is stored inverted, so 0x00FF0000 gives opaque red and 0xFF000000 a fully transparent
    // colour.
    return QColor::fromRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255 - ((c >> 24) & 0xFF));
}
} // namespace

QRgb GradientColour(Colour start, Colour end, int i, int n)
{
    // With n = 0 every step takes the start colour. For start 0x000000, end 0x0000FF, i = 1 and n
    // = 4, blue is int(255 * 0.25) = 63.
    const double t = n > 0 ? double(i) / double(n) : 0.0;
    const double s = 1.0 - t;
    auto mix = [&](int shift) {
        return int(double((start >> shift) & 0xFF) * s + double((end >> shift) & 0xFF) * t);
    };
    return qRgb(mix(16), mix(8), mix(0));
}

void GradientFill(QPainter& g, int W, int H, qint64 direction, Colour start, Colour end)
{
    if (W <= 0 || H <= 0)
        return;
    QImage picture(W, H, QImage::Format_RGB32);
    QPainter p(&picture);
    // Direction 0 fills rows one pixel high from top to bottom; any other value fills columns one
    // pixel wide from left to right.
    if (direction == 0) {
        for (int y = 0; y < H; ++y)
            p.fillRect(0, y, W, 1, QColor(GradientColour(start, end, y, H)));
    } else {
        for (int x = 0; x < W; ++x)
            p.fillRect(x, 0, 1, H, QColor(GradientColour(start, end, x, W)));
    }
    p.end();
    g.drawImage(0, 0, picture);
}

void DrawBackground(QPainter& g, int W, int H, Colour colour1, Colour colour2, bool drawBorder,
    Colour borderColour, qint64 direction)
{
    if (colour1 == colour2)
        g.fillRect(0, 0, W, H, toQColor(colour1));
    else
        GradientFill(g, W, H, direction, colour1, colour2);
    if (drawBorder && W > 0 && H > 0) {
        g.save();
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(toQColor(borderColour), 1));
        // The rectangle is W-1 by H-1 so the one-pixel pen stays inside the W x H area.
        g.drawRect(0, 0, W - 1, H - 1);
        g.restore();
    }
}

} // namespace sbExtendsGraphics
