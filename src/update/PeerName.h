#pragma once
// Whether the update site's certificate names the host that was asked for, by the rule the e-mail
// path (OpenSSL's host check) follows: when the certificate has alternative names of the DNS or IP
// kind, the host must be one of them, and the common name no longer counts. Qt's own check also
// accepts a matching common name next to alternative names that name other hosts.
#include <QMultiMap>
#include <QSsl>
#include <QString>

class QSslCertificate;

namespace update {

// host: the URL's host in its ASCII form, an address or a name. True when the alternative names
// hold no DNS or IP entry (the common name then decides, as Qt checks it).
bool alternativeNamesAllowHost(
    const QMultiMap<QSsl::AlternativeNameEntryType, QString>& names, const QString& host);
bool certificateNamesHost(const QSslCertificate& certificate, const QString& host);

} // namespace update
