#include "email/Kavo_SMTP.h"

#include "app/Connect.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/Window_PleaseWait.h"
#include "core/CheckedFile.h"
#include "core/EmailBody.h"
#include "core/ProgramStop.h"
#include "core/SettingsFile.h"
#include "transfer/CurlTransfer.h"

#include <QDateTime>
#include <QLineEdit>

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <vector>

namespace email {

namespace {

// Sends under way end at their transfer's next progress check once this or the program's stop
// request is set.
std::atomic<bool> g_abandoned { false };

// Everything the worker needs, copied out of the sender before the thread starts.
struct Attachment {
    std::string fileName, type, data;
};
struct Message {
    std::string from;
    std::vector<std::string> recipients;
    std::vector<std::string> headers;
    std::string html;
    std::vector<Attachment> attachments;
};
struct Job {
    bool implicitTls = false;
    long useSsl = CURLUSESSL_TRY;
    bool tlsOptions = false;
    std::string host;
    long port = 0;
    std::string user, password;
    bool ownAuthorities = false; // a CA file is set: only its certificates are trusted
    std::string authorities; // its bytes, read once before the send
    std::vector<Message> messages;
};
struct Outcome {
    int code = CURLE_OK;
    std::string detail;
};

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// A header value that is ASCII goes as it is; any other as one RFC 2047 word.
std::string headerValue(const QString& value)
{
    const QString clean = core::withoutLineBreaks(value);
    bool ascii = true;
    for (QChar c : clean)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return clean.toStdString();
    return "=?UTF-8?B?" + clean.toUtf8().toBase64().toStdString() + "?=";
}

// The address part of the URL: a bare IPv6 address gets its brackets; anything that is no host
// name is refused rather than pasted into the URL.
bool hostForUrl(const QString& address, std::string& host)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return false;
    for (QChar c : a)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringLiteral("/?#@\\%").contains(c))
            return false;
    host = (a.contains(QLatin1Char(':')) && !a.startsWith(QLatin1Char('['))) ? "[" + utf8(a) + "]" : utf8(a);
    return true;
}

Outcome sendOne(const Job& job, const Message& m)
{
    Outcome outcome;
    const transfer::Handle curl = transfer::newHandle(&g_abandoned);
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!curl || !url)
        return { CURLE_OUT_OF_MEMORY, "no transfer could be made" };

    if (curl_url_set(url.get(), CURLUPART_SCHEME, job.implicitTls ? "smtps" : "smtp", 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_HOST, job.host.c_str(), 0) != CURLUE_OK
        || (job.port > 0
            && curl_url_set(url.get(), CURLUPART_PORT, std::to_string(job.port).c_str(), 0) != CURLUE_OK))
        return { CURLE_URL_MALFORMAT, "the server address or port is not valid" };

    char errors[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(c, CURLOPT_CURLU, url.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, Kavo_SMTP::kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, Kavo_SMTP::kSendTimeoutSeconds);
    if (!job.implicitTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, job.useSsl);
    if (job.tlsOptions || job.implicitTls)
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (job.ownAuthorities)
        transfer::trustOnly(c, job.authorities);
    if (!job.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, job.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, job.password.c_str());
    }

    const std::string from = "<" + m.from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(nullptr, curl_slist_free_all);
    for (const std::string& r : m.recipients)
        rcpt.reset(curl_slist_append(rcpt.release(), ("<" + r + ">").c_str()));
    if (!rcpt)
        return { CURLE_SEND_ERROR, "the message has no recipient" };
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    for (const std::string& h : m.headers)
        headers.reset(curl_slist_append(headers.release(), h.c_str()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(c), curl_mime_free);
    curl_mimepart* html = curl_mime_addpart(mime.get());
    curl_mime_data(html, m.html.data(), m.html.size());
    curl_mime_type(html, "text/html; charset=ISO-8859-1");
    // The body is one long line: quoted-printable keeps every line within the limit of SMTP.
    curl_mime_encoder(html, "quoted-printable");
    for (const Attachment& a : m.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_data(part, a.data.data(), a.data.size());
        curl_mime_filename(part, a.fileName.c_str());
        curl_mime_type(part, a.type.c_str());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_ABORTED_BY_CALLBACK && sendsAbandoned()) {
        // Closing the connection would say QUIT and wait for the answer of a server that has stopped
        // answering: the connection is cut first, so the clean-up ends at once.
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
    }
    outcome.code = code;
    if (code != CURLE_OK)
        outcome.detail = transfer::describe(code, errors);
    return outcome;
}

