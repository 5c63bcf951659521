/*
 * Builds nine-digit version codes from their fields, reads a version file body into a release code
 * and an optional pre-release code, compares codes by numeric value and turns them into the text
 * the update window shows. For example, versionCode(4, 5, 0, 3, 0) gives "04" + "05" + "00" + "3"
 * + "00" = "040500300", and dottedVersion turns that back into "4.5.0".
 */
#include "update/VersionReply.h"

#include "app/App.h"

#include <QRegularExpression>

namespace update {

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

int field(const QString& code, int from, int length)
{
    return code.mid(from, length).toInt();
}

} // namespace

QString versionCode(int major, int minor, int bug, int stage, int nonRelease)
{
    return twoDigits(major) + twoDigits(minor) + twoDigits(bug) + QString::number(stage)
        + twoDigits(nonRelease);
}

QString ownVersionCode()
{
    return versionCode(
        App::MajorVersion, App::MinorVersion, App::BugVersion, App::StageCode, App::NonReleaseVersion);
}

std::optional<VersionReply> parseVersionReply(const QByteArray& body)
{
    if (body.isEmpty() || body.size() > kMaxReplyLength)
        return std::nullopt;
    // Accepts "code", "code," and "code,code". Capture 2 is empty unless a second code follows, so
    // "040500300,040600105" gives that pre-release and "040500300," gives none.
    static const QRegularExpression form(QStringLiteral("^([0-9]{9})(?:,([0-9]{9})?)?$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(body.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    return VersionReply { match.captured(1), match.captured(2) };
}

bool isNewer(const VersionReply& reply, const QString& ownCode)
{
    // Codes of nine digits fit a 64-bit value; an empty pre-release reads as 0.
    const qint64 own = ownCode.toLongLong();
    // Own code 040500300 against release 040500300 and pre-release 040600105 is true, because of
    // the pre-release.
    return reply.release.toLongLong() > own || reply.prerelease.toLongLong() > own;
}

QString dottedVersion(const QString& code)
{
    return QString::number(field(code, 0, 2)) + u'.' + QString::number(field(code, 2, 2)) + u'.'
        + QString::number(field(code, 4, 2));
}

QString prereleaseText(const QString& code)
{
    if (code.isEmpty())
        return QString();
    // For "040600105": character 6 is '1' and the last two digits give n = 5, so the result is
    // "4.6.0 (Alpha 5)". Stage '3' adds no suffix.
    const QString n = QString::number(field(code, code.size() - 2, 2));
    QString suffix;
    switch (code.size() >= 7 ? code.at(6).unicode() : 0) {
    case u'0':
        suffix = QStringLiteral(" (Dev ") + n + u')';
        break;
    case u'1':
        suffix = QStringLiteral(" (Alpha ") + n + u')';
        break;
    case u'2':
        suffix = QStringLiteral(" (Beta ") + n + u')';
        break;
    default:
        break;
    }
    return dottedVersion(code) + suffix;
}

} // namespace update
