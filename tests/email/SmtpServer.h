#pragma once
// An SMTP server on 127.0.0.1 for the e-mail tests: Debian's aiosmtpd run by the fixture script in
// one of three modes (plain; STARTTLS required with login; TLS from the start with login), with
// certificates made at start by openssl: a test authority, a server certificate for 127.0.0.1
// signed by it, and an unrelated authority. Each accepted message is read back as JSON.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

class SmtpServer {
public:
    static constexpr const char* kUser = "mailer";
    static constexpr const char* kPassword = "s3cr3t-Pw";

    ~SmtpServer() { stop(); }

    // Makes the certificates (once) and starts the server in `mode`; false and the reason on
    // failure. `replyDelaySeconds` holds back the server's answer to the message's data.
    bool start(const QString& mode, QString* error, double replyDelaySeconds = 0)
    {
        stop();
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        if (!QFileInfo::exists(path("server.pem")) && !makeCertificates(error))
            return false;
        m_mails = m_dir.filePath(QStringLiteral("mails-%1").arg(++m_starts));
        QDir().mkpath(m_mails);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SMTP_REPLY_DELAY", QString::number(replyDelaySeconds));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's own interpreter, which has python3-aiosmtpd.
        m_process.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/smtp_server.py"), mode, m_mails,
                path("server.pem"), path("server.key"), QString::fromLatin1(kUser),
                QString::fromLatin1(kPassword) });
        if (!m_process.waitForStarted(10000))
            return fail(error, QStringLiteral("the SMTP server did not start"));
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(200);
        m_port = m_process.readLine().trimmed().toInt();
        if (m_port <= 0)
            return fail(error, QStringLiteral("the SMTP server gave no port"));
        return true;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    int port() const { return m_port; }
    QString caFile() const { return path("ca.pem"); }
    QString otherCaFile() const { return path("other.pem"); }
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

    // A loopback port that nothing listens on.
    static int closedPort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const int port = probe.serverPort();
        probe.close();
        return port;
    }

    static QByteArray attachmentBytes(const QJsonObject& attachment)
    {
        return QByteArray::fromBase64(attachment.value("data").toString().toLatin1());
    }

private:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    static bool fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    bool makeCertificates(QString* error)
    {
        QFile f(path("server.ext"));
        if (!f.open(QIODevice::WriteOnly)
            || f.write(
                   "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n")
                < 0)
            return fail(error, QStringLiteral("cannot write the extension file"));
        f.close();
        const QStringList ec { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes" };
        const QStringList caExt { "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
            "keyUsage=critical,keyCertSign,cRLSign" };
        return openssl(QStringList { "req", "-x509" } + ec + caExt
                       + QStringList { "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "2",
                           "-subj", "/CN=Pelvane Mail Test Authority" },
                   error)
            && openssl(QStringList { "req", "-x509" } + ec + caExt
                    + QStringList { "-keyout", path("other.key"), "-out", path("other.pem"), "-days", "2",
                        "-subj", "/CN=Unrelated Authority" },
                error)
            && openssl(QStringList { "req" } + ec
                    + QStringList { "-keyout", path("server.key"), "-out", path("server.csr"), "-subj",
                        "/CN=127.0.0.1" },
                error)
            && openssl({ "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey",
                           path("ca.key"), "-CAcreateserial", "-out", path("server.pem"), "-days", "2",
                           "-extfile", path("server.ext") },
                error);
    }

    bool openssl(const QStringList& args, QString* error)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return fail(error,
                QStringLiteral("openssl ") + args.join(u' ') + QStringLiteral(": ")
                    + QString::fromLocal8Bit(p.readAll()));
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_mails;
    int m_port = 0;
    int m_starts = 0;
};
