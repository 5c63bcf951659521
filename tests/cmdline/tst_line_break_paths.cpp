// Folders and servers whose text holds a line break (CR or LF) would be saved as other ones (the
// settings file keeps one value per line): they are refused where they come in. Silent runs given
// such an option end with 2 and the reason, leaving the settings file as it was; the window
// refuses them from its command line, its typed fields and its folder choosers with a box, and
// saves the folders it had.
#include "ProgramRun.h"
#include "ProgramWindow.h"
#include "app/App.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "platform/NetworkInterfaces.h"
#include "settings/PrefsTestSupport.h"
#include "settingspages/SettingsPagesController.h"
#include "settingspanel/TestSettingsPanel.h"
#include "widgets/BevelButton.h"
#include "widgets/TBCanvas.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kHomeButton = 0;
constexpr int kSettingsButton = 6;

const QByteArray kRefused = "\" cannot be used: its name holds a line break, which the settings cannot keep.";

QString shown(QString path)
{
    return path.replace('\r', QLatin1String("\\r")).replace('\n', QLatin1String("\\n"));
}

} // namespace

class TstLineBreakPaths : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    int m_runs = 0;
    QStringList m_boxes;

    // A folder under the test's root whose last name holds the given text; made on disk.
    QString folderNamed(const QString& name)
    {
        const QString path = m_root.filePath(name);
        return QDir().mkpath(path) ? path : QString();
    }

    // Clicks into the field, selects all and pastes the text: the one way a user gets a line
    // break into a one-line field.
    static void pasteInto(QLineEdit* field, const QString& text)
    {
        QVERIFY2(field->isVisible() && field->isEnabled(), qPrintable(field->objectName()));
        QGuiApplication::clipboard()->setText(text);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), text);
    }

    static void toolbar(Window_Main& w, int entry)
    {
        QTest::mouseClick(w.TBCanvas1, Qt::LeftButton, {}, w.TBCanvas1->entryRect(entry).center());
        QTRY_COMPARE(w.TBCanvas1->selectedIndex(), entry);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        Globals::setMsgBoxSeam([this](const QString& m, const QString&) { m_boxes << m; });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", "02:00:00:00:00:B2", "192.0.2.20" } };
        });
    }

    void silentRunRefuses_data()
    {
        QTest::addColumn<QString>("option"); // the key, to which the path is appended
        QTest::addColumn<QString>("name"); // the folder's last name; empty: a server address
        QTest::addColumn<QByteArray>("what");
        QTest::newRow("log folder, LF") << "/LOGLOC-"
                                        << "log\nfolder" << QByteArray("The log folder");
        QTest::newRow("log folder, CR") << "/LOGLOC-"
                                        << "log\rfolder" << QByteArray("The log folder");
        QTest::newRow("test folder, LF") << "/FOLDER-"
                                         << "test\nfolder" << QByteArray("The test folder");
        QTest::newRow("server, CR LF") << "/SERVER-"
                                       << "" << QByteArray("The server address");
    }
    void silentRunRefuses()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        QFETCH(QByteArray, what);
        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        const QProcessEnvironment env = programrun::freshHome(home, { "logs", "target" });
        const QString settings = home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini";
        const QByteArray stored
            = "[General Settings]\nLog=True\nLogFolder=" + home.toUtf8() + "/logs\nCheckForUpdate=False\n";
        testfiles::writeFile(settings, stored);
        const QString path = name.isEmpty() ? QStringLiteral("127.0.0.1\r\n") : folderNamed(name);
        QVERIFY(!path.isEmpty());
        QStringList args { "/SILENT-TRUE", "/PACKETS-2" };
        if (option != QLatin1String("/FOLDER-") && option != QLatin1String("/SERVER-"))
            args << "/FOLDER-" + home + "/target";
        args << option + path;

        const programrun::Outcome o = programrun::run(QStringLiteral(PELVANE_BINARY), args, env, 60000);
        QVERIFY(o.ended);
        QCOMPARE(o.status, QProcess::NormalExit);
        const QByteArray reason = what + " \"" + shown(path).toUtf8() + kRefused;
        QVERIFY2(o.code == 2, o.errors.constData());
        QVERIFY2(o.errors.contains("Pelvane ends with exit code 2: " + reason + '\n'), o.errors.constData());
        const QByteArray debug = programrun::readFile(home + "/data/Brenmoor/Pelvane/Kavox_Debug.txt");
        QVERIFY2(debug.contains(reason), debug.constData());
        QCOMPARE(programrun::readFile(settings), stored);
        // No test ran: nothing logged, no test file made.
        QVERIFY(!QFile::exists(home + "/logs/Kavox_Log.csv"));
        QCOMPARE(QDir(home + "/target").entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The window, given such a log folder on its command line, then typed into its fields and
    // chosen in its folder dialogs: each is refused with a box, and the close saves what it had.
    void windowRefuses()
    {
        prefstest::resetRun();
        const QString logs = folderNamed(QStringLiteral("logs"));
        const QString lfLogs = folderNamed(QStringLiteral("window\nlogs"));
        const QString crFolder = folderNamed(QStringLiteral("window\rtarget"));
        const QString target = folderNamed(QStringLiteral("target"));
        QVERIFY(!logs.isEmpty() && !lfLogs.isEmpty() && !crFolder.isEmpty() && !target.isEmpty());
        prefstest::writeFile(prefstest::settingsPath(),
            "[General Settings]\nLog=True\nLogFolder=" + logs.toUtf8() + "\nCheckForUpdate=False\n");
        App::CommandArgs = { "LOGLOC-" + lfLogs }; // as the start-up reads "/LOGLOC-..."
        App::AutoStart = false;
        m_boxes.clear();
        auto w = programwindow::open();
        const auto closeWindow = qScopeGuard([&] {
            App::CommandArgs.clear();
            settingspages::Controller::folderDialogSeam = {};
            settings::setFolderDialogSeam({});
            w.reset();
        });
        QVERIFY(programwindow::startupDone(*w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QString logBox = "The log folder \"" + shown(lfLogs) + kRefused;
        QCOMPARE(m_boxes, QStringList { logBox });
        QCOMPARE(w->TextField_LogFolder->text(), logs);

        // Typed on the general settings page, then the focus moves on.
        m_boxes.clear();
        toolbar(*w, kSettingsButton);
        QTest::mouseClick(w->BevelButton_GeneralSettings, Qt::LeftButton);
        pasteInto(w->TextField_LogFolder, lfLogs);
        QTest::keyClick(w->TextField_LogFolder, Qt::Key_Tab);
        QTRY_COMPARE(m_boxes, QStringList { logBox });
        QCOMPARE(w->TextField_LogFolder->text(), logs);
        QCOMPARE(Globals::LogFolder, logs);

        // Chosen with the log folder's browse button.
        m_boxes.clear();
        settingspages::Controller::folderDialogSeam
            = [&](const QString&, const QString&, const QString&, const QString&) { return lfLogs; };
        QTest::mouseClick(w->PushButton_LogFolder, Qt::LeftButton);
        QCOMPARE(m_boxes, QStringList { logBox });
        QCOMPARE(w->TextField_LogFolder->text(), logs);
        QCOMPARE(Globals::LogFolder, logs);

        // Typed as the test folder, then the focus moves on: not kept among the recent folders.
        m_boxes.clear();
        toolbar(*w, kHomeButton);
        pasteInto(w->ComboBox_FolderKavoServer->lineEdit(), crFolder);
        QTest::keyClick(w->ComboBox_FolderKavoServer->lineEdit(), Qt::Key_Tab);
        QTRY_COMPARE(m_boxes, QStringList { "The test folder \"" + shown(crFolder) + kRefused });
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString());
        for (int i = 0; i < w->ComboBox_FolderKavoServer->count(); ++i)
            QVERIFY(!w->ComboBox_FolderKavoServer->itemText(i).contains(QLatin1String("window")));

        // Chosen with the test folder's browse button.
        m_boxes.clear();
        settings::setFolderDialogSeam(
            [&](const QString&, const QString&, const QString&, const QString&) { return crFolder; });
        QTest::mouseClick(w->PushButton_Folder, Qt::LeftButton);
        QCOMPARE(m_boxes, QStringList { "The test folder \"" + shown(crFolder) + kRefused });
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QString());

        // A folder that is fine is kept, so the close has a test folder to save.
        pasteInto(w->ComboBox_FolderKavoServer->lineEdit(), target);
        QTest::keyClick(w->ComboBox_FolderKavoServer->lineEdit(), Qt::Key_Tab);

        w->close();
        const QByteArray saved = prefstest::readAll(prefstest::settingsPath());
        QVERIFY2(saved.contains("\nLogFolder=" + logs.toUtf8() + '\n'), saved.constData());
        QVERIFY2(saved.contains(target.toUtf8()), saved.constData());
        QVERIFY2(!saved.contains("window"), saved.constData());
    }
};

QTEST_MAIN(TstLineBreakPaths)
#include "tst_line_break_paths.moc"
