#include "update/VersionFetch.h"

#include "app/Services.h"
#include "core/CheckedFile.h"
#include "core/ProgramStop.h"
#include "core/SettingsFile.h"
#include "transfer/CurlTransfer.h"
#include "update/VersionReply.h"

#include <QEventLoop>
#include <QSslCertificate>
#include <QUrl>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>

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
    return FetchResult { false, QByteArray(), why, false };
}

// What the transfer has received so far; written by the worker thread only, read after it ended.
struct Reply {
    CURL* curl = nullptr;
    qsizetype headerBytes = 0;
    bool headersDone = false;
    long status = 0;
    bool pieces = false; // a transfer encoding: no version file comes in pieces
    QByteArray body;
    QString why; // why the reply was cut off, once known (empty: the status says it)
};

bool success(long status)
{
    return status >= 200 && status <= 299;
}

// A nonzero answer that differs from size ends the transfer (CURLE_WRITE_ERROR).
size_t onHeader(char* data, size_t size, size_t count, void* context)
{
    Reply& r = *static_cast<Reply*>(context);
    const size_t length = size * count;
    r.headerBytes += qsizetype(length);
    if (r.headerBytes > kMaxHeaderBytes) {
        r.why = QStringLiteral("the reply's headers are longer than %1 KB").arg(kMaxHeaderBytes / 1024);
        return 0;
    }
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == "transfer-encoding"
        && line.mid(colon + 1).trimmed().toLower() != "identity")
        r.pieces = true;
    if (!line.isEmpty())
        return length;
    // The end of a reply's headers.
    curl_easy_getinfo(r.curl, CURLINFO_RESPONSE_CODE, &r.status);
    if (r.status >= 100 && r.status <= 199)
        return length; // an interim reply: the real one follows
    r.headersDone = true;
    curl_off_t expected = -1;
    curl_easy_getinfo(r.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    if (r.pieces || expected > kMaxReplyLength) {
        // A reply longer than the longest version file is dropped at once, unread.
        if (success(r.status))
            r.why = QStringLiteral("the reply is longer than a version file");
        return 0;
    }
    return length;
}

size_t onBody(char* data, size_t size, size_t count, void* context)
{
    Reply& r = *static_cast<Reply*>(context);
    const size_t length = size * count;
    r.body.append(data, qMin(qsizetype(length), kMaxReplyLength + 1 - r.body.size()));
    if (r.body.size() > kMaxReplyLength) {
        if (success(r.status))
            r.why = QStringLiteral("the reply is longer than a version file");
        return 0;
    }
    return length;
}

// Why a transfer failed, in the words the check has always used where it has them.
QString transferFailure(
    CURLcode code, CURL* curl, const char* errors, const QUrl& url, int timeoutMs, bool headersDone)
{
    switch (code) {
    case CURLE_OUT_OF_MEMORY: {
        // libcurl refuses so a single header line of more than 100 KB, before the header callback
        // has seen it.
        curl_off_t secured = 0;
        if (!headersDone && curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &secured) == CURLE_OK
            && secured > 0)
            return QStringLiteral("the reply's headers are longer than %1 KB").arg(kMaxHeaderBytes / 1024);
        break;
    }
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("no answer within %1 seconds").arg(timeoutMs / 1000.0);
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("the reply ended before it was complete");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // the URL is always HTTPS: an answer without a status line
        return QStringLiteral("the reply is not an HTTP reply");
    case CURLE_PEER_FAILED_VERIFICATION: {
        // A refusal with no error of the certificate chain (0; libcurl leaves its "not known yet"
        // 1 when it stops before asking) comes from libcurl's host-name check.
        long verified = -1;
        if (curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verified) == CURLE_OK
            && (verified == 0 || verified == 1))
            return QStringLiteral("the site's certificate does not name ") + url.host();
        break;
    }
    default:
        break;
    }
    return QString::fromStdString(transfer::describe(code, errors));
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

    std::string authorities;
    if (!source.caFile.isEmpty()) {
        // Read as every file is: a pipe or a device in its place is refused, not read for ever.
        QByteArray pem;
        QString why;
        if (!core::readRegularFile(source.caFile, core::kCaFileMaxBytes, &pem, &why))
            return failure(QStringLiteral("the CA file \"") + source.caFile
                + QStringLiteral("\" cannot be read: ") + why);
        if (QSslCertificate::fromData(pem, QSsl::Pem).isEmpty())
            return failure(
                QStringLiteral("the CA file \"") + source.caFile + QStringLiteral("\" holds no certificate"));
        authorities = pem.toStdString();
    }

    std::atomic<bool> cancel { false };
    const transfer::Handle handle = transfer::newHandle(&cancel);
    if (!handle)
        return failure(QStringLiteral("no transfer could be made"));
    CURL* curl = handle.get();
    Reply reply;
    reply.curl = curl;
    char errors[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, ""); // straight to the site, whatever the environment says
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pelvane");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (!source.caFile.isEmpty())
        transfer::trustOnly(curl, authorities);

    // The transfer runs on a worker thread while this one goes on serving events. The wait also
    // ends when the program's end is asked meanwhile (that ends every event loop); the transfer is
    // then given up at its next progress check, within about a second.
    QEventLoop loop;
    std::atomic<bool> finished { false };
    CURLcode code = CURLE_OK;
    std::thread worker;
    try {
        worker = std::thread([&] {
            code = curl_easy_perform(curl);
            finished.store(true);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error& e) {
        return failure(QStringLiteral("no transfer could be made: ") + QString::fromLocal8Bit(e.what()));
    }
    if (!finished.load())
        loop.exec();
    const bool givenUp = !finished.load();
    cancel.store(true);
    worker.join();

    if (code == CURLE_ABORTED_BY_CALLBACK && (givenUp || core::ProgramStop::signalled()))
        return FetchResult { false, QByteArray(), QStringLiteral("the program is being stopped"), true };
    if (reply.headersDone && !success(reply.status))
        return failure(QStringLiteral("the site answered with status %1").arg(reply.status));
    if (!reply.why.isEmpty())
        return failure(reply.why);
    if (code != CURLE_OK)
        return failure(transferFailure(code, curl, errors, url, timeoutMs, reply.headersDone));
    if (!reply.headersDone)
        return failure(QStringLiteral("the reply ended before it was complete"));
    return FetchResult { true, reply.body, QString(), false };
}

} // namespace update
