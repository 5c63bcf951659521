#include "update/PeerName.h"

#include <QHostAddress>
#include <QSslCertificate>

namespace update {

namespace {

QString withoutFinalDot(QString name)
{
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.toLower();
}

// A DNS entry against a host name: equal ignoring case, or a wildcard "*.rest" standing for exactly
// one leftmost label, never for a whole registered name ("*.com") nor inside a label.
bool dnsNameMatches(const QString& entry, const QString& host)
{
    const QString pattern = withoutFinalDot(entry);
    const QString name = withoutFinalDot(host);
    if (pattern.isEmpty() || name.isEmpty())
        return false;
    if (!pattern.startsWith(QLatin1String("*.")))
        return !pattern.contains(QLatin1Char('*')) && pattern == name;
    const QString rest = pattern.mid(2);
    if (!rest.contains(QLatin1Char('.')) || rest.contains(QLatin1Char('*')))
        return false;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot + 1) == rest;
}

} // namespace

bool alternativeNamesAllowHost(
    const QMultiMap<QSsl::AlternativeNameEntryType, QString>& names, const QString& host)
{
    const QList<QString> dns = names.values(QSsl::DnsEntry);
    const QList<QString> addresses = names.values(QSsl::IpAddressEntry);
    if (dns.isEmpty() && addresses.isEmpty())
        return true;
    // An address is matched by address entries only; a name by DNS entries only.
    QString bare = host;
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    const QHostAddress address(bare);
    if (!address.isNull()) {
        for (const QString& entry : addresses)
            if (QHostAddress(entry) == address)
                return true;
        return false;
    }
    for (const QString& entry : dns)
        if (dnsNameMatches(entry, host))
            return true;
    return false;
}

bool certificateNamesHost(const QSslCertificate& certificate, const QString& host)
{
    return !certificate.isNull() && alternativeNamesAllowHost(certificate.subjectAlternativeNames(), host);
}

} // namespace update