Outcome runJob(const Job& job)
{
    for (const Message& m : job.messages) {
        if (sendsAbandoned())
            return { CURLE_ABORTED_BY_CALLBACK, std::string() };
        Outcome o = sendOne(job, m);
        if (o.code != CURLE_OK)
            return o;
    }
    return {};
}

// Codes that come from the server's side of the dialogue rather than from the connection.
bool isServerError(int code)
{
    return code == CURLE_LOGIN_DENIED || code == CURLE_USE_SSL_FAILED || code == CURLE_WEIRD_SERVER_REPLY
        || code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_REMOTE_ACCESS_DENIED;
}

} // namespace

void abandonSends()
{
    g_abandoned.store(true);
}

bool sendsAbandoned()
{
    return g_abandoned.load() || core::ProgramStop::signalled();
}

void EmailMessage::AddRecipient(const QString& address)
{
    const QString clean = core::withoutLineBreaks(address).trimmed();
    if (!clean.isEmpty())
        recipients << clean;
}

QString emailSettingsFile()
{
    return core::configFilePath(QStringLiteral("Kavox_Email.ini"));
}

QString emailCaFile()
{
    QString error;
    const QString caFile
        = core::configFileValue(emailSettingsFile(), QLatin1String("CAFILE"), &error).trimmed();
    if (!error.isEmpty())
        Globals::AddToDebugFile(QStringLiteral("The e-mail settings file could not be read: ") + error);
    return caFile;
}

Kavo_SMTP::Kavo_SMTP()
{
    ++Globals::gEmailConnections;
    m_counted = true;
}

Kavo_SMTP::~Kavo_SMTP()
{
    if (m_worker.joinable())
        m_worker.join();
    if (m_counted)
        --Globals::gEmailConnections;
}

void Kavo_SMTP::SendMail()
{
    Job job;
    // A port outside 0..65535 is refused like a bad address; 0 leaves the scheme's standard port.
    const bool hostOk = hostForUrl(Address, job.host) && Port >= 0 && Port <= 65535;
    job.port = long(Port);
    job.implicitTls = Secure && SMTPConnectionMode == 1;
    job.useSsl = (Secure && SMTPConnectionMode != 1) ? CURLUSESSL_ALL : CURLUSESSL_TRY;
    job.tlsOptions = Secure;
    job.user = utf8(Username);
    job.password = utf8(Password);
    // Read here, as every file is (a pipe or a device in its place is refused, not read for ever),
    // and handed to the transfer as bytes, so it is read once.
    QString caProblem;
    const QString caFile = emailCaFile();
    if (!caFile.isEmpty()) {
        QByteArray authorities;
        if (core::readRegularFile(caFile, core::kCaFileMaxBytes, &authorities, &caProblem)) {
            job.ownAuthorities = true;
            job.authorities = authorities.toStdString();
        } else {
            caProblem = QStringLiteral("the CA file cannot be used: ") + caProblem;
        }
    }
    const std::string date = QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
    for (const EmailMessage& message : std::as_const(Messages)) {
        Message m;
        m.from = utf8(core::withoutLineBreaks(message.FromAddress).trimmed());
        for (const QString& r : message.recipients)
            m.recipients.push_back(utf8(r));
        m.headers.push_back("Date: " + date);
        m.headers.push_back("From: " + headerValue(message.FromAddress.trimmed()));
        m.headers.push_back("To: " + headerValue(message.recipients.join(QStringLiteral(", "))));
        m.headers.push_back("Subject: " + headerValue(message.Subject));
        // The body is ASCII (see core::emailText); a stray character outside Latin-1 becomes "?".
        m.html = message.BodyHTML.toLatin1().toStdString();
        for (const EmailAttachment& a : message.Attachments)
            m.attachments.push_back({ utf8(a.fileName), utf8(a.type), a.data.toStdString() });
        job.messages.push_back(std::move(m));
    }

    m_started = true;
    if (sendsAbandoned()) {
        reportLater(CURLE_ABORTED_BY_CALLBACK, QString());
        return;
    }
    if (!hostOk) {
        reportLater(CURLE_URL_MALFORMAT, QStringLiteral("the server address or port is not valid"));
        return;
    }
    if (!caProblem.isEmpty()) {
        reportLater(CURLE_SSL_CACERT_BADFILE, caProblem);
        return;
    }
    try {
        m_worker = std::thread([this, job = std::move(job)] {
            Outcome o;
            try {
                o = runJob(job);
            } catch (const std::exception& e) {
                o = { CURLE_OUT_OF_MEMORY, e.what() };
            }
            reportLater(o.code, QString::fromStdString(o.detail));
        });
    } catch (const std::system_error& e) {
        // No thread for the transfer: the send still ends in one outcome, so nothing waits for it.
        reportLater(CURLE_FAILED_INIT, QString::fromLocal8Bit(e.what()));
    }
}

