#pragma once
// Addresses of the maker's web pages that the windows link to.
#include <QString>

namespace windows {

// "https://www.brenmoor.com" followed by the path ("" for the site itself).
QString makerSiteAddress(const QString& path);

} // namespace windows
