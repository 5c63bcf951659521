#include "update/VersionFetch.h"

#include "core/SettingsFile.h"
#include "update/PeerName.h"
#include "update/VersionReply.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace update {

QString updateSourceFile()
{
    return core::configFilePath(QStringLiteral("Kavox_Update.ini"));
}

UpdateSource readUpdateSource()
{
    const QString path = updateSourceFile();
    UpdateSource source;
    source.host = core::configFileValue(path, QLatin1String("HOST")).trimmed();
    source.caFile = core::configFileValue(path, QLatin1String("CAFILE")).trimmed();
    return source;
}

namespace {

FetchResult failure(const QString& why)
{
    return FetchResult { false, QByteArray(), why };
}

} // namespace

FetchResult fetchVersionFile(const UpdateSource& source, int timeoutMs)
{
    if (source.host.isEmpty())
        return failure(QStringLiteral("no update host is set"));
    const QUrl url(
        QStringLiteral("https://") + source.host + QStringLiteral("/versions/Pelvane.ver"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment() || url.path() != QLatin1String("/versions/Pelvane.ver"))
        return failure(
            QStringLiteral("the update host \"") + source.host + QStringLiteral("\" is not a host name"));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!source.caFile.isEmpty()) {
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(source.caFile, QSsl::Pem);
        if (authorities.isEmpty())
            return failure(
                QStringLiteral("the CA file \"") + source.caFile + QStringLiteral("\" holds no certificate"));
        tls.setCaCertificates(authorities);
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkAccessManager manager;
    QPointer<QNetworkReply> reply = manager.get(request);
    QEventLoop loop;
    bool timedOut = false;
    bool tooLong = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // A reply that grows past the longest version file is dropped at once, unread.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (reply->bytesAvailable() > kMaxReplyLength) {
            tooLong = true;
            reply->abort();
        }
    });
    // Before the request goes out: a certificate that names other hosts is refused, also when its
    // common name matches (Qt accepts that).
    bool misnamed = false;
    QObject::connect(reply, &QNetworkReply::encrypted, &loop, [&] {
        if (!certificateNamesHost(
                reply->sslConfiguration().peerCertificate(), url.host(QUrl::FullyEncoded))) {
            misnamed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    timer.stop();

    FetchResult result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut)
        result = failure(QStringLiteral("no answer within %1 seconds").arg(timeoutMs / 1000.0));
    else if (misnamed)
        result = failure(QStringLiteral("the site's certificate does not name ") + url.host());
    else if (tooLong)
        result = failure(QStringLiteral("the reply is longer than a version file"));
    else if (status != 0 && (status < 200 || status > 299))
        result = failure(QStringLiteral("the site answered with status %1").arg(status));
    else if (reply->error() != QNetworkReply::NoError)
        result = failure(reply->errorString());
    else {
        result.body = reply->readAll();
        result.ok = result.body.size() <= kMaxReplyLength;
        if (!result.ok)
            result = failure(QStringLiteral("the reply is longer than a version file"));
    }
    return result; // the manager takes its reply with it
}

} // namespace update