void Kavo_SMTP::reportLater(int code, const QString& detail)
{
    QMetaObject::invokeMethod(
        this,
        [this, code, detail] { app::guarded("Kavo_SMTP outcome", [&] { transferEnded(code, detail); }); },
        Qt::QueuedConnection);
}

void Kavo_SMTP::transferEnded(int code, const QString& detail)
{
    if (m_worker.joinable())
        m_worker.join(); // it has nothing left to do but return
    LastErrorCode = code;
    if (code == CURLE_OK) {
        Event_MailSent();
        return;
    }
    const QString to = Messages.isEmpty() ? QString() : Messages.first().recipients.join(u',');
    if (code == CURLE_ABORTED_BY_CALLBACK && sendsAbandoned()) {
        Globals::AddToDebugFile(
            QStringLiteral("Email not sent to %1 - abandoned: the program is being stopped").arg(to));
        Event_Error();
        return;
    }
    // The password is never part of what is logged: only the code and libcurl's description.
    Globals::AddToDebugFile(
        QStringLiteral("Email not sent to %1 - error %2: %3").arg(to).arg(code).arg(detail));
    if (isServerError(code))
        Event_ServerError();
    else
        Event_Error();
}

void Kavo_SMTP::Event_Error()
{
    if (Finished || Error || m_ending)
        return;
    handleOutcome(false);
}

void Kavo_SMTP::Event_ServerError()
{
    if (Finished || Error || m_ending)
        return;
    handleOutcome(false);
}

void Kavo_SMTP::Event_MailSent()
{
    if (Error || Finished || m_ending)
        return;
    handleOutcome(true);
}

void Kavo_SMTP::handleOutcome(bool sent)
{
    // A message box runs a nested event loop: a second outcome arriving meanwhile is ignored.
    m_ending = true;
    if (!Silent) {
        // Whatever happens while telling the user, the send is still counted down below.
        app::guarded("Kavo_SMTP message", [&] {
            Window_PleaseWait::closeBusy();
            // A program being stopped asks nobody to close a box: the debug log has the outcome.
            if (sendsAbandoned())
                return;
            if (sent) {
                MainControls* w = MainControls::instance();
                const QString to = (w && w->TextField_EmailTo) ? w->TextField_EmailTo->text() : QString();
                Globals::Vq_MsgBox(QStringLiteral("Email sent successfully to ") + to);
            } else {
                Globals::Vq_MsgBox(QStringLiteral("Error sending message (") + QString::number(LastErrorCode)
                    + QStringLiteral(").  Please check your connection or email settings."));
            }
        });
    }
    if (sent)
        Finished = true;
    else
        Error = true;
    if (m_counted) {
        m_counted = false;
        --Globals::gEmailConnections;
    }
    emit ended(sent);
    if (m_started)
        deleteLater();
}

} // namespace email
