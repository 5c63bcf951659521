#pragma once
// An HTTPS server on 127.0.0.1 for the update check: certificates made at start by openssl (a test
// authority and a server certificate for 127.0.0.1 signed by it, plus an unrelated authority), the
// fixture script serving each request from a control file, and the update source file that points
// the program at it.
#include "update/VersionFetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

class VersionServer {
public:
    ~VersionServer() { stop(); }

    // Makes the certificates and starts the server; false and the reason on failure.
    bool start(QString* error)
    {
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        const QString ext = path("server.ext");
        QFile f(ext);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(
                   "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n")
                < 0)
            return fail(error, QStringLiteral("cannot write the extension file"));
        f.close();
        const QStringList ec { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes" };
        const QStringList caExt { "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
            "keyUsage=critical,keyCertSign,cRLSign" };
        if (!openssl(QStringList { "req", "-x509" } + ec + caExt
                    + QStringList { "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "2", "-subj",
                        "/CN=Pelvane Test Authority" },
                error)
            || !openssl(QStringList { "req", "-x509" } + ec + caExt
                    + QStringList { "-keyout", path("other.key"), "-out", path("other.pem"), "-days", "2",
                        "-subj", "/CN=Unrelated Authority" },
                error)
            || !openssl(QStringList { "req" } + ec
                    + QStringList { "-keyout", path("server.key"), "-out", path("server.csr"), "-subj",
                        "/CN=127.0.0.1" },
                error)
            || !openssl(
                { "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                    "-CAcreateserial", "-out", path("server.pem"), "-days", "2", "-extfile", ext },
                error))
            return false;
        setReply(200, QString());
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return fail(error, QStringLiteral("python3 is missing"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(python,
            { QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/version_server.py"), path("server.pem"),
                path("server.key"), path("control.json"), path("requests.log") });
        if (!m_process.waitForStarted(10000))
            return fail(error, QStringLiteral("the server did not start"));
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(200);
        m_port = m_process.readLine().trimmed().toInt();
        if (m_port <= 0)
            return fail(error, QStringLiteral("the server gave no port"));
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
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }
    QString caFile() const { return path("ca.pem"); }
    QString otherCaFile() const { return path("other.pem"); }

    // What the next requests get.
    void setReply(int status, const QString& body, double delaySeconds = 0)
    {
        QFile f(path("control.json"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QJsonDocument(
                QJsonObject { { "status", status }, { "body", body }, { "delay", delaySeconds } })
                        .toJson());
    }

    // The paths asked for so far, in order.
    QStringList requests() const
    {
        QFile f(path("requests.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Points the program at a host with a CA file (either may be empty).
    static bool writeSource(const QString& host, const QString& caFile)
    {
        const QString file = update::updateSourceFile();
        if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path()))
            return false;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return f.write(("Host=" + host + "\nCAFile=" + caFile + "\n").toUtf8()) > 0;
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

private:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    static bool fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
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
    int m_port = 0;
};
