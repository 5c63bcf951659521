#pragma once
// The maker's version file and the version codes in it: nine digits MMmmbbSnn (major, minor, bug,
// stage 0 development / 1 alpha / 2 beta / 3 final, non-release number), compared by value.
#include <QByteArray>
#include <QString>

#include <optional>

namespace update {

// A body longer than this is not a version file (two codes, a comma and a line end).
constexpr qsizetype kMaxReplyLength = 21;

// The code of a version from its fields: "00", "00", "00", plain stage, "00".
QString versionCode(int major, int minor, int bug, int stage, int nonRelease);

// The running program's own code.
QString ownVersionCode();

struct VersionReply {
    QString release; // nine digits
    QString prerelease; // nine digits, or empty when the file names none
};

// Reads a version file body: once trimmed it must be a code, optionally followed by a comma and a
// second code. Anything else (an error page, an empty or over-long body) gives nothing.
std::optional<VersionReply> parseVersionReply(const QByteArray& body);

// True when the release or the pre-release ranks above the own code.
bool isNewer(const VersionReply& reply, const QString& ownCode);

// "4.5.0" for the code 040500300: the first three fields without leading zeros.
QString dottedVersion(const QString& code);

// The pre-release as the update window shows it: dotted, then " (Dev n)", " (Alpha n)" or
// " (Beta n)" by its stage (nothing for a final build); empty when there is none.
QString prereleaseText(const QString& code);

} // namespace update
