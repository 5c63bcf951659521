// A real folder test, then the setup page changed as a user changes it (a direction unticked,
// another folder typed), a new note typed and another unit chosen: the results file, the printed
// report, the e-mail of the e-mail button and the log button's row still carry the settings the test
// ran with and every time it measured, with the note and unit the window shows now. The file, opened
// again and printed, gives the report made from the test itself; once cleared, the report shows the
// setup page again. A long test changed while it runs and cancelled leaves the test's settings in
// the info window and in the reason the run ends with; a test of varied sizes logs both sizes; a
// server test's e-mail names the port it ran on after another is typed. Everything goes through
// the window as the program opens it, by mouse and keys; the mail goes to an SMTP server and the
// server test to Kavo_Server, both on 127.0.0.1.
#include "ProgramWindow.h"
#include "TestFiles.h"
#include "WindowInput.h"
#include "email/SmtpServer.h"

#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "resultsfiles/ResultsFilesController.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "testrun/TestRunFixture.h"
#include "widgets/BevelButton.h"
#include "widgets/TBCanvas.h"
#include "widgets/Vq_Dropdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace Globals;
using windowinput::click;
using windowinput::typeInto;

namespace {

const QString kMac = QStringLiteral("02:00:00:00:00:E5");
const QString kAddress = QStringLiteral("192.0.2.44");
constexpr int kHomeButton = 0;
constexpr int kResultsButton = 1;
constexpr int kOptionsButton = 6;
constexpr int kPackets = 3;

using testfiles::pdfText;
using testfiles::readFile;

// The fields of a line of quoted fields.
QStringList fieldsOf(QString line)
{
    line = line.trimmed();
    return line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
}

// The report's lines from the first up to the one that starts with `label`, and that line.
QStringList linesUpTo(const QString& text, const QString& label)
{
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        out << line;
        if (line.startsWith(label))
            return out;
    }
    return {};
}

// A time as the details table shows it, read back as a number.
double shownTime(const QString& cell)
{
    bool ok = false;
    const double v = cell.toDouble(&ok);
    return ok ? v : -1;
}

} // namespace

class TstTestSettingsKept : public QObject {
    Q_OBJECT

    std::unique_ptr<Window_Main> w;
    QTemporaryDir work;
    SmtpServer smtp;
    QStringList boxes;
    QString nextPdf;

    void toolbar(int entry) { windowinput::toolbar(*w, entry); }

    void answerFileDialog(const QString& name) { windowinput::answerFileDialog(this, name); }

    // Chooses from a drop-down with the mouse, as a user does.
    void choose(Vq_Dropdown* d, const QString& caption, int tries = 0)
    {
        if (tries == 0) {
            QTimer::singleShot(10, this, [=, this] { choose(d, caption, 1); });
            QTest::mouseClick(d, Qt::LeftButton, {}, d->rect().center());
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (tries < 3000)
                QTimer::singleShot(10, this, [=, this] { choose(d, caption, tries + 1); });
            return;
        }
        for (QAction* a : menu->actions()) {
            if (a->text() == caption) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        }
        menu->close();
    }

    // Chooses the unit from the summary's drop-down.
    void chooseUnit(const QString& caption) { choose(w->Vq_Dropdown_CalculateAs, caption); }

    QByteArray save(const QString& name)
    {
        const QString path = work.filePath(name);
        boxes.clear();
        answerFileDialog(name);
        click(w->PushButton_Save);
        if (boxes != QStringList { "File " + path + " saved successfully" })
            return {};
        return readFile(path);
    }

    QString print(const QString& name)
    {
        nextPdf = work.filePath(name);
        click(w->PushButton_Print);
        return pdfText(nextPdf);
    }

