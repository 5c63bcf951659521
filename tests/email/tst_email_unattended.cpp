// The real Pelvane program in an unattended run with the results e-mail on: it sends its mail
// (STARTTLS with the stored, scrambled password) and ends only once the send has its outcome,
// with the exit code of the test either way.
#include "ProgramRun.h"
#include "SmtpServer.h"
#include "core/Rc4Scramble.h"

#include <QtTest>

#include <csignal>

namespace {

const int kRunLimitMs = 90000;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TstEmailUnattended : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    SmtpServer m_smtp;
    int m_runs = 0;
    QString m_home;

    QProcessEnvironment freshHome()
    {
        m_home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        return programrun::freshHome(m_home);
    }

    QString debugLog() const
    {
        return QString::fromUtf8(programrun::readFile(m_home + "/data/Brenmoor/Pelvane/Kavox_Debug.txt"));
    }

    // Stored settings: no log, no update check, the results e-mail "Always" over STARTTLS with login.
    void storeSettings(int port)
    {
        const QByteArray password
            = core::scramblePassword(QString::fromLatin1(SmtpServer::kPassword), core::builtInPassPhrase())
                  .toUtf8();
        writeFile(m_home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini",
            "[General Settings]\nLog=False\nCheckForUpdate=False\nShowChartInPrintout=True\n"
            "[Email Settings]\nEmailEnable=True\nEmailWhen=1\nEmailSMTPServer=127.0.0.1\nEmailUserName="
                + QByteArray(SmtpServer::kUser) + "\nEmailPassword=" + password
                + "\nEmailFrom=pelvane@x.test\nEmailTo=ops@x.test\nEmailSubject=\nEmailConnEncrypt="
                  "4\nEmailPort="
                + QByteArray::number(port) + "\n");
        QVERIFY(SmtpServer::writeCaSetting(m_smtp.caFile(), m_home + "/config"));
    }

    programrun::Outcome runFolderTest(const QProcessEnvironment& env)
    {
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        return programrun::run(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2" }, env, kRunLimitMs);
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void sendsAndWaitsForTheOutcome()
    {
        QString error;
        // The server holds back its answer to the message: the run must still be there to get it.
        QVERIFY2(m_smtp.start("starttls", &error, 1.5), qPrintable(error));
        const QProcessEnvironment env = freshHome();
        storeSettings(m_smtp.port());
        const programrun::Outcome o = runFolderTest(env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QCOMPARE(o.status, QProcess::NormalExit);
        QVERIFY2(o.code == 0, o.errors.constData());
        QVERIFY(QFileInfo::exists(m_smtp.mailFolder() + "/replied-1"));
        const QList<QJsonObject> mails = m_smtp.mails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0]["tls"].toBool(), true);
        QCOMPARE(mails[0]["login"].toString(), QString::fromLatin1(SmtpServer::kUser));
        QCOMPARE(mails[0]["rcpt_tos"].toArray(), QJsonArray { "ops@x.test" });
        QCOMPARE(mails[0]["subject"].toString(), QStringLiteral("Pelvane Results"));
        const QString html = mails[0]["html"].toString();
        QVERIFY(html.contains("<td><strong>Status:</strong></td><td>&nbsp; &nbsp;Finished...</td>"));
        QVERIFY(html.endsWith("<br></body></html>"));
        const QJsonArray attachments = mails[0]["attachments"].toArray();
        QCOMPARE(attachments.size(), 1);
        QVERIFY(SmtpServer::attachmentBytes(attachments[0].toObject()).startsWith("\xFF\xD8"));
        QVERIFY(!debugLog().contains(SmtpServer::kPassword));
        QVERIFY(!o.errors.contains(SmtpServer::kPassword));
    }

    // The same with the e-mail settings given on the command line only.
    void settingsFromTheCommandLine()
    {
        QString error;
        QVERIFY2(m_smtp.start("starttls", &error), qPrintable(error));
        const QProcessEnvironment env = freshHome();
        writeFile(m_home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini",
            "[General Settings]\nLog=False\nCheckForUpdate=False\n");
        QVERIFY(SmtpServer::writeCaSetting(m_smtp.caFile(), m_home + "/config"));
        const QString password
            = core::scramblePassword(QString::fromLatin1(SmtpServer::kPassword), core::builtInPassPhrase());
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        const programrun::Outcome o = programrun::run(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2", "/EMAIL-56", "/SMTP1-127.0.0.1",
                QStringLiteral("/SMTP2-") + SmtpServer::kUser, "/SMTP3-" + password, "/SMTP4-pelvane@x.test",
                "/SMTP5-ops@x.test, dev@x.test", "/SMTP6-2", "/SMTP7-" + QString::number(m_smtp.port()),
                "/SMTP8-Nightly" },
            env, kRunLimitMs);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        const QList<QJsonObject> mails = m_smtp.mails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0]["tls"].toBool(), true);
        QCOMPARE(mails[0]["login"].toString(), QString::fromLatin1(SmtpServer::kUser));
        QCOMPARE(mails[0]["rcpt_tos"].toArray(), (QJsonArray { "ops@x.test", "dev@x.test" }));
        QCOMPARE(mails[0]["subject"].toString(), QStringLiteral("Nightly"));
        QVERIFY(!debugLog().contains(SmtpServer::kPassword));
    }

    // A stop signal while the server sits on the end of the message: the send is given up, the run
    // ends at once (the bound is generous; it takes well under a second) and the log says so.
    void stopSignalAbandonsAHangingSend()
    {
        QString error;
        QVERIFY2(m_smtp.start("starttls", &error, 3600), qPrintable(error)); // never answers the data
        const QProcessEnvironment env = freshHome();
        storeSettings(m_smtp.port());
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELVANE_BINARY), { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2" });
        QVERIFY(p.waitForStarted(10000));
        // The server has the whole message once it writes it down; from then on it says nothing.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(m_smtp.mailFolder() + "/mail-1.json") || p.state() == QProcess::NotRunning,
            kRunLimitMs);
        QCOMPARE(p.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        QVERIFY2(p.waitForFinished(10000), "the run did not end within 10 s of SIGTERM");
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        QVERIFY2(errors.contains("Stopped by SIGTERM"), errors.constData());
        const QString log = debugLog();
        QVERIFY2(log.contains("Email not sent to ops@x.test - abandoned"), qPrintable(log));
        QVERIFY(!QFileInfo::exists(m_smtp.mailFolder() + "/replied-1"));
        QVERIFY(!log.contains(SmtpServer::kPassword));
    }

    // A send that fails leaves the exit code of the test as it was; the failure is in the debug log.
    void failedSendKeepsTheExitCode()
    {
        QString error;
        QVERIFY2(m_smtp.start("starttls", &error), qPrintable(error));
        const QProcessEnvironment env = freshHome();
        storeSettings(SmtpServer::closedPort());
        const programrun::Outcome o = runFolderTest(env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        const QString log = debugLog();
        QVERIFY2(log.contains("Email not sent to ops@x.test - error 7"), qPrintable(log));
        QVERIFY(!log.contains(SmtpServer::kPassword));
        QVERIFY(m_smtp.mails().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstEmailUnattended)
#include "tst_email_unattended.moc"
