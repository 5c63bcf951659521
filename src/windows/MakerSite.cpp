/*
 * Builds an address on the maker's site by appending a path to its root.
 */
#include "windows/MakerSite.h"

namespace windows {

QString makerSiteAddress(const QString& path)
{
    return QStringLiteral("https://www.brenmoor.com") + path;
}

} // namespace windows
