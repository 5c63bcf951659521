#pragma once
// An HTTPS server on 127.0.0.1 for the update check: the loopback test certificates, the fixture
// script serving each request from a control file, and the update source file that points the
// program at it.
#include "LoopbackTlsServer.h"
#include "update/VersionFetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

class VersionServer : public LoopbackTlsServer {
public:
    VersionServer()
        : LoopbackTlsServer(QStringLiteral("Pelvane Test Authority"), QStringLiteral("the server"))
    {
    }

    // Makes the certificates and starts the server; false and the reason on failure. With
    // `misnamed` the server shows a certificate whose common name is 127.0.0.1 but whose
    // alternative names name only another host.
    bool start(QString* error, bool misnamed = false)
    {
        stop();
        if (!prepare(error))
            return false;
        const QString certificate = misnamed ? QStringLiteral("misnamed") : QStringLiteral("server");
        if (misnamed
            && !makeServerCertificate(
                certificate, QStringLiteral("127.0.0.1"), QStringLiteral("DNS:other.test"), error))
            return false;
        setReply(200, QString());
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return fail(error, QStringLiteral("python3 is missing"));
        return launch(python,
            { QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/version_server.py"),
                path(certificate + ".pem"), path(certificate + ".key"), path("control.json"),
                path("requests.log") },
            error);
    }

    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(port()); }

    // What the next requests get; with endlessHeaders, header lines until the client goes; with
    // giantHeaderLine, first one header line of 300 KB.
    void setReply(int status, const QString& body, double delaySeconds = 0, bool endlessHeaders = false,
        bool giantHeaderLine = false)
    {
        QFile f(path("control.json"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QJsonDocument(
                QJsonObject { { "status", status }, { "body", body }, { "delay", delaySeconds },
                    { "endlessHeaders", endlessHeaders }, { "giantHeaderLine", giantHeaderLine } })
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
};
