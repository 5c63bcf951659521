#pragma once
// An SMTP server on 127.0.0.1 for the e-mail tests: Debian's aiosmtpd run by the fixture script in
// one of three modes (plain; STARTTLS required with login; TLS from the start with login), with
// the loopback test certificates. Each accepted message is read back as JSON.
#include "LoopbackTlsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

class SmtpServer : public LoopbackTlsServer {
public:
    static constexpr const char* kUser = "mailer";
    static constexpr const char* kPassword = "s3cr3t-Pw";

    SmtpServer()
        : LoopbackTlsServer(QStringLiteral("Pelvane Mail Test Authority"), QStringLiteral("the SMTP server"))
    {
    }

    // Makes the certificates (once) and starts the server in `mode`; false and the reason on
    // failure. `replyDelaySeconds` holds back the server's answer to the message's data.
    bool start(const QString& mode, QString* error, double replyDelaySeconds = 0)
    {
        stop();
        if (!prepare(error))
            return false;
        m_mails = path(QStringLiteral("mails-%1").arg(++m_starts));
        QDir().mkpath(m_mails);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SMTP_REPLY_DELAY", QString::number(replyDelaySeconds));
        // Debian's own interpreter, which has python3-aiosmtpd.
        return launch(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/smtp_server.py"), mode, m_mails,
                path("server.pem"), path("server.key"), QString::fromLatin1(kUser),
                QString::fromLatin1(kPassword) },
            error, env);
    }

    QString mailFolder() const { return m_mails; }

    // The messages accepted since the last start, in order.
    QList<QJsonObject> mails() const
    {
        QList<QJsonObject> list;
        for (int i = 1;; ++i) {
            QFile f(m_mails + QStringLiteral("/mail-%1.json").arg(i));
            if (!f.open(QIODevice::ReadOnly))
                break;
            list << QJsonDocument::fromJson(f.readAll()).object();
        }
        return list;
    }

    // Points the program's e-mail sender at this CA file (empty: the system's authorities).
    static bool writeCaSetting(const QString& caFile, const QString& configHome = QString())
    {
        const QString config = configHome.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            : configHome;
        const QString file = config + QStringLiteral("/Brenmoor/Pelvane/Kavox_Email.ini");
        if (!QDir().mkpath(QFileInfo(file).path()))
            return false;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return f.write(("CAFile=" + caFile + "\n").toUtf8()) > 0;
    }

    static QByteArray attachmentBytes(const QJsonObject& attachment)
    {
        return QByteArray::fromBase64(attachment.value("data").toString().toLatin1());
    }

private:
    QString m_mails;
    int m_starts = 0;
};
