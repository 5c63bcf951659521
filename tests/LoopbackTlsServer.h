#pragma once
// The common part of the test servers on 127.0.0.1 that speak TLS: certificates made by openssl in
// a temporary folder (a test authority, a server certificate for 127.0.0.1 signed by it, and an
// unrelated authority), and a fixture script started with Python that prints its port on the
// first line of its output.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

class LoopbackTlsServer {
public:
    ~LoopbackTlsServer() { stop(); }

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

protected:
    // `authority` names the test authority that signs the server certificate; `what` names the
    // server in failure reasons.
    LoopbackTlsServer(const QString& authority, const QString& what)
        : m_authority(authority)
        , m_what(what)
    {
    }

    // The temporary folder with the certificates in it (made once); false and the reason on failure.
    bool prepare(QString* error)
    {
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        return QFileInfo::exists(path("server.pem")) || makeCertificates(error);
    }

    // Runs `python` with `args` and reads the port the script prints.
    bool launch(const QString& python, const QStringList& args, QString* error,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(python, args);
        if (!m_process.waitForStarted(10000))
            return fail(error, m_what + QStringLiteral(" did not start"));
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(200);
        m_port = m_process.readLine().trimmed().toInt();
        if (m_port <= 0)
            return fail(error, m_what + QStringLiteral(" gave no port"));
        return true;
    }

    // One more server certificate signed by the test authority, as <name>.pem and <name>.key, with
    // the common name and subject-alternative-name line given (made once).
    bool makeServerCertificate(
        const QString& name, const QString& commonName, const QString& altNames, QString* error)
    {
        if (!prepare(error))
            return false;
        if (QFileInfo::exists(path(name + ".pem")))
            return true;
        QFile f(path(name + ".ext"));
        if (!f.open(QIODevice::WriteOnly)
            || f.write(("basicConstraints=CA:FALSE\nsubjectAltName=" + altNames
                   + "\nextendedKeyUsage=serverAuth\n")
                           .toUtf8())
                < 0)
            return fail(error, QStringLiteral("cannot write the extension file"));
        f.close();
        return openssl(
                   { "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                       path(name + ".key"), "-out", path(name + ".csr"), "-subj", "/CN=" + commonName },
                   error)
            && openssl({ "x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.pem"), "-CAkey",
                           path("ca.key"), "-CAcreateserial", "-out", path(name + ".pem"), "-days", "2",
                           "-extfile", path(name + ".ext") },
                error);
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static bool fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

private:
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
                           "-subj", QStringLiteral("/CN=") + m_authority },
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
    QString m_authority;
    QString m_what;
    int m_port = 0;
};
