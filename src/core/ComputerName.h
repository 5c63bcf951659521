#pragma once
// The computer's name as plain ASCII text (it travels to Kavo Server and into reports).
#include <QString>

namespace core {

// Letters with accents lose them ("é" -> "e"); any other character outside ASCII becomes "?".
QString toAsciiName(const QString& name);

// The host name of this computer in ASCII, or empty.
QString computerName();

} // namespace core
