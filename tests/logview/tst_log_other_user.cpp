// The log page of a window run by a user other than root (nobody, uid 65534), whose results log
// another user owns: a log that is read-only for them is locked for reading and loads; one they
// may not read at all says why. Root reads every file, so only such a user meets these cases. The
// window runs in a copy of this program started as that user; it prints what its log page shows.
#include "LogRecords.h"
#include "ProgramWindow.h"
#include "TestFiles.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "widgets/TBCanvas.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using logrecords::line;
using logrecords::record;

constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;
constexpr int kLogButton = 4;
const char kLoadLog[] = "--load-log";

// A file or folder with this owner and these permission bits.
bool own(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

// The other user's side: the window as the program opens it, its log page chosen on the toolbar.
// Prints each box and the number of rows the log list shows.
int loadLogPage(int argc, char** argv)
{
    QApplication app(argc, argv);
    Globals::setMsgBoxSeam([](const QString& message, const QString& title) {
        std::printf("box %s|%s\n", qPrintable(title), qPrintable(QString(message).replace('\n', ' ')));
    });
    Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
    std::unique_ptr<Window_Main> w = programwindow::open();
    if (!programwindow::startupDone(*w))
        return 3;
    QTest::mouseClick(w->TBCanvas1, Qt::LeftButton, {}, w->TBCanvas1->entryRect(kLogButton).center());
    if (!QTest::qWaitFor([&] { return w->TBCanvas1->selectedIndex() == kLogButton; }, 10000))
        return 4;
    std::printf("rows %d\n", w->Listbox_Log->model()->rowCount());
    std::fflush(stdout);
    return 0;
}

} // namespace

class TstLogOtherUser : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_program; // the copy of this program the other user may run
    int m_runs = 0;

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run the window as another user");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty(),
            "setpriv (util-linux) is missing");
        QVERIFY(m_root.isValid());
        // The other user reaches the folders through this one, and runs the program from it (the
        // build folder may be closed to them).
        QVERIFY(own(m_root.path(), 0, 0, 0755));
        m_program = m_root.filePath(QStringLiteral("reader"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), m_program));
        QVERIFY(own(m_program, 0, 0, 0755));
    }

    void logOfAnotherOwner_data()
    {
        QTest::addColumn<uint>("owner"); // of the log: root (0) or the user
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("box"); // the log page's box; %1 is the log's path
        QTest::newRow("read-only for the user") << 0u << 0644 << 2 << QString();
        QTest::newRow("the user's own") << uint(kUser) << 0600 << 2 << QString();
        QTest::newRow("not readable for the user")
            << 0u << 0600 << 0 << "box Load Log|The results log \"%1\" could not be read: Permission denied";
    }
    void logOfAnotherOwner()
    {
        QFETCH(uint, owner);
        QFETCH(int, mode);
        QFETCH(int, rows);
        QFETCH(QString, box);
        const QString run = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        const QString home = run + "/home";
        const QString logs = run + "/logs";
        const QString settings = home + "/data/Brenmoor/Pelvane";
        QVERIFY(QDir().mkpath(settings) && QDir().mkpath(logs));
        for (const QString& sub : QStringList { "config", "cache", "runtime" })
            QVERIFY(QDir().mkpath(home + '/' + sub));
        QVERIFY(own(run, 0, 0, 0755));
        // Everything under home is the user's; the log's folder is root's, open to all to read.
        testfiles::writeFile(settings + "/Kavox_Settings.ini",
            "[General Settings]\nLog=True\nLogFolder=" + QFile::encodeName(logs)
                + "\nCheckForUpdate=False\n");
        for (const QString& path : { home, home + "/data", home + "/data/Brenmoor", settings,
                 home + "/config", home + "/cache", home + "/runtime" })
            QVERIFY(own(path, kUser, kGroup, 0700));
        QVERIFY(own(settings + "/Kavox_Settings.ini", kUser, kGroup, 0600));
        QVERIFY(own(logs, 0, 0, 0755));
        const QString log = logs + "/Kavox_Log.csv";
        testfiles::writeFile(log, line(core::resultsLogHeader()) + line(record("a")) + line(record("b")));
        QVERIFY(own(log, owner, owner == 0 ? 0 : kGroup, mode_t(mode)));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home);
        p.start(QStringLiteral("setpriv"),
            { "--reuid=" + QString::number(kUser), "--regid=" + QString::number(kGroup), "--clear-groups",
                "--", m_program, kLoadLog });
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        QVERIFY(p.waitForFinished(120000));
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            (out + p.readAllStandardError()).constData());

        QStringList boxes;
        int shown = -1;
        for (const QString& said : QString::fromUtf8(out).split('\n')) {
            if (said.startsWith(QLatin1String("box Load Log|")))
                boxes << said;
            else if (said.startsWith(QLatin1String("rows ")))
                shown = said.mid(5).toInt();
        }
        QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList { box.arg(log) });
        QCOMPARE(shown, rows);
        // Reading changes nothing of the log.
        struct stat st { };
        QVERIFY(::stat(QFile::encodeName(log).constData(), &st) == 0);
        QCOMPARE(uint(st.st_uid), owner);
        QCOMPARE(int(st.st_mode & 07777), mode);
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], kLoadLog) == 0)
        return loadLogPage(argc, argv);
    QApplication app(argc, argv);
    TstLogOtherUser t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_log_other_user.moc"
