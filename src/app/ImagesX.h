#pragma once
// Built-in pictures (Base64 text of PNG files) and the gradient background of header bars.
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>

class QPainter;

namespace ImagesX {

// A picture from the Base64 text of an image file; line breaks in the text are skipped.
// The empty text, or text that decodes to no image, gives a null picture.
QImage ImageFromString(const QString& base64);
QPixmap PictureFromString(const QString& base64);

} // namespace ImagesX

namespace sbExtendsGraphics {

// Colours here are 0xAARRGGBB with alpha 0 meaning opaque (255 fully transparent).
using Colour = std::uint32_t;

// Colour of step i (row or column) of a gradient of n steps: start * (1 - i/n) + end * (i/n) per
// component, fraction dropped; always opaque.
QRgb GradientColour(Colour start, Colour end, int i, int n);

// Paints the W x H area: one colour when colour1 == colour2 (alpha included), else the gradient;
// then, when drawBorder, an outline in borderColour. Direction 0: top to bottom, else left to right.
void DrawBackground(QPainter& g, int W, int H, Colour colour1, Colour colour2, bool drawBorder,
    Colour borderColour, qint64 direction);

// The two-colour gradient, drawn into an offscreen picture of the full size and copied in one go.
// A zero width or height draws nothing.
void GradientFill(QPainter& g, int W, int H, qint64 direction, Colour start, Colour end);

} // namespace sbExtendsGraphics
