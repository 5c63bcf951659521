#include "update/VersionFetch.h"

#include "app/Services.h"
#include "core/CheckedFile.h"
#include "core/SettingsFile.h"
#include "update/PeerName.h"
#include "update/VersionReply.h"

#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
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
    QString error;
    source.host = core::configFileValue(path, QLatin1String("HOST"), &error).trimmed();
    if (!error.isEmpty())
        Globals::AddToDebugFile(QStringLiteral("The update settings file could not be read: ") + error);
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
        // Read as every file is: a pipe or a device in its place is refused, not read for ever.
        QByteArray pem;
        QString why;
        if (!core::readRegularFile(source.caFile, core::kCaFileMaxBytes, &pem, &why))
            return failure(QStringLiteral("the CA file \"") + source.caFile
                + QStringLiteral("\" cannot be read: ") + why);
        const QList<QSslCertificate> authorities = QSslCertificate::fromData(pem, QSsl::Pem);
        if (authorities.isEmpty())
            return failure(
                QStringLiteral("the CA file \"") + source.caFile + QStringLiteral("\" holds no certificate"));
        tls.setCaCertificates(authorities);
    }

    // The request is made on a socket of its own rather than through the network access manager,
    // which reads a reply's headers without any bound: a host sending header lines without end
    // would take memory until the time limit. Here the headers stop at kMaxHeaderBytes and the
    // body at kMaxReplyLength.
    QSslSocket socket;
    socket.setSslConfiguration(tls);
    socket.setPeerVerifyName(url.host());
    QEventLoop loop;
    QString failed; // why the fetch ended early, once known
    bool closed = false;
    QByteArray headers;
    bool headersDone = false;
    int status = 0;
    qint64 expected = -1; // the body's length when the reply states it
    QByteArray body;
    auto stop = [&](const QString& why) {
        if (failed.isEmpty())
            failed = why;
        socket.abort();
        loop.quit();
    };
    auto take = [&] {
        while (socket.bytesAvailable() > 0 && failed.isEmpty()) {
            if (!headersDone) {
                headers += socket.read(kMaxHeaderBytes + 4 - headers.size());
                qsizetype end = headers.indexOf("\r\n\r\n");
                qsizetype gap = 4;
                if (end < 0) {
                    end = headers.indexOf("\n\n");
                    gap = 2;
                }
                if (end < 0) {
                    if (headers.size() > kMaxHeaderBytes)
                        stop(QStringLiteral("the reply's headers are longer than %1 KB")
                                 .arg(kMaxHeaderBytes / 1024));
                    continue;
                }
                body = headers.mid(end + gap);
                headers.truncate(end);
                headersDone = true;
                const QList<QByteArray> lines = headers.split('\n');
                const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
                bool number = false;
                status = statusLine.size() > 1 && statusLine.first().startsWith("HTTP/")
                    ? statusLine.at(1).toInt(&number)
                    : 0;
                if (!number || status < 100 || status > 999) {
                    stop(QStringLiteral("the reply is not an HTTP reply"));
                    continue;
                }
                for (const QByteArray& line : lines.mid(1)) {
                    const qsizetype colon = line.indexOf(':');
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    if (colon > 0 && name == "content-length") {
                        expected = value.toLongLong(&number);
                        if (!number || expected < 0)
                            expected = -1;
                    }
                    if (colon > 0 && name == "transfer-encoding" && value.toLower() != "identity")
                        expected = kMaxReplyLength + 1; // no version file comes in pieces
                }
            } else {
                body += socket.read(kMaxReplyLength + 1 - body.size());
            }
            if (headersDone && (body.size() > kMaxReplyLength || expected > kMaxReplyLength)) {
                // A reply that grows past the longest version file is dropped at once, unread.
                if (status >= 200 && status <= 299)
                    stop(QStringLiteral("the reply is longer than a version file"));
                else
                    stop(QString());
            }
            if (headersDone && expected >= 0 && body.size() >= expected)
                loop.quit();
        }
    };
    QObject::connect(&socket, &QSslSocket::encrypted, &loop, [&] {
        // Before the request goes out: a certificate that names other hosts is refused, also when
        // its common name matches (Qt accepts that).
        if (!certificateNamesHost(socket.peerCertificate(), url.host(QUrl::FullyEncoded))) {
            stop(QStringLiteral("the site's certificate does not name ") + url.host());
            return;
        }
        const QByteArray hostHeader = url.port() > 0
            ? url.host(QUrl::FullyEncoded).toUtf8() + ':' + QByteArray::number(url.port())
            : url.host(QUrl::FullyEncoded).toUtf8();
        socket.write("GET /versions/Pelvane.ver HTTP/1.0\r\nHost: " + hostHeader
            + "\r\nUser-Agent: Pelvane\r\nAccept: */*\r\nConnection: close\r\n\r\n");
    });
    QObject::connect(&socket, &QSslSocket::readyRead, &loop, take);
    QObject::connect(&socket, &QSslSocket::disconnected, &loop, [&] {
        take();
        closed = true;
        loop.quit();
    });
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError) {
            take();
            closed = true;
            loop.quit();
            return;
        }
        stop(socket.errorString());
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop,
        [&] { stop(QStringLiteral("no answer within %1 seconds").arg(timeoutMs / 1000.0)); });
    timer.start(timeoutMs);
    socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    if (failed.isEmpty() && !closed)
        loop.exec();
    timer.stop();
    const bool whole = headersDone && (expected >= 0 ? body.size() >= expected : closed);
    socket.abort();

    FetchResult result;
    if (headersDone && (status < 200 || status > 299))
        result = failure(QStringLiteral("the site answered with status %1").arg(status));
    else if (!failed.isEmpty())
        result = failure(failed);
    else if (!whole)
        result = failure(QStringLiteral("the reply ended before it was complete"));
    else {
        result.ok = true;
        result.body = expected >= 0 ? body.left(expected) : body;
    }
    return result;
}

} // namespace update