    QList<QStringList> detailRows()
    {
        QList<QStringList> rows;
        const QAbstractItemModel* m = w->Listbox_Details->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row << m->index(r, c).data().toString();
            rows << row;
        }
        return rows;
    }

    // The rows of the info window's last test block, from its "Date" row on.
    QStringList lastInfoBlock()
    {
        QStringList rows;
        for (const QStringList& row : fixture::rowsOf(w->Listbox_InfoWindow))
            rows << row.value(0);
        for (qsizetype from = rows.size() - 1; from >= 0; --from)
            if (rows[from].startsWith(QLatin1String("<B>Date: </B> ")))
                return rows.mid(from);
        return {};
    }

    // The window's debug log, where the run's end is explained.
    static QString debugLog() { return QString::fromUtf8(readFile(prefsFolder + "/Kavox_Debug.txt")); }

    void startAndWaitForTheEnd()
    {
        click(w->PushButton_Start0);
        QTRY_VERIFY_WITH_TIMEOUT(w->PushButton_Start->text() == QLatin1String("Start Test"), 120000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        setMsgBoxSeam([this](const QString& m, const QString&) { boxes << m; });
        setYesNoSeam([](const QString&, const QString&) { return false; });
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMac, kAddress } };
        });
        resultsfiles::setPrintDialogSeam([this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(nextPdf);
            return true;
        });
        QString error;
        QVERIFY2(smtp.start(QStringLiteral("plain"), &error), qPrintable(error));
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));

        w = programwindow::open();
        QVERIFY(programwindow::startupDone(*w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        gFolder = work.path();
        LogFile = work.filePath(QStringLiteral("Kavox_Log.csv"));
        w->CheckBox_EmailEnable->setChecked(true);
        w->RadioButton_EmailManual->setChecked(true);
        w->TextField_EmailSMTPserver->setText(QStringLiteral("127.0.0.1"));
        w->TextField_EmailPort->setText(QString::number(smtp.port()));
        w->Vq_Dropdown_EmailConnEncrypt->setSelected(0);
        w->TextField_EmailFrom->setText(QStringLiteral("pelvane@x.test"));
        w->TextField_EmailTo->setText(QStringLiteral("a@x.test"));
        w->CheckBox_PrintDetails->setChecked(true);
    }

    void cleanupTestCase()
    {
        w.reset();
        platform::setNetworkInterfaceProvider({});
    }

    void outputsKeepTheTestsSettings()
    {
        const QString folder
            = QStringLiteral("/dev/shm/pelvane-kept-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(folder));
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });

        // A write-and-read test of three packets of the folder.
        toolbar(kHomeButton);
        QVERIFY(w->CheckBox_TestWrite->isChecked());
        QVERIFY(w->CheckBox_TestRead->isChecked());
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), folder);
        typeInto(w->TextField_Packets, QString::number(kPackets));
        typeInto(w->TextField_LogNotes, QStringLiteral("before the change"));
        click(w->PushButton_Start0);
        QTRY_VERIFY_WITH_TIMEOUT(w->PushButton_Start->text() == QLatin1String("Start Test"), 60000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        const core::TestResults tested = w->testRun().testResults();
        QCOMPARE(tested.wTPP.size(), kPackets + 1);
        QCOMPARE(tested.rTPP.size(), kPackets + 1);
        QVERIFY(
            w->Label_Read3->text() == tested.TimeToComplete_Read && !tested.TimeToComplete_Read.isEmpty());

        // What the outputs make of the test before anything changes.
        const QString reportBefore = print(QStringLiteral("before.pdf"));
        const QByteArray fileBefore = save(QStringLiteral("before.csv"));
        QVERIFY2(!fileBefore.isEmpty(), qPrintable(boxes.join('|')));

        // The user changes the setup page, the note and the unit.
        toolbar(kHomeButton);
        click(w->CheckBox_TestRead);
        QVERIFY(!w->CheckBox_TestRead->isChecked());
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), QStringLiteral("/somewhere/else"));
        typeInto(w->TextField_LogNotes, QStringLiteral("after the change"));
        toolbar(kResultsButton);
        chooseUnit(QStringLiteral("Kbps"));
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), QStringLiteral("Kbps"));
        QVERIFY(w->PushButton_Save->isEnabled());

        // The details table still holds both directions, in the new unit.
        click(w->BevelButton_Details);
        const QList<QStringList> rows = detailRows();
        QCOMPARE(rows.size(), kPackets);
        for (int k = 1; k <= kPackets; ++k) {
            const QStringList& row = rows[k - 1];
            QVERIFY2(row[2].endsWith(" Kbps") && row[3].endsWith(" Kbps"), qPrintable(row.join('|')));
            QVERIFY(std::abs(shownTime(row[4]) - tested.wTPP[k]) <= 0.00005 + 1e-12);
            QVERIFY(std::abs(shownTime(row[5]) - tested.rTPP[k]) <= 0.00005 + 1e-12);
        }
        click(w->BevelButton_Results);

        // The results file: the test's settings and times; the note is the new one.
        const QByteArray fileAfter = save(QStringLiteral("after.csv"));
        QVERIFY2(!fileAfter.isEmpty(), qPrintable(boxes.join('|')));
        const QStringList before = QString::fromUtf8(fileBefore).split('\n');
        const QStringList after = QString::fromUtf8(fileAfter).split('\n');
        QCOMPARE(after.size(), 22 + kPackets + 1);
        QCOMPARE(fieldsOf(after[16]), (QStringList { "Log Notes:", "after the change" }));
        QCOMPARE(fieldsOf(before[16]), (QStringList { "Log Notes:", "before the change" }));
        QCOMPARE(after.mid(0, 16), before.mid(0, 16));
        QCOMPARE(after.mid(17), before.mid(17));
        QCOMPARE(fieldsOf(after[0]), (QStringList { "Date & Time:", tested.date }));
        QCOMPARE(fieldsOf(after[2]), (QStringList { "IPv4:", "True", kAddress }));
        QCOMPARE(fieldsOf(after[6]), (QStringList { "MAC Address:", kMac }));
        QCOMPARE(fieldsOf(after[8]), (QStringList { "Test Write:", "True" }));
        QCOMPARE(fieldsOf(after[9]), (QStringList { "Test Read:", "True" }));
        QCOMPARE(fieldsOf(after[10]), (QStringList { "Folder or Server IP:", folder }));
        QCOMPARE(fieldsOf(after[15]), (QStringList { "Packets:", QString::number(kPackets) }));
        for (int k = 1; k <= kPackets; ++k) {
            const QStringList f = fieldsOf(after[20 + k]);
            QCOMPARE(f.size(), 4);
            QCOMPARE(f[0], "@Packet" + QString::number(k));
            QVERIFY2(std::abs(f[2].toDouble() - tested.wTPP[k]) < 1e-9, qPrintable(after[20 + k]));
            QVERIFY2(std::abs(f[3].toDouble() - tested.rTPP[k]) < 1e-9, qPrintable(after[20 + k]));
        }
        QCOMPARE(fieldsOf(after[21 + kPackets]),
            (QStringList {
                "Time To Complete:", "", tested.TimeToComplete_Write, tested.TimeToComplete_Read }));

        // The printed report: the same settings as before the change, the new note, the new unit
        // and every packet's times.
        const QString report = print(QStringLiteral("after.pdf"));
        const QStringList settingsBefore = linesUpTo(reportBefore, QStringLiteral("Log Notes:"));
        const QStringList settingsAfter = linesUpTo(report, QStringLiteral("Log Notes:"));
        QVERIFY(!settingsAfter.isEmpty());
        QCOMPARE(
            settingsAfter.mid(0, settingsAfter.size() - 1), settingsBefore.mid(0, settingsBefore.size() - 1));
        QVERIFY(settingsAfter.contains("Folder:                " + folder));
        QVERIFY(settingsAfter.last().contains(QLatin1String("after the change")));
        QVERIFY(report.contains("Kbps (Average)         " + w->Label_WriteSpeed->text()));
        QVERIFY(report.contains(w->Label_ReadSpeed->text()));
        for (int k = 1; k <= kPackets; ++k) {
            const QStringList& row = rows[k - 1];
            QVERIFY2(report.contains(QRegularExpression(
                         QStringLiteral("\\n\\s*%1\\s+%2\\s+%3\\s+%4\\s+%5\\s+%6\\n")
                             .arg(k)
                             .arg(QRegularExpression::escape(row[1]), QRegularExpression::escape(row[2]),
                                 QRegularExpression::escape(row[3]), row[4], row[5]))),
                qPrintable(row.join('|')));
        }

        // The e-mail button's message.
        const qsizetype mailsBefore = smtp.mails().size();
        boxes.clear();
        click(w->BevelButton_Email);
        QTRY_COMPARE_WITH_TIMEOUT(smtp.mails().size(), mailsBefore + 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(gEmailConnections, qint64(0), 60000);
        const QString body = smtp.mails().last()["html"].toString();
        const auto setting = [](const QString& label, const QString& value) {
            return "<tr><td><strong>" + label + "</strong></td><td>&nbsp; &nbsp;" + value + "</td></tr>";
        };
        for (const QString& want : { setting("IP Address:", kAddress), setting("MAC Address:", kMac),
                 setting("Packets:", QString::number(kPackets)), setting("Folder:", folder),
                 setting("Status:", "Finished..."), setting("Log Notes:", "after the change"),
                 QStringLiteral("<strong>Kbps (Average)</strong>") })
            QVERIFY2(body.contains(want), qPrintable(want + "\n" + body));
        for (int k = 1; k <= kPackets; ++k) {
            const QStringList& row = rows[k - 1];
            QString cells = "<tr><td><strong>" + QString::number(k) + "</strong> </td>";
            for (int c = 1; c <= 5; ++c)
                cells += "<td>&nbsp; &nbsp;" + row[c] + (c == 2 ? " </td> " : " </td>");
            QVERIFY2(body.contains(cells + "</tr>"), qPrintable(cells + "\n" + body));
        }

        // The log button's row.
        QFile::remove(LogFile);
        click(w->BevelButton_Log);
        const QStringList log = QString::fromUtf8(readFile(LogFile)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 2);
        const QStringList row = fieldsOf(log[1]);
        QCOMPARE(row.size(), 23);
        QCOMPARE(row[0], tested.date);
        QCOMPARE(row[2], kAddress);
        QCOMPARE(row[3], kMac);
        QCOMPARE(row[4], folder);
        QCOMPARE(row[9], QString::number(kPackets));
        QCOMPARE(row[12], tested.TimeToComplete_Write);
        QCOMPARE(row[13], tested.TimeToComplete_Read);
        QCOMPARE(row[14], w->Label_WriteSpeed->text());
        QCOMPARE(row[15], QStringLiteral("Kbps"));
        QCOMPARE(row[16], w->Label_ReadSpeed->text());
        QCOMPARE(row[17], QStringLiteral("Kbps"));
        QCOMPARE(row[18], tested.TimeWrite_Avg);
        QCOMPARE(row[19], tested.TimeRead_Avg);
        QCOMPARE(row[21], QStringLiteral("Finished..."));
        QCOMPARE(row[22], QStringLiteral("after the change"));

        // The file saved after the change, opened and printed, gives the report of the test.
        toolbar(kHomeButton);
        boxes.clear();
        answerFileDialog(QStringLiteral("after.csv"));
        click(w->PushButton_Open);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QVERIFY(w->CheckBox_TestRead->isChecked());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), folder);
        toolbar(kResultsButton);
        QCOMPARE(print(QStringLiteral("opened.pdf")), report);

        // Cleared results are no test's: the report shows the setup page as it stands.
        click(w->PushButton_Clear);
        toolbar(kHomeButton);
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), QStringLiteral("/after/clearing"));
        toolbar(kResultsButton);
        QVERIFY(linesUpTo(print(QStringLiteral("cleared.pdf")), QStringLiteral("Log Notes:"))
                    .contains(QStringLiteral("Folder:                /after/clearing")));
    }

    // A test of 1000 packets over 1000 seconds, so it cannot end by itself before the user cancels
    // it. While it writes, the user types other packets, seconds and folder and moves the minimum
    // size; then cancels. The test's block in the info window and the reason the run ends with
    // name what the test ran with.
    void cancelledTestReportsItsOwnSettings()
    {
        TestRun::resetOutcome();
        const QString folder = work.filePath(QStringLiteral("long"));
        QVERIFY(QDir().mkpath(folder));
        toolbar(kHomeButton);
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), folder);
        typeInto(w->TextField_Packets, QStringLiteral("1000"));
        QTest::keyClick(w->ScrollBar_Min, Qt::Key_Home);
        QCOMPARE(w->ScrollBar_Min->value(), 0);
        typeInto(w->TextField_Seconds, QStringLiteral("1000"));
        const QString sizes = w->Label_PacketSizeMin->text() + " to " + w->Label_PacketSizeMax->text();

        click(w->PushButton_Start0);
        QTRY_VERIFY_WITH_TIMEOUT(
            w->testRun().session().gStatus.startsWith(QLatin1String("Writing Data")), 120000);
        QVERIFY(!w->testRun().session().completed);
        toolbar(kHomeButton);
        typeInto(w->TextField_Packets, QStringLiteral("7"));
        typeInto(w->TextField_Seconds, QStringLiteral("5"));
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), work.filePath(QStringLiteral("other")));
        QTest::keyClick(w->ScrollBar_Min, Qt::Key_Right);
        QVERIFY(w->Label_PacketSizeMin->text() + " to " + w->Label_PacketSizeMax->text() != sizes);
        toolbar(kResultsButton);
        QCOMPARE(w->PushButton_Start->text(), QStringLiteral("Cancel"));
        click(w->PushButton_Start);
        // The button is Start again at once; the test ends when its helper has stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!w->testRun().session().busy(), 120000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Cancelled..."));

        const QStringList block = lastInfoBlock();
        for (const QString& row : { "<B>Folder or Server IP: </B>" + folder, "<B>Packet Size: </B> " + sizes,
                 QStringLiteral("<B>Seconds: </B> 1000"), QStringLiteral("<B>Packets: </B> 1000") })
            QVERIFY2(block.contains(row), qPrintable(row + "\n" + block.join('\n')));

        // The run ends (as a stop signal or the end of a series ends it) and says why.
        int ended = -1;
        TestRun::exitSeam = [&ended](int code) { ended = code; };
        const auto restore = qScopeGuard([] {
            TestRun::exitSeam = {};
            TestRun::resetOutcome();
        });
        TestRun::quit(0);
        QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 60000);
        const QString said = "Pelvane ends with exit code 1: The test of \"" + folder + "\" was cancelled";
        QVERIFY2(debugLog().contains(said), qPrintable(said + "\n" + debugLog().right(2000)));
    }

    // A test of varied packet sizes: the log button's row names the minimum and the maximum size.
    void logRowOfVariedSizes()
    {
        const QString folder
            = QStringLiteral("/dev/shm/pelvane-sizes-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(folder));
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        toolbar(kHomeButton);
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), folder);
        typeInto(w->TextField_Packets, QString::number(kPackets));
        QTest::keyClick(w->ScrollBar_Min, Qt::Key_Home);
        for (int i = 0; i < 28; ++i)
            QTest::keyClick(w->ScrollBar_Min, Qt::Key_Right); // 1 MB
        if (!w->CheckBox_VaryPacketSize->isChecked())
            click(w->CheckBox_VaryPacketSize);
        QVERIFY(w->CheckBox_VaryPacketSize->isChecked());
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(w->ScrollBar_Min, Qt::Key_Left);
        const QString minimum = w->Label_PacketSizeMin->text();
        const QString maximum = w->Label_PacketSizeMax->text();
        QVERIFY2(w->ScrollBar_Min->value() > 0 && minimum != maximum, qPrintable(minimum + "|" + maximum));

        startAndWaitForTheEnd();
        const QString sizesRow = "<B>Packet Size: </B> " + minimum + " to " + maximum;
        QVERIFY2(
            lastInfoBlock().contains(sizesRow), qPrintable(sizesRow + "\n" + lastInfoBlock().join('\n')));
        QFile::remove(LogFile);
        click(w->BevelButton_Log);
        const QStringList log = QString::fromUtf8(readFile(LogFile)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 2);
        const QStringList row = fieldsOf(log[1]);
        QCOMPARE(row.size(), 23);
        QCOMPARE(row.mid(5, 2), (QStringList { minimum, maximum }));
        // The results file names each size with its own slider position.
        toolbar(kResultsButton);
        const QStringList file = QString::fromUtf8(save(QStringLiteral("sizes.csv"))).split('\n');
        QVERIFY2(file.size() > 13, qPrintable(boxes.join('|')));
        QCOMPARE(fieldsOf(file[12]).value(2), QString::number(w->ScrollBar_Min->value()));
        QCOMPARE(fieldsOf(file[13]).value(2), QString::number(w->ScrollBar_Max->value()));
        QVERIFY(w->ScrollBar_Min->value() != w->ScrollBar_Max->value());
        toolbar(kHomeButton);
        click(w->CheckBox_VaryPacketSize);
        QVERIFY(!w->CheckBox_VaryPacketSize->isChecked());
    }

    // The cache use chosen on the Options page: the info window's rows name it for each direction.
    void cacheRowsOfTheTest()
    {
        const QString folder
            = QStringLiteral("/dev/shm/pelvane-cache-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(folder));
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        const auto useCache = [&](const QString& caption) {
            toolbar(kOptionsButton);
            QTest::mouseClick(w->BevelButton_AdvancedSettings, Qt::LeftButton);
            QTRY_VERIFY(w->Vq_Dropdown_Cache->isVisible());
            choose(w->Vq_Dropdown_Cache, caption);
            QCOMPARE(w->Vq_Dropdown_Cache->Caption(), caption);
        };
        const auto restore = qScopeGuard([&] { useCache(QStringLiteral("Default (Recommended)")); });
        useCache(QStringLiteral("Use Read Cache Only"));
        toolbar(kHomeButton);
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), folder);
        typeInto(w->TextField_Packets, QString::number(kPackets));
        startAndWaitForTheEnd();
        const QStringList block = lastInfoBlock();
        for (const QString& row : { QStringLiteral("<B>Write Cache: </B> Disabled"),
                 QStringLiteral("<B>Read Cache: </B> Enabled") })
            QVERIFY2(block.contains(row), qPrintable(row + "\n" + block.join('\n')));
    }

    // A server test to Kavo_Server, then another port typed: the e-mail button's message names the
    // port the test ran on.
    void serverTestEmailAfterAPortChange()
    {
        fixture::KavoServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        toolbar(kHomeButton);
        if (!w->CheckBox_KavoServer->isChecked())
            click(w->CheckBox_KavoServer);
        QVERIFY(w->CheckBox_KavoServer->isChecked());
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), QStringLiteral("127.0.0.1"));
        typeInto(w->TextField_PortTCP, QString::number(server.port));
        typeInto(w->TextField_Packets, QString::number(kPackets));
        startAndWaitForTheEnd();

        const QString other = QString::number(server.port == 9 ? 10 : 9);
        toolbar(kHomeButton);
        typeInto(w->TextField_PortTCP, other);
        toolbar(kResultsButton);
        const qsizetype mailsBefore = smtp.mails().size();
        click(w->BevelButton_Email);
        QTRY_COMPARE_WITH_TIMEOUT(smtp.mails().size(), mailsBefore + 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(gEmailConnections, qint64(0), 60000);
        const QString body = smtp.mails().last()["html"].toString();
        const auto setting = [](const QString& label, const QString& value) {
            return "<tr><td><strong>" + label + "</strong></td><td>&nbsp; &nbsp;" + value + "</td></tr>";
        };
        for (const QString& want : { setting("Kavo Server IP:", "127.0.0.1"),
                 setting("TCP Port:", QString::number(server.port)), setting("Status:", "Finished...") })
            QVERIFY2(body.contains(want), qPrintable(want + "\n" + body));
        toolbar(kHomeButton);
        click(w->CheckBox_KavoServer);
        QVERIFY(!w->CheckBox_KavoServer->isChecked());
    }

    // A results file another computer saved, opened through the Open button, then another folder
    // typed: the printed report names the file's sizes or seconds.
    void openedFileKeepsItsSettings_data()
    {
        QTest::addColumn<QStringList>("changes"); // "line number=line" over the folder test's file
        QTest::addColumn<QStringList>("reported"); // report labels whose value the window showed
        QTest::newRow("varied sizes") << QStringList {
            "11=\"Vary Packet Sizes:\",\"True\"",
            "12=\"Packet Size (Min):\",\"1000\",\"10\"",
        } << QStringList { "Packet Size (Min):", "Packet Size (Max):" };
        QTest::newRow("timed") << QStringList {
            "12=\"Packet Size (Min):\",\"0\",\"0\"",
            "13=\"Packet Size (Max):\",\"0\",\"0\"",
            "14=\"Seconds:\",\"7\"",
        } << QStringList { "Packet Size:", "Seconds (1-3600):" };
    }
    void openedFileKeepsItsSettings()
    {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, reported);
        QStringList lines = QString::fromUtf8(
            readFile(QStringLiteral(PELVANE_SOURCE_DIR "/tests/fixtures/outputs/folder.results.csv")))
                                .replace(QStringLiteral("@WORK@"), work.path())
                                .split('\n');
        QVERIFY(lines.size() > 22);
        for (const QString& change : changes)
            lines[change.section('=', 0, 0).toInt()] = change.section('=', 1);
        testfiles::writeFile(work.filePath(QStringLiteral("other.csv")), lines.join('\n').toUtf8());

        toolbar(kHomeButton);
        boxes.clear();
        answerFileDialog(QStringLiteral("other.csv"));
        click(w->PushButton_Open);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        // What the window shows for the file's settings, before the user changes them.
        const QMap<QString, QString> shown { { "Packet Size (Min):", w->Label_PacketSizeMin->text() },
            { "Packet Size:", w->Label_PacketSizeMin->text() },
            { "Packet Size (Max):", w->Label_PacketSizeMax->text() },
            { "Seconds (1-3600):", w->TextField_Seconds->text() } };
        if (reported.contains("Packet Size (Max):"))
            QVERIFY(shown["Packet Size (Min):"] != shown["Packet Size (Max):"]);
        else
            QCOMPARE(shown["Seconds (1-3600):"], QStringLiteral("7"));

        // Another folder for the next test (a size moved would clear the results on view).
        toolbar(kHomeButton);
        typeInto(w->ComboBox_FolderKavoServer->lineEdit(), QStringLiteral("/somewhere/else"));
        toolbar(kResultsButton);

        const QString report = print(QStringLiteral("other.pdf"));
        for (const QString& label : reported) {
            const QRegularExpression line(
                QStringLiteral("(^|\\n)%1\\s+%2\\s*\\n")
                    .arg(QRegularExpression::escape(label), QRegularExpression::escape(shown[label])));
            QVERIFY2(report.contains(line), qPrintable(label + " " + shown[label] + "\n" + report));
        }

        click(w->PushButton_Clear);
        toolbar(kHomeButton);
        if (w->CheckBox_VaryPacketSize->isChecked())
            click(w->CheckBox_VaryPacketSize);
    }
};

QTEST_MAIN(TstTestSettingsKept)
#include "tst_test_settings_kept.moc"
