#pragma once
// One e-mail send over SMTP (libcurl): the sender is made for one message, set up from the
// e-mail settings, and started. The transfer runs on a worker thread; its outcome comes back on
// the window's thread, tells the user (unless silent), and counts the send down in
// Globals::gEmailConnections. The sender then deletes itself: nobody keeps a reference to it.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <thread>

namespace email {

struct EmailAttachment {
    QString fileName;
    QString type; // MIME type
    QByteArray data; // sent Base64-encoded
};

struct EmailMessage {
    QStringList recipients;
    QString Subject;
    QString FromAddress;
    QString BodyHTML;
    QList<EmailAttachment> Attachments;

    // An empty address is left out: it names nobody, and some servers refuse the whole message.
    void AddRecipient(const QString& address);
};

// The file in the user's configuration folder that holds "CAFile=path": authorities that verify
// the SMTP server instead of the system's (a private relay, or the tests' own authority).
QString emailSettingsFile();
QString emailCaFile();

// The program is being stopped: every send under way gives up at its transfer's next progress
// check (libcurl makes one at least about once a second, also while the server is silent) and
// ends as not sent, with "abandoned" in the debug log; a send started later ends so at once.
// Callable from any thread; there is no way back. A stop signal (core::ProgramStop::signalled()) counts as
// this from the moment it arrives.
void abandonSends();
bool sendsAbandoned();

class Kavo_SMTP : public QObject {
    Q_OBJECT
public:
    // Counts the send in Globals::gEmailConnections at once; a sender destroyed before its outcome
    // was handled counts itself down, so the count never stays up.
    Kavo_SMTP();
    ~Kavo_SMTP() override;

    bool Error = false; // an error outcome has been handled
    bool Finished = false; // the success outcome has been handled
    bool Silent = false; // no message boxes, no please-wait window

    QString Address;
    qint64 Port = 0; // 0: the scheme's standard port
    QString Username;
    QString Password;
    bool Secure = false;
    int SMTPConnectionMode = -1; // 1: TLS from the start; 0: STARTTLS required
    int ConnectionType = -1;
    QList<EmailMessage> Messages;
    int LastErrorCode = 0;

    // Connects and sends every message on a worker thread, then reports on this object's thread.
    // From here on the sender owns itself and is deleted after its outcome.
    void SendMail();

    // Outcome handlers: the first one that finds the send not yet ended decides it.
    void Event_Error();
    void Event_ServerError();
    void Event_MailSent();

    // Limits of one send.
    static constexpr long kConnectTimeoutSeconds = 30;
    static constexpr long kSendTimeoutSeconds = 300;

signals:
    // The outcome has been handled (after the message box, if any, was closed).
    void ended(bool sent);

private:
    // Hands the outcome to this object's thread (callable from the worker).
    void reportLater(int code, const QString& detail);
    void transferEnded(int code, const QString& detail);
    void handleOutcome(bool sent);

    std::thread m_worker;
    bool m_counted = false;
    bool m_started = false;
    bool m_ending = false;
};

} // namespace email
