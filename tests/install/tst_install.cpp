// The installed layout: `cmake --install` into a temporary prefix (with a blank in its path), its
// files, and bin/pelvane started silently from there, finding the helper inside the installed bundle.
#include "ProgramRun.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Runs `cmake --install` once in initTestCase into a prefix under the temporary root, and every
// later test reads that tree. installedProgramFindsItsHelper briefly renames a file inside it and
// puts it back.
class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_prefix;
    // Counts runs of the installed program so each run gets its own home folder.
    int m_runs = 0;

    QString lib() const { return m_prefix + "/lib/pelvane"; }

    programrun::Outcome runInstalled(const QString& target)
    {
        // The first call uses home1, the next home2, so no run sees settings or files left by an
        // earlier one.
        const QString home = m_root.filePath(QStringLiteral("home%1").arg(++m_runs));
        const QProcessEnvironment env = programrun::freshHome(home);
        // Creates the target folder before the program is started with it.
        QDir().mkpath(target);
        return programrun::run(
            m_prefix + "/bin/pelvane", { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2" }, env, 120000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The blank in this folder name checks that the install and the launcher cope with spaces
        // in paths.
        m_prefix = m_root.filePath(QStringLiteral("install prefix"));
        QProcess install;
        // Merged channels let the failure message below show everything the install printed.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(PELVANE_CMAKE),
            { "--install", QStringLiteral(PELVANE_BUILD_DIR), "--prefix", m_prefix });
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
            install.readAll().constData());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("program") << "lib/pelvane/Pelvane" << true;
        QTest::newRow("test helper") << "lib/pelvane/Helpers/Kavo_Helper1" << true;
        QTest::newRow("scan helper") << "lib/pelvane/Helpers/Kavo_Helper2" << true;
        QTest::newRow("server") << "lib/pelvane/Kavo_Server" << true;
        QTest::newRow("help contents") << "lib/pelvane/SharedSupport/toc.inc" << false;
        QTest::newRow("help page") << "lib/pelvane/SharedSupport/index.html" << false;
        QTest::newRow("desktop entry") << "share/applications/pelvane.desktop" << false;
        QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/pelvane.svg" << false;
    }
    void layout()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        // Each row must name a non-empty regular file whose executable bit matches the row's flag.
        const QFileInfo f(m_prefix + '/' + path);
        QVERIFY2(f.isFile() && f.size() > 0, qPrintable(f.filePath()));
        QCOMPARE(f.isExecutable(), executable);
    }

    void launcherIsARelativeLinkToTheBundle()
    {
        const QFileInfo launcher(m_prefix + "/bin/pelvane");
        QVERIFY(launcher.isSymLink());
        // The link is compared with the canonical path of the bundle's program.
        QCOMPARE(launcher.symLinkTarget(), QFileInfo(lib() + "/Pelvane").canonicalFilePath());
        // Relative, so the installed tree may be moved or packaged from a staging folder.
        char link[4096];
        // readlink does not add a terminating zero, so only the n bytes it returns are used.
        const ssize_t n = ::readlink(QFile::encodeName(launcher.filePath()).constData(), link, sizeof link);
        QVERIFY(n > 0);
        QCOMPARE(QByteArray(link, n), QByteArray("../lib/pelvane/Pelvane"));
    }

    void desktopEntryIsValid()
    {
        const QString entry = m_prefix + "/share/applications/pelvane.desktop";
        const QString text = QString::fromUtf8(programrun::readFile(entry));
        // The surrounding newlines make the whole line match, so a longer Exec line with arguments
        // would not pass.
        QVERIFY(text.contains("\nExec=pelvane\n"));
        QVERIFY(text.contains("\nIcon=pelvane\n"));
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/deps.sh installs it)");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(validate, { entry });
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }

    // Started through bin/pelvane, the program finds Kavo_Helper1 in the installed bundle and runs
    // the test to its end; without that helper it says so and ends with 2.
    void installedProgramFindsItsHelper()
    {
        const QString target = m_root.filePath("target");
        const programrun::Outcome ok = runInstalled(target);
        QVERIFY2(ok.ended, "the installed program did not end by itself");
        QCOMPARE(ok.status, QProcess::NormalExit);
        QVERIFY2(ok.code == 0, ok.errors.constData());
        // The target folder must hold no files once the run has ended.
        QVERIFY(QDir(target).entryList(QDir::Files).isEmpty()); // the test file was made and removed

        const QString helper = lib() + "/Helpers/Kavo_Helper1";
        QVERIFY(QFile::rename(helper, helper + ".away"));
        // Runs the program with the helper renamed away.
        const programrun::Outcome missing = runInstalled(target);
        // The helper is renamed back before any check, because a failing QVERIFY returns at once
        // and would leave the bundle without it for later tests.
        QVERIFY(QFile::rename(helper + ".away", helper));
        QVERIFY(missing.ended);
        QCOMPARE(missing.code, 2);
        // Either the canonical or the plain helper path is accepted in the message.
        QVERIFY2(missing.errors.contains(
                     "The test helper is missing: " + QFileInfo(helper).canonicalFilePath().toUtf8())
                || missing.errors.contains("The test helper is missing: " + helper.toUtf8()),
            missing.errors.constData());
    }
};

// Builds a main function that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
