#pragma once
// The product logo: a 32 x 32 PNG with an alpha channel, as Base64 text in lines of 76 characters
// separated by carriage returns (read by ImagesX::PictureFromString).
#include <QString>

namespace ImagesX {

QString ProductLogo();

} // namespace ImagesX
