// Everything the program writes about a test, byte for byte, against the files kept under
// tests/fixtures/outputs/: the results log rows, the results file, the results e-mail's body as
// the loopback SMTP server received it, the printed report's text and the "210" text the helper
// gets. The per-packet results come from a scripted helper, the date and the computer's name from
// seams, so every run writes the same bytes. The working folder and the server's port differ from
// run to run and are written as @WORK@ and @PORT@.
// PELVANE_UPDATE_OUTPUTS=1 writes the files anew (after a change that is meant to change them).
#include "TestFiles.h"
#include "TestRunFixture.h"
#include "email/SmtpServer.h"

#include "app/Globals.h"
#include "app/Services.h"
#include "resultsfiles/ResultsFilesController.h"
#include "testrun/TestRun.h"
#include "widgets/Timer.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Globals;

namespace {

const QString kFixtures = QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/outputs");

using testfiles::pdfText;
using testfiles::readFile;

} // namespace

class TstTestOutputs : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    QStringList boxes;
    QTemporaryDir work { QStringLiteral("/tmp/pgoutXXXXXX") };
    SmtpServer smtp;
    fixture::KavoServer server;
    QString nextFile, nextPdf;
    QString helperLog;
    bool update = qEnvironmentVariableIntValue("PELVANE_UPDATE_OUTPUTS") == 1;

    // The working folder and the server's port, which differ between runs, as fixed words.
    QByteArray normalized(QByteArray bytes) const
    {
        bytes.replace(work.path().toUtf8(), "@WORK@");
        if (server.port != 0) {
            QString text = QString::fromUtf8(bytes);
            text.replace(
                QRegularExpression(QStringLiteral("\\b%1\\b").arg(server.port)), QStringLiteral("@PORT@"));
            bytes = text.toUtf8();
        }
        return bytes;
    }

    void compare(const QString& run, const QString& output, const QByteArray& actual)
    {
        const QString path = kFixtures + QLatin1Char('/') + run + QLatin1Char('.') + output;
        const QByteArray bytes = normalized(actual);
        if (update) {
            QDir().mkpath(kFixtures);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            return;
        }
        const QByteArray expected = readFile(path);
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("missing ") + path));
        if (bytes != expected) {
            QFile out(work.filePath(run + QLatin1Char('.') + output));
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
        }
        QVERIFY2(bytes == expected,
            qPrintable(QStringLiteral("%1 differs from %2 (written: %3)")
                           .arg(output, path, work.filePath(run + "." + output))));
    }

    // Runs one test through the window with the scripted helper in `mode` and compares every output.
    void runAndCompare(const QString& run, const QString& mode)
    {
        QFile::remove(LogFile);
        QFile::remove(helperLog);
        qputenv("SCRIPT_MODE", mode.toUtf8());
        const qsizetype mailsBefore = smtp.mails().size();

        // The fixed parts of the interface the test is stamped with.
        w->Label_IPv4Address->setText(QStringLiteral("192.0.2.10"));
        w->Label_IPv6Address->setText(QStringLiteral("2001:db8::10"));
        w->Vq_Dropdown_MAC->setCaption(QStringLiteral("02:00:00:00:00:10"));

        QTest::mouseClick(w->PushButton_Start, Qt::LeftButton);
        QVERIFY(!fixture::idle(*w));
        if (mode == QLatin1String("cancel")) {
            QTRY_VERIFY_WITH_TIMEOUT(
                fixture::readLines(helperLog).contains(QStringLiteral("waiting")), 30000);
            QTest::mouseClick(w->PushButton_Start, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            fixture::readLines(helperLog).filter(QRegularExpression("^quit ")).size() == 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(smtp.mails().size(), mailsBefore + 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(gEmailConnections, qint64(0), 60000);

        const QStringList results = fixture::readLines(helperLog).filter(QRegularExpression("^results "));
        QCOMPARE(results.size(), 1);
        compare(run, QStringLiteral("210.txt"), results.first().mid(8).toUtf8() + '\n');
        compare(run, QStringLiteral("log.csv"), readFile(LogFile));
        compare(run, QStringLiteral("email.html"), smtp.mails().last()["html"].toString().toUtf8());

        // A cancelled or failed test leaves nothing to save.
        QCOMPARE(w->PushButton_Save->isEnabled(), mode == QLatin1String("finish"));
        if (w->PushButton_Save->isEnabled()) {
            nextFile = work.filePath(run + QStringLiteral("-saved.csv"));
            QTest::mouseClick(w->PushButton_Save, Qt::LeftButton);
            QVERIFY(QFileInfo::exists(nextFile));
            compare(run, QStringLiteral("results.csv"), readFile(nextFile));
        }

        nextPdf = work.filePath(run + QStringLiteral(".pdf"));
        QTest::mouseClick(w->PushButton_Print, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(nextPdf));
        compare(run, QStringLiteral("report.txt"), pdfText(nextPdf).toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        setComputerNameSeam([] { return QStringLiteral("GOLDEN-PC"); });
        TestRun::clockSeam = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); };
        resultsfiles::setFileDialogSeam([this](resultsfiles::FileDialogKind, const QString&, const QString&,
                                            const QString&, const QString&) { return nextFile; });
        resultsfiles::setPrintDialogSeam([this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(nextPdf);
            return true;
        });
        QString error;
        QVERIFY2(smtp.start(QStringLiteral("plain"), &error), qPrintable(error));
        QVERIFY2(server.start(&error), qPrintable(error));

        w = fixture::openWindow(boxes);
        QTRY_VERIFY(!w->TimerMain->isEnabled());
        // Both directions are chosen as a user chooses them, so the settings every output prints
        // say what the test did.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->CheckBox_TestWrite->isChecked());
        if (!w->CheckBox_TestRead->isChecked()) {
            QVERIFY(w->CheckBox_TestRead->isVisible());
            QTest::mouseClick(
                w->CheckBox_TestRead, Qt::LeftButton, {}, QPoint(8, w->CheckBox_TestRead->height() / 2));
        }
        QVERIFY(w->CheckBox_TestRead->isChecked() && gTestWrite && gTestRead);

        // The scripted helper in Kavo_Helper1's place.
        helperLog = fixture::useScriptedHelper(work.path());
        QVERIFY(!helperLog.isEmpty());

        LogFile = work.filePath(QStringLiteral("Kavox_Log.csv"));
        w->CheckBox_LogResults->setChecked(true);
        w->CheckBox_LogAllThree->setChecked(true);
        w->CheckBox_EmailEnable->setChecked(true);
        w->RadioButton_EmailAlways->setChecked(true);
        w->TextField_EmailSMTPserver->setText(QStringLiteral("127.0.0.1"));
        w->TextField_EmailPort->setText(QString::number(smtp.port()));
        w->Vq_Dropdown_EmailConnEncrypt->setSelected(0);
        w->TextField_EmailUserName->clear();
        w->TextField_EmailPassword->clear();
        w->TextField_EmailFrom->setText(QStringLiteral("pelvane@x.test"));
        w->TextField_EmailTo->setText(QStringLiteral("a@x.test"));
        w->TextField_EmailSubject->clear();
        w->CheckBox_PrintDetails->setChecked(true);
        w->CheckBox_PrintChart->setChecked(true);
        w->TextField_LogNotes->setText(QStringLiteral("fixed note"));
        w->RadioButton_Average->setChecked(true);
    }

    void cleanupTestCase()
    {
        delete w;
        setComputerNameSeam({});
        TestRun::clockSeam = {};
    }

    void init() { boxes.clear(); }

    // A folder test of four packets, written and read.
    void folderTest()
    {
        const QString folder = work.filePath(QStringLiteral("target"));
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 4);
        runAndCompare(QStringLiteral("folder"), QStringLiteral("finish"));
    }

    // A server test of four packets to Kavo_Server on 127.0.0.1, written and read.
    void serverTest()
    {
        fixture::setServerTest(*w, server.port, 4);
        runAndCompare(QStringLiteral("server"), QStringLiteral("finish"));
    }

    // A folder test cancelled with the Cancel button after its first packet.
    void cancelledTest()
    {
        const QString folder = work.filePath(QStringLiteral("target"));
        fixture::setFolderTest(*w, folder, 4);
        runAndCompare(QStringLiteral("cancelled"), QStringLiteral("cancel"));
    }

    // A folder test that the helper ends with its error.
    void failedTest()
    {
        const QString folder = work.filePath(QStringLiteral("target"));
        fixture::setFolderTest(*w, folder, 4);
        runAndCompare(QStringLiteral("failed"), QStringLiteral("fail"));
    }
};

QTEST_MAIN(TstTestOutputs)
#include "tst_test_outputs.moc"
