// The real Pelvane program in silent runs, against what its settings folder holds: a settings file
// full of values out of their range still gives one normal test, the files it leaves are
// owner-only, and the e-mail password of the command line, in any shape the reader might take it,
// shows neither in the debug log nor on standard error.
#include "ProgramRun.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

const int kRunLimitMs = 60000;

using programrun::Outcome;
using programrun::readFile;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

class TstSettingsSilentRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    int m_runs = 0;
    QString m_home;

    QProcessEnvironment freshHome()
    {
        m_home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        QProcessEnvironment env = programrun::freshHome(m_home, { "target", "logs" });
        env.remove("PELVANE_PASS_PHRASE");
        return env;
    }

    QString folder() const { return m_home + "/data/Brenmoor/Pelvane"; }
    QString target() const { return m_home + "/target"; }
    QString logFile() const { return m_home + "/logs/Kavox_Log.csv"; }

    Outcome run(const QStringList& args, const QProcessEnvironment& env)
    {
        return programrun::run(QStringLiteral(PELVANE_BINARY), args, env, kRunLimitMs);
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void corruptSettingsGiveANormalRun()
    {
        const QProcessEnvironment env = freshHome();
        // Every number out of its range: an endless series, huge packets, a huge window,
        // negative test settings. Each takes its default.
        const QByteArray settings = "[NetworkInterface]\n"
                                    "SharedSettings=0,True,True,True,-1,-1,False,True,True,False,99999,99999,"
                                    "-10,-10,-1,0,0\n"
                                    "[General Settings]\n"
                                    "Log=True\n"
                                    "LogFolder="
            + QFile::encodeName(m_home + "/logs")
            + "\n"
              "CheckForUpdate=False\n"
              "MultipleTestsQty=99999999999\n"
              "MultipleTestsDelay=-4\n"
              "ToolbarStyle=99999\n"
              "WindowSize=99999,99999\n"
              "ChunkSize=-8\n"
              "PacketCreate=-9\n"
              "DefaultDisplay=99\n"
              "LogColumnWidths=-1,99999999\n"
              "[Email Settings]\n"
              "EmailBelow=-99999\n"
              "EmailConnEncrypt=99999\n";
        writeFile(folder() + "/Kavox_Settings.ini", settings);
        // What an earlier run left, readable by others.
        writeFile(folder() + "/Kavox_Debug.txt", "an earlier run\n");
        QVERIFY(QFile::setPermissions(folder() + "/Kavox_Debug.txt",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(QFile::setPermissions(folder(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));

        const Outcome o = run({ "/SILENT-TRUE", "/FOLDER-" + target() }, env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QCOMPARE(o.status, QProcess::NormalExit);
        QVERIFY2(o.code == 0, o.errors.constData());
        QCOMPARE(readFile(folder() + "/Kavox_Settings.ini"), settings); // a silent run saves nothing

        // One test of the default ten packets of the default size (1 MB).
        const QStringList rows = QString::fromUtf8(readFile(logFile())).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 2);
        const QStringList fields = rows[1].mid(1, rows[1].size() - 2).split("\",\"");
        QCOMPARE(fields.size(), 23);
        QCOMPARE(fields[9], QString("10"));
        QCOMPARE(fields[5], QString("1 MB"));
        QCOMPARE(fields[21], QString("Finished..."));

        QCOMPARE(modeOf(folder()), mode_t(0700));
        QCOMPARE(modeOf(folder() + "/Kavox_Debug.txt"), mode_t(0600));
        QVERIFY(!readFile(folder() + "/Kavox_Debug.txt").contains("an earlier run"));
        QCOMPARE(modeOf(logFile()), mode_t(0600));
    }

    void passwordNeverShows()
    {
        // Every shape in which the command line may carry the password; the reader's key rule
        // finds SMTP3 in each, and a password holding " /" is cut into pieces.
        const QStringList shapes { "/SMTP3", "-pwOne111", "/", "SMTP3-pwTwo222",
            "/SMTP3-pwThree333 /pwFour444", "/smtp3pwFive555", "/SMTP3-pwSix666 /x-pwSeven777" };
        const QStringList secrets { "pwone111", "pwtwo222", "pwthree333", "pwfour444", "pwfive555",
            "pwsix666", "pwseven777" };
        auto check = [&](const Outcome& o, int code) {
            QVERIFY2(o.ended, "the silent run did not end by itself");
            QCOMPARE(o.code, code);
            const QByteArray debug = readFile(folder() + "/Kavox_Debug.txt").toLower();
            const QByteArray errors = o.errors.toLower();
            QVERIFY(debug.contains("smtp3-********"));
            for (const QString& s : secrets) {
                QVERIFY2(!debug.contains(s.toUtf8()), qPrintable("debug log shows " + s));
                QVERIFY2(!errors.contains(s.toUtf8()), qPrintable("standard error shows " + s));
            }
        };

        QProcessEnvironment env = freshHome();
        writeFile(folder() + "/Kavox_Settings.ini", "[General Settings]\nCheckForUpdate=False\n");
        check(run(QStringList { "/SILENT-TRUE", "/FOLDER-" + target(), "/PACKETS-2" } + shapes
                      + QStringList { "/NOTE-n" },
                  env),
            0);

        // A run that fails tells why; the password stays out of that too.
        env = freshHome();
        writeFile(folder() + "/Kavox_Settings.ini", "[General Settings]\nCheckForUpdate=False\n");
        check(
            run(QStringList { "/SILENT-TRUE", "/FOLDER-" + m_home + "/missing", "/PACKETS-2" } + shapes, env),
            1);
    }
};

QTEST_GUILESS_MAIN(TstSettingsSilentRun)
#include "tst_settings_silent_run.moc"
