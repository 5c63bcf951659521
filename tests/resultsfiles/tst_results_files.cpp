// Results files and the printed report on the real window: saving and opening a real test, the
// dialogs cancelled, failed saves, hostile files, and reports printed to PDF and read back.
#include "app/Globals.h"
#include "app/Services.h"
#include "core/MountNamespace.h"
#include "core/ResultsFile.h"
#include "mainwindow/Window_Main.h"
#include "platform/NetworkInterfaces.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "resultsfiles/ResultsFilesController.h"
#include "testrun/TestRunController.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include "testrun/TestRunFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <clocale>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Globals;

namespace {

const QString kMacA = QStringLiteral("02:00:00:00:00:C3");
const QString kMacB = QStringLiteral("02:00:00:00:00:D4");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A poppler tool's standard output.
QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page's words in reading order, one blank between each two: pdftotext lays words out by
// where they stand, and how many blanks it makes of a gap differs between its versions (the
// gaps themselves are checked through their positions, see hasTitle).
QString pdfText(const QString& pdf, int page = 0)
{
    QStringList args { QStringLiteral("-layout") };
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).simplified();
}

int pdfPages(const QString& pdf)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    return pages.match(run(QStringLiteral("pdfinfo"), { pdf })).captured(1).toInt();
}

// The image lines of `pdfimages -list` (after its two heading lines).
int pdfImages(const QString& pdf)
{
    const QStringList lines
        = run(QStringLiteral("pdfimages"), { "-list", pdf }).split('\n', Qt::SkipEmptyParts);
    return int(lines.size()) - 2;
}

// Whether the page's title reads "Pelvane Results  (" and then `rest` (up to its first blank). pdftotext
// makes one blank of any gap between words, so the two blanks before "(" are told by the gap: twice the one
// between "Pelvane" and "Results".
bool hasTitle(const QString& pdf, int page, const QString& rest)
{
    const QString words = run(QStringLiteral("pdftotext"),
        { "-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, QStringLiteral("-") });
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" [^>]* xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    QList<std::tuple<double, double, QString>> list;
    for (auto it = word.globalMatch(words); it.hasNext();) {
        const auto m = it.next();
        list.append({ m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3) });
    }
    for (qsizetype i = 0; i + 2 < list.size(); ++i) {
        const auto& [x0, x1, a] = list[i];
        const auto& [y0, y1, b] = list[i + 1];
        const auto& [z0, z1, c] = list[i + 2];
        if (a != QLatin1String("Pelvane") || b != QLatin1String("Results")
            || c != rest.section(QLatin1Char(' '), 0, 0))
            continue;
        const double one = y0 - x1;
        const double two = z0 - y1;
        Q_UNUSED(x0);
        Q_UNUSED(z1);
        return one > 0 && two > 1.7 * one && two < 2.3 * one;
    }
    return false;
}

} // namespace

class TstResultsFiles : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    QTemporaryDir work;
    QStringList boxes;
    QString nextFile; // what the file dialog answers; empty: cancelled
    QList<resultsfiles::FileDialogKind> dialogs;
    QStringList dialogTitles;
    QString dialogFolder;
    QString nextPdf; // where the print dialog sends the report; empty: cancelled

    resultsfiles::Controller& files() { return w->resultsFiles(); }

    const core::TestResults& shown() { return w->results().shown(); }

    void setResults(QList<quint64> w_, QList<double> wt, QList<quint64> r_, QList<double> rt)
    {
        fixture::setResults(w_, wt, r_, rt);
        w->results().UpdateChart_Printer();
    }

    // The date of the results on view.
    void setDate(const QString& date)
    {
        core::TestResults r = shown();
        r.date = date;
        w->results().show(r);
    }

    // Packets of 1 MB at 10 ms written and 5 ms read, as if measured.
    void setPackets(int count)
    {
        QList<quint64> sizes(count + 1, 1000000);
        QList<double> wt(count + 1, 0.01);
        QList<double> rt(count + 1, 0.005);
        sizes[0] = 0;
        wt[0] = rt[0] = 0;
        w->TextField_Packets->setText(QString::number(count));
        setResults(sizes, wt, sizes, rt);
    }

    struct Summary {
        QStringList labels;
        QList<QStringList> rows;
        bool operator==(const Summary&) const = default;
    };
    Summary summary()
    {
        Summary s;
        for (QLabel* l : { w->Label_Write1, w->Label_Write2, w->Label_Write3, w->Label_Write4,
                 w->Label_Write5, w->Label_WriteSpeed, w->Label_Read1, w->Label_Read2, w->Label_Read3,
                 w->Label_Read4, w->Label_Read5, w->Label_ReadSpeed, w->Label_Date, w->Label_Status })
            s.labels << l->text();
        w->results().PopulateDetailListbox();
        s.rows = fixture::rowsOf(w->Listbox_Details);
        return s;
    }

    QString print(const QString& name, bool click = false)
    {
        nextPdf = work.filePath(name);
        QFile::remove(nextPdf);
        if (click)
            QTest::mouseClick(w->PushButton_Print, Qt::LeftButton);
        else
            files().PushButton_Print_Action();
        return nextPdf;
    }

private:
    void installFileDialogSeam()
    {
        resultsfiles::setFileDialogSeam(
            [this](resultsfiles::FileDialogKind kind, const QString& title, const QString& prompt,
                const QString& folder, const QString& type) {
                dialogs << kind;
                dialogTitles << title;
                dialogFolder = folder;
                if (prompt != QLatin1String("Filename for Kavo Results")
                    || type != QLatin1String("CSV File (*.csv)"))
                    return QString();
                return nextFile;
            });
    }

    // What the real file dialog showed when it came up: its folder, its name field and the names
    // it lists once its folder has been read.
    struct DialogSeen {
        int expectListed = 0; // names to wait for in the list (it is read in the background)
        bool shown = false;
        QString folder;
        QString name;
        QStringList listed;
    };

    // Answers the next file dialog as a user would: types `name` into its name field and presses
    // Enter, or presses Escape when `name` is empty.
    void answerFileDialog(const QString& name, DialogSeen* seen, int tries = 0)
    {
        // Looked for every 10 ms for a minute: a busy machine may take long to show it.
        QTimer::singleShot(tries == 0 ? 0 : 10, this, [=, this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (tries < 6000)
                    answerFileDialog(name, seen, tries + 1);
                return;
            }
            seen->shown = true;
            seen->folder = dialog->directory().absolutePath();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            if (!edit || !list) {
                dialog->reject();
                return;
            }
            seen->name = edit->text();
            // The dialog reads its folder in the background.
            if (seen->expectListed > 0)
                (void)QTest::qWaitFor(
                    [&] { return list->model()->rowCount(list->rootIndex()) >= seen->expectListed; }, 60000);
            for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
                seen->listed << list->model()->index(r, 0, list->rootIndex()).data().toString();
            if (name.isEmpty()) {
                QTest::keyClick(edit, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        installFileDialogSeam();
        resultsfiles::setPrintDialogSeam([this](QPrinter& printer) {
            if (nextPdf.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(nextPdf);
            return true;
        });
        // Two interfaces of our own, so a file's MAC lines choose rows.
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "eth0", kMacA, "192.0.2.10" },
                { "eth1", kMacB, "198.51.100.10" } };
        });
        w = fixture::openWindow(boxes);
        QTRY_VERIFY_WITH_TIMEOUT(!w->TimerMain->isEnabled(), 60000);
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        // The real helper may start slowly on a busy machine; not connecting in time is tested
        // elsewhere.
        TestRun::connectTimeoutMs = 120000;
    }

    void cleanupTestCase() { delete w; }

    void init()
    {
        boxes.clear();
        dialogs.clear();
        dialogTitles.clear();
        nextFile.clear();
        nextPdf.clear();
        gSharedSettings = true;
        w->CheckBox_KavoServer->setChecked(false);
        w->CheckBox_PrintDetails->setChecked(false);
        w->CheckBox_PrintChart->setChecked(true);
    }

    // A real 20-packet test of a memory disk, saved, cleared and opened again through the window's
    // buttons: so fast that four decimals of a second would change the speeds, yet the summary,
    // every packet's speed and the printed report are those of the test.
    void saveAndOpenARealTest()
    {
        const QString folder
            = QStringLiteral("/dev/shm/pelvane-files-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(folder));
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        fixture::setFolderTest(*w, folder, 20);
        w->CheckBox_TestWrite->setChecked(true);
        w->CheckBox_TestRead->setChecked(true);
        w->CheckBox_PrintDetails->setChecked(true);
        w->TextField_LogNotes->setText(QStringLiteral("first run"));
        w->PagePanel_Main->setValue(0);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(w->PushButton_Start, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 240000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        const core::TestResults tested = w->testRun().testResults();
        const Summary before = summary();
        QCOMPARE(before.rows.size(), 20);
        QVERIFY(!w->Label_WriteSpeed->text().isEmpty() && !w->Label_ReadSpeed->text().isEmpty());
        const QString reportBefore = pdfText(print("before.pdf", true));
        QVERIFY(reportBefore.contains(w->Label_ReadSpeed->text()));

        gFolder.clear();
        nextFile = work.filePath("run.csv");
        QVERIFY(w->PushButton_Save->isEnabled());
        QTest::mouseClick(w->PushButton_Save, Qt::LeftButton);
        QCOMPARE(dialogs, QList { resultsfiles::FileDialogKind::Save });
        QCOMPARE(dialogTitles, QStringList { "Save Kavo Results as..." });
        QCOMPARE(dialogFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(gFolder, work.path());
        QCOMPARE(boxes, QStringList { "File " + nextFile + " saved successfully" });

        const QByteArray bytes = readFile(nextFile);
        QVERIFY(bytes.endsWith('\n'));
        // A new file gets the bits the user's file-creation mask leaves.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(nextFile).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), int(0666 & ~mask));
        const QStringList lines = QString::fromUtf8(bytes).split('\n');
        QCOMPARE(lines.size(), 22 + 20 + 1); // the last line end leaves one empty piece
        const QStringList expected {
            "\"Date & Time:\",\"" + w->Label_Date->text() + "\"",
            "\"Computer Name:\",\"" + Vq_ComputerName() + "\"",
            QString("\"IPv4:\",\"%1\",\"%2\"")
                .arg(w->RadioButton_IPv4->isChecked() ? "True" : "False", w->Label_IPv4Address->text()),
            QString("\"IPv6:\",\"%1\",\"%2\"")
                .arg(w->RadioButton_IPv6->isChecked() ? "True" : "False", w->Label_IPv6Address->text()),
            QString("\"TCP:\",\"%1\",\"%2\"")
                .arg(w->RadioButton_TCP->isChecked() ? "True" : "False", w->TextField_PortTCP->text()),
            QString("\"UDP:\",\"%1\",\"%2\"")
                .arg(w->RadioButton_UDP->isChecked() ? "True" : "False", w->TextField_PortUDP->text()),
            "\"MAC Address:\",\"" + w->Vq_Dropdown_MAC->Caption() + "\"",
            "\"Kavo Server:\",\"False\"",
            "\"Test Write:\",\"True\"",
            "\"Test Read:\",\"True\"",
            "\"Folder or Server IP:\",\"" + folder + "\"",
            QString("\"Vary Packet Sizes:\",\"%1\"")
                .arg(w->CheckBox_VaryPacketSize->isChecked() ? "True" : "False"),
            "\"Packet Size (Min):\",\"1000000\",\"28\"",
            "\"Packet Size (Max):\",\"1000000\",\"28\"",
            "\"Seconds:\",\"" + w->TextField_Seconds->text() + "\"",
            "\"Packets:\",\"20\"",
            "\"Log Notes:\",\"first run\"",
            "\"Advanced Cache Override:\",\"" + w->Vq_Dropdown_Cache->Caption() + "\"",
            QString("\"Chunk Size:\",\"%1\"").arg(gChunkSize / 1024),
            "\"Status:\",\"Finished...\"",
            "\"\",\"Length\",\"Writing (Upload)\",\"Reading (Download)\"",
        };
        QCOMPARE(lines.mid(0, 21), expected);
        // Each time to the nanosecond, as the helper measured it; the table's four decimals are its
        // rounding.
        const QRegularExpression packetLine(
            QStringLiteral("^\"@Packet(\\d+)\",\"1,000,000\",\"(\\d+\\.\\d{9})\",\"(\\d+\\.\\d{9})\"$"));
        for (int k = 1; k <= 20; ++k) {
            const auto m = packetLine.match(lines[20 + k]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[20 + k]));
            QCOMPARE(m.captured(1).toInt(), k);
            QCOMPARE(QString::number(m.captured(2).toDouble(), 'f', 4), before.rows[k - 1][4]);
            QCOMPARE(QString::number(m.captured(3).toDouble(), 'f', 4), before.rows[k - 1][5]);
        }
        QCOMPARE(lines[41],
            "\"Time To Complete:\",\"\",\"" + w->Label_Write3->text() + "\",\"" + w->Label_Read3->text()
                + "\"");

        // The same save under a German locale gives the same bytes.
        const QLocale oldDefault;
        const std::string oldC = std::setlocale(LC_ALL, nullptr);
        QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        nextFile = work.filePath("run-de.csv");
        QTest::mouseClick(w->PushButton_Save, Qt::LeftButton);
        QLocale::setDefault(oldDefault);
        std::setlocale(LC_ALL, oldC.c_str());
        QCOMPARE(readFile(nextFile), bytes);

        // Cleared and changed, then opened again.
        QTest::mouseClick(w->PushButton_Clear, Qt::LeftButton);
        w->TextField_LogNotes->setText(QStringLiteral("changed"));
        w->PagePanel_Main->setValue(0);
        QVERIFY(summary() != before);
        boxes.clear();
        nextFile = work.filePath("run.csv");
        gFolder = folder;
        w->PagePanel_Main->setValue(1);
        QTest::mouseClick(w->PushButton_Open, Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(dialogTitles.last(), QStringLiteral("Open Past Kavo Results..."));
        QCOMPARE(dialogFolder, folder);
        QCOMPARE(summary(), before);
        QCOMPARE(pdfText(print("after.pdf", true)), reportBefore);
        QCOMPARE(w->TextField_LogNotes->text(), QStringLiteral("first run"));
        QCOMPARE(gPackets, 20);
        // The file made a results value of its own: the test's, as far as the file keeps it.
        const core::TestResults& opened = shown();
        QCOMPARE(opened.wPS, tested.wPS);
        QCOMPARE(opened.rPS, tested.rPS);
        for (int k = 1; k <= 20; ++k) {
            QVERIFY(std::abs(opened.wTPP[k] - tested.wTPP[k]) < 1e-9);
            QVERIFY(std::abs(opened.rTPP[k] - tested.rTPP[k]) < 1e-9);
        }
        QCOMPARE(opened.date, tested.date);
        QCOMPARE(opened.gStatus, tested.gStatus);
        QCOMPARE(opened.settings->location, folder);
        QCOMPARE(opened.SpeedWrite_Avg, tested.SpeedWrite_Avg);
        QCOMPARE(opened.readSummary.speed, tested.readSummary.speed);
        QCOMPARE(w->PagePanel_Main->value(), 1);
        QCOMPARE(w->PagePanel2->value(), 0);
        QVERIFY(w->BevelButton_Results->value());
        QVERIFY(!w->PushButton_Save->isEnabled());
        QVERIFY(w->results().testStatus().isEmpty());
    }

    // A file written with four decimals per time, as files were before, opens to the same per-packet
    // results as ever: lengths, times, and speeds from the four-decimal times (none for 0.0000).
    void fourDecimalFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QStringList>>("rows");
        const QByteArray head = "\"Date & Time:\",\"2026-12-01 10:00:00\"\r\n"
                                "\"Kavo Server:\",\"False\"\r\n";
        QTest::newRow("both directions")
            << head
                + "\"Test Write:\",\"True\"\r\n\"Test Read:\",\"True\"\r\n\"Packets:\",\"3\"\r\n"
                  "\"\",\"Length\",\"Writing (Upload)\",\"Reading (Download)\"\r\n"
                  "\"@Packet1\",\"1,000,000\",\"0.0100\",\"0.0050\"\r\n"
                  "\"@Packet2\",\"1,000,000\",\"0.0025\",\"0.0000\"\r\n"
                  "\"@Packet3\",\"2,000,000\",\"1.0000\",\"0.5000\"\r\n"
                  "\"Time To Complete:\",\"\",\"1.0125\",\"0.5050\"\r\n"
            << QList<QStringList> {
                   { "01", "1,000,000", "800.00 Mbps", "1,600.00 Mbps", "0.0100", "0.0050" },
                   { "02", "1,000,000", "3,200.00 Mbps", "", "0.0025", "0.0000" },
                   { "03", "2,000,000", "16.00 Mbps", "32.00 Mbps", "1.0000", "0.5000" },
               };
        QTest::newRow("write only") << head
                + "\"Test Write:\",\"True\"\r\n\"Test Read:\",\"False\"\r\n\"Packets:\",\"2\"\r\n"
                  "\"@Packet1\",\"500,000\",\"0.0040\",\"\"\r\n"
                  "\"@Packet2\",\"500,000\",\"0.0001\",\"\"\r\n"
                                    << QList<QStringList> {
                                           { "01", "500,000", "1,000.00 Mbps", "", "0.0040", "" },
                                           { "02", "500,000", "40,000.00 Mbps", "", "0.0001", "" },
                                       };
    }
    void fourDecimalFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<QStringList>, rows);
        w->Vq_Dropdown_CalculateAs->setSelected(1); // Mbps
        nextFile = work.filePath("four-decimals.csv");
        QVERIFY(writeFile(nextFile, file));
        w->PagePanel_Main->setValue(1);
        QTest::mouseClick(w->PushButton_Open, Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(w->Label_Date->text(), QStringLiteral("2026-12-01 10:00:00"));
        QCOMPARE(summary().rows, rows);
    }

    // The largest test saved and opened again: every packet comes back.
    void largestTestRoundTrip()
    {
        w->CheckBox_TestWrite->setChecked(true);
        w->CheckBox_TestRead->setChecked(true);
        setPackets(1000);
        const Summary before = summary();
        nextFile = work.filePath("largest.csv");
        files().PushButton_Save_Action();
        QCOMPARE(readFile(nextFile).count('\n'), 22 + 1000);
        w->PushButton_Clear->click();
        boxes.clear();
        files().PushButton_Open_Action();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(shown().wPS.size(), 1001);
        QCOMPARE(shown().rTPP.size(), 1001);
        QCOMPARE(summary(), before);
    }

    // Cancelling either dialog writes, shows and changes nothing.
    void cancelledDialogs()
    {
        setPackets(2);
        const Summary before = summary();
        gFolder = work.filePath("somewhere");
        files().PushButton_Save_Action();
        files().PushButton_Open_Action();
        QCOMPARE(dialogs.size(), 2);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(gFolder, work.filePath("somewhere"));
        QCOMPARE(summary(), before);
        QCOMPARE(shown().wPS.size(), 3);

        // A chosen file that does not exist is no failure either.
        nextFile = work.filePath("missing.csv");
        files().PushButton_Open_Action();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(summary(), before);
    }

    // The real dialogs: the save dialog suggests no name and gives a name typed without an
    // extension the file type's, so the open dialog, which lists only that type, shows the file.
    void saveAndOpenDialogs()
    {
        resultsfiles::setFileDialogSeam(nullptr);
        const auto restore = qScopeGuard([this] { installFileDialogSeam(); });
        setPackets(2);
        const Summary before = summary();
        w->PushButton_Save->setEnabled(true); // as at the end of a test
        w->PagePanel_Main->setValue(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // Without a Documents folder the dialog opens in the nearest folder above it, no name given.
        gFolder.clear();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(!QFileInfo::exists(documents));
        DialogSeen cancelled;
        answerFileDialog(QString(), &cancelled);
        QTest::mouseClick(w->PushButton_Save, Qt::LeftButton);
        QVERIFY(cancelled.shown);
        QCOMPARE(cancelled.name, QString());
        QCOMPARE(cancelled.folder, QFileInfo(documents).absolutePath());
        QVERIFY(boxes.isEmpty());

        const QString folder = work.filePath("dialogs");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/notes.txt", "not a results file\n"));
        gFolder = folder;
        DialogSeen saved;
        answerFileDialog(QStringLiteral("run1"), &saved);
        QTest::mouseClick(w->PushButton_Save, Qt::LeftButton);
        QVERIFY(saved.shown);
        QCOMPARE(saved.folder, folder);
        QCOMPARE(saved.name, QString());
        QCOMPARE(boxes, QStringList { "File " + folder + "/run1.csv saved successfully" });
        QVERIFY(QFileInfo::exists(folder + "/run1.csv"));
        QVERIFY(!QFileInfo::exists(folder + "/run1"));

        w->PushButton_Clear->click();
        boxes.clear();
        DialogSeen opened;
        opened.expectListed = 1;
        answerFileDialog(QStringLiteral("run1.csv"), &opened);
        QTest::mouseClick(w->PushButton_Open, Qt::LeftButton);
        QVERIFY(opened.shown);
        QCOMPARE(opened.folder, folder);
        QCOMPARE(opened.name, QString());
        QCOMPARE(opened.listed, QStringList { "run1.csv" });
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(summary().rows, before.rows);
    }

private:
    // A save that fails says so and leaves the file that was there (on a tmpfs of a mount namespace
    // of its own, run in a child of this program).
    void failedSave(const QString& function, bool full)
    {
        const QString folder = mountns::childFolder();
        if (folder.isEmpty()) {
            const auto child = mountns::runChild(function, work.filePath("mnt-" + function));
            if (!child.cannotRun.isEmpty())
                QSKIP(qPrintable(child.cannotRun));
            if (child.skipped)
                QSKIP("the child could not mount");
            QVERIFY2(child.passed, child.output.constData());
            return;
        }
        if (!mountns::mountTmpfs(folder, "96k"))
            QSKIP("cannot mount a tmpfs here");
        const QString old = folder + "/old.csv";
        QVERIFY(writeFile(old, "old results\n"));
        if (full)
            QVERIFY(mountns::fillUp(folder + "/filler"));
        else
            QVERIFY(mountns::makeReadOnly(folder));
        setPackets(200); // a file far larger than what is left
        nextFile = old;
        files().PushButton_Save_Action();
        const QString reason = full ? "No space left on device" : "Read-only file system";
        QCOMPARE(boxes,
            QStringList { "Error saving file " + old + ".\n\n" + reason + "\n\nResults were not saved." });
        QCOMPARE(readFile(old), QByteArray("old results\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), full ? 2 : 1);
    }

private slots:
    void failedSaveOnAFullDisk() { failedSave(QStringLiteral("failedSaveOnAFullDisk"), true); }
    void failedSaveInAReadOnlyFolder() { failedSave(QStringLiteral("failedSaveInAReadOnlyFolder"), false); }

    void saveOverAFolderFails()
    {
        setPackets(1);
        const QString target = work.filePath("a-folder.csv");
        QDir().mkpath(target);
        nextFile = target;
        files().PushButton_Save_Action();
        QCOMPARE(boxes,
            QStringList { "Error saving file " + target + ".\n\nIs a directory\n\nResults were not saved." });
        QVERIFY(QFileInfo(target).isDir());
    }

    // A save keeps the user's file and its kind: through a chain of links the final file changes,
    // a read-only file is kept with the reason shown, and the longest names save.
    void saveKeepsTheUsersFile_data()
    {
        QTest::addColumn<QString>("chosen"); // the name the dialog answers
        QTest::addColumn<QString>("written"); // the file that must hold the results; empty: none
        QTest::addColumn<QString>("message"); // the box, with %1 for the chosen path
        const QString saved = "File %1 saved successfully";
        QTest::newRow("two-link chain") << "chain/first.csv"
                                        << "chain/real/results.csv" << saved;
        QTest::newRow("read-only file")
            << "kept.csv" << QString()
            << "Error saving file %1.\n\nThe file is read-only.\n\nResults were not saved.";
        QTest::newRow("a name of 250 bytes")
            << QString(246, 'n') + ".csv" << QString(246, 'n') + ".csv" << saved;
    }
    void saveKeepsTheUsersFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("chain/real"));
        QVERIFY(QDir(dir.path()).mkpath("chain/middle"));
        QVERIFY(writeFile(dir.filePath("chain/real/results.csv"), "earlier results\n"));
        QVERIFY(::symlink("../real/results.csv", dir.filePath("chain/middle/second.csv").toUtf8().constData())
            == 0);
        QVERIFY(::symlink("middle/second.csv", dir.filePath("chain/first.csv").toUtf8().constData()) == 0);
        QVERIFY(writeFile(dir.filePath("kept.csv"), "kept results\n"));
        QVERIFY(
            QFile::setPermissions(dir.filePath("kept.csv"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));

        setPackets(2);
        nextFile = dir.filePath(chosen);
        files().PushButton_Save_Action();
        QCOMPARE(boxes, QStringList { message.arg(nextFile) });
        if (!written.isEmpty())
            QVERIFY(readFile(dir.filePath(written)).startsWith("\"Date & Time:\""));
        QCOMPARE(readFile(dir.filePath("kept.csv")), QByteArray("kept results\n"));
        QVERIFY(QFileInfo(dir.filePath("chain/first.csv")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("chain/middle/second.csv")).isSymLink());
        // No temporary file is left beside any of them.
        for (const QString& folder : { dir.path(), dir.filePath("chain"), dir.filePath("chain/real") })
            for (const QString& entry : QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::System))
                QVERIFY2(!entry.startsWith('.'), qPrintable(entry));
    }

    // Hostile values neither crash nor allocate, and separators never reach the stored records.
    void hostileFile()
    {
        const QString path = work.filePath("hostile.csv");
        QVERIFY(writeFile(path,
            "\"Test Write:\",\"True\"\n\"Test Read:\",\"True\"\n"
            "\"Packets:\",\"99999999999\"\n"
            "\"@Packet1\",\"5\",\"1\",\"1\"\n\"@Packet99999999998\",\"5\",\"1\",\"1\"\n"
            "x\n\n\"\n"
            "\"Status:\",\"still read\"\n"));
        nextFile = path;
        files().PushButton_Open_Action();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(gPackets, 99999999999LL);
        QVERIFY(shown().wPS.isEmpty() && shown().wTPP.isEmpty() && shown().rPS.isEmpty()
            && shown().rTPP.isEmpty());
        QCOMPARE(w->Label_Status->text(), QStringLiteral("still read"));
        QVERIFY(fixture::rowsOf(w->Listbox_Details).isEmpty());

        QVERIFY(writeFile(path,
            "\"Test Write:\",\"True\"\n\"Test Read:\",\"False\"\n"
            "\"Packets:\",\"3\"\n"
            "\"@Packet-1\",\"7\",\"1\",\"1\"\n\"@Packet0\",\"7\",\"1\",\"1\"\n\"@Packet4\",\"7\",\"1\","
            "\"1\"\n"
            "\"@Packet2\",\"2,000\",\"0.5\",\"9\"\n"
            "\"Folder or Server "
            "IP:\",\"/tmp/a|b\"\n\"TCP:\",\"True\",\"12,34\"\n\"UDP:\",\"False\",\"5|6\"\n"));
        const QString recordBefore = SharedSettings;
        files().PushButton_Open_Action();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(shown().wPS, (QList<quint64> { 0, 0, 2000, 0 }));
        QCOMPARE(shown().wTPP, (QList<double> { 0, 0, 0.5, 0 }));
        QVERIFY(shown().rPS.isEmpty());
        QCOMPARE(w->ComboBox_FolderKavoServer->currentText(), QStringLiteral("/tmp/a|b"));
        QCOMPARE(w->TextField_PortTCP->text(), QStringLiteral("12,34"));
        QVERIFY(!SharedSettings.contains(QStringLiteral("a|b")));
        QVERIFY(!SharedSettings.contains(QStringLiteral("12,34")));
        QVERIFY(!SharedSettings.contains(QStringLiteral("5|6")));
        QCOMPARE(SharedSettings.split(',').size(), recordBefore.split(',').size());
        for (int i = 0; i < w->ComboBox_FolderKavoServer->count(); ++i)
            QVERIFY(!w->ComboBox_FolderKavoServer->itemText(i).contains('|'));
    }

    // A file of one line repeated to the size limit opens as fast as one with the line once: each
    // distinct line is applied (and logged) once, and the last of them still wins.
    void repeatedLinesAppliedOnce_data()
    {
        QTest::addColumn<QStringList>("macs"); // the MAC lines, repeated in this order
        QTest::addColumn<int>("selected"); // the row chosen after opening
        QTest::addColumn<int>("selections"); // how often a row was chosen
        QTest::newRow("one line") << QStringList { kMacB } << 1 << 1;
        QTest::newRow("two lines taking turns") << QStringList { kMacB, kMacA } << 0 << 2;
    }
    void repeatedLinesAppliedOnce()
    {
        QFETCH(QStringList, macs);
        QFETCH(int, selected);
        QFETCH(int, selections);
        QCOMPARE(w->Vq_Dropdown_MAC->Count(), 2);
        w->Vq_Dropdown_MAC->setSelected(0);
        QByteArray file;
        for (int i = 0; file.size() < core::kResultsFileMaxBytes - 200; ++i)
            file += "\"MAC Address:\",\"" + macs[i % macs.size()].toUtf8() + "\"\n";
        file += "\"Status:\",\"after the repeats\"\n";
        QVERIFY(file.size() <= core::kResultsFileMaxBytes);
        nextFile = work.filePath("repeated.csv");
        QVERIFY(writeFile(nextFile, file));
        const auto chosen = [] {
            const QString log = QString::fromUtf8(readFile(QDir(prefsFolder).filePath("Kavox_Debug.txt")));
            return log.count(QStringLiteral("\tNew NIC has been selected\n"));
        };
        const qsizetype before = chosen();
        files().PushButton_Open_Action();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(w->Vq_Dropdown_MAC->Selected(), selected);
        QCOMPARE(chosen() - before, qsizetype(selections));
        QCOMPARE(w->Label_Status->text(), QStringLiteral("after the repeats"));
    }

    // A file too large to be a results file is refused before anything changes.
    void tooLargeFile()
    {
        setPackets(2);
        const Summary before = summary();
        const QString path = work.filePath("large.csv");
        QVERIFY(writeFile(path, QByteArray(5 * 1024 * 1024, '\n')));
        nextFile = path;
        files().PushButton_Open_Action();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Error accessing file " + path + "."), qPrintable(boxes[0]));
        QCOMPARE(summary(), before);
    }

    // The report of a folder test with the table and the chart.
    void printFolderReport()
    {
        w->CheckBox_PrintDetails->setChecked(true);
        setPackets(3);
        setDate(QStringLiteral("2026-12-13 21:00:00"));
        const QString pdf = print("folder.pdf");
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        const QString text = pdfText(pdf);
        QVERIFY(hasTitle(pdf, 1, QStringLiteral("(2026-12-13 21:00:00)")));
        for (const char* want : { "Pelvane Results (2026-12-13 21:00:00)",
                 "Computer Name:", "IP Address:", "MAC Address:", "Packet Size (Min):", "Packet Size (Max):",
                 "Packets (1-1000):", "Folder:", "Status:", "Log Notes:", "Writing (Upload)",
                 "Reading (Download)", "Packet Size (Bytes):", "Time / Packet:", "Time to complete:",
                 "Bytes per second:", "Bits per second:", "-------------------------", "Mbps (Average)",
                 "Pack", "Write Speed", "Read Time", "Page 1" })
            QVERIFY2(text.contains(QLatin1String(want)), want);
        QVERIFY(!text.contains(QLatin1String("Kavo Server IP:")));
        QVERIFY(!text.contains(QLatin1String("Seconds (1-3600):")));
        QVERIFY(text.contains(w->Label_WriteSpeed->text()));
        QVERIFY(text.contains(QLatin1String("1,000,000")));
        QCOMPARE(pdfPages(pdf), 1);
        QCOMPARE(pdfImages(pdf), 1);

        // Without the table and the chart.
        w->CheckBox_PrintDetails->setChecked(false);
        w->CheckBox_PrintChart->setChecked(false);
        const QString plain = print("plain.pdf");
        QVERIFY(!pdfText(plain).contains(QLatin1String("Write Speed")));
        QCOMPARE(pdfImages(plain), 0);
    }

    void printServerAndTimedReports()
    {
        setPackets(2);
        w->CheckBox_KavoServer->setChecked(true);
        w->ComboBox_FolderKavoServer->setEditText(QStringLiteral("127.0.0.1"));
        const QString server = pdfText(print("server.pdf"));
        QVERIFY(server.contains(QLatin1String("Kavo Server IP:")));
        QVERIFY(server.contains(QLatin1String("TCP Port:")));
        QVERIFY(!server.contains(QLatin1String("Folder:")));
        w->CheckBox_KavoServer->setChecked(false);

        const quint64 low = gPacketSizeL;
        gPacketSizeL = 0;
        const QString timed = pdfText(print("timed.pdf"));
        gPacketSizeL = low;
        QVERIFY(timed.contains(QLatin1String("Packet Size:")));
        QVERIFY(timed.contains(QLatin1String("Seconds (1-3600):")));
        QVERIFY(!timed.contains(QLatin1String("Packet Size (Min):")));
    }

    // 1000 packets over several pages, each with one footer, the title and the table header.
    void printLongTable()
    {
        w->CheckBox_PrintDetails->setChecked(true);
        setPackets(1000);
        setDate(QStringLiteral("2026-12-13 22:00:00"));
        const QString pdf = print("long.pdf");
        QVERIFY(boxes.isEmpty());
        const int pages = pdfPages(pdf);
        QVERIFY2(pages >= 10, qPrintable(QString::number(pages)));
        const QRegularExpression footer(QStringLiteral("Page (\\d+)"));
        for (int k = 1; k <= pages; ++k) {
            const QString text = pdfText(pdf, k);
            QStringList footers;
            for (auto it = footer.globalMatch(text); it.hasNext();)
                footers << it.next().captured(1);
            QCOMPARE(footers, QStringList { QString::number(k) });
            QCOMPARE(text.count(QLatin1String("Pelvane Results")), 1);
            QVERIFY(hasTitle(pdf, k, QStringLiteral("(2026-12-13 22:00:00)")));
            QCOMPARE(text.count(QLatin1String("Write Speed")), 1);
        }
        // Every row is printed once, the last one included.
        const QString all = pdfText(pdf);
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("\\b1000\\s+1,000,000\\s"))));
        QCOMPARE(pdfImages(pdf), 1);
    }

    // A chart that does not fit below the table starts a page of its own, with the title and no
    // table header.
    void printChartOnANewPage()
    {
        w->CheckBox_PrintDetails->setChecked(true);
        setPackets(30);
        setDate(QStringLiteral("2026-12-13 23:00:00"));
        const QString pdf = print("chart-page.pdf");
        QCOMPARE(pdfPages(pdf), 2);
        const QStringList images
            = run(QStringLiteral("pdfimages"), { "-list", pdf }).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3);
        QCOMPARE(images[2].simplified().section(' ', 0, 0), QStringLiteral("2"));
        const QString first = pdfText(pdf, 1);
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("\\b30\\s+1,000,000\\s"))));
        QVERIFY(first.contains(QLatin1String("Page 1")));
        const QString second = pdfText(pdf, 2);
        QVERIFY(hasTitle(pdf, 2, QStringLiteral("(2026-12-13 23:00:00)")));
        QVERIFY(!second.contains(QLatin1String("Write Speed")));
        QVERIFY(second.contains(QLatin1String("Page 2")));
        QVERIFY(!second.contains(QLatin1String("Page 1")));
    }

    // Cleared results still print: no rows and no chart.
    void printClearedResults()
    {
        w->CheckBox_PrintDetails->setChecked(true);
        w->PushButton_Clear->click();
        const QString pdf = print("cleared.pdf");
        QVERIFY(boxes.isEmpty());
        const QString text = pdfText(pdf);
        QVERIFY(hasTitle(pdf, 1, QStringLiteral("()")));
        QVERIFY(text.contains(QLatin1String("Write Speed")));
        QVERIFY(text.contains(QLatin1String("Page 1")));
        QVERIFY(!text.contains(QLatin1String("1,000,000")));
        QCOMPARE(pdfImages(pdf), 0);
        QCOMPARE(pdfPages(pdf), 1);
    }

private:
    // A print that fails on a full disk leaves the earlier report of that name as it was (on a
    // tmpfs of a mount namespace of its own, run in a child of this program).
    void printOnAFullDisk(const QString& function)
    {
        const QString folder = mountns::childFolder();
        if (folder.isEmpty()) {
            const auto child = mountns::runChild(function, work.filePath("mnt-" + function));
            if (!child.cannotRun.isEmpty())
                QSKIP(qPrintable(child.cannotRun));
            if (child.skipped)
                QSKIP("the child could not mount");
            QVERIFY2(child.passed, (child.output + child.errors).constData());
            return;
        }
        if (!mountns::mountTmpfs(folder, "256k"))
            QSKIP("cannot mount a tmpfs here");
        setPackets(1);
        w->CheckBox_PrintChart->setChecked(false);
        nextPdf = folder + "/report.pdf";
        files().PushButton_Print_Action();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        const QByteArray earlier = readFile(nextPdf);
        QVERIFY(earlier.startsWith("%PDF") && earlier.trimmed().endsWith("%%EOF"));
        QVERIFY(mountns::fillUp(folder + "/filler"));

        setPackets(300); // many pages of rows: far more than is left
        w->CheckBox_PrintDetails->setChecked(true);
        files().PushButton_Print_Action();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Error printing to " + nextPdf + ".\n\n"), qPrintable(boxes[0]));
        QCOMPARE(readFile(nextPdf), earlier);
        QCOMPARE(
            QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList { "filler", "report.pdf" }));
    }

private slots:
    void printFailingOnAFullDisk() { printOnAFullDisk(QStringLiteral("printFailingOnAFullDisk")); }

    // A report goes to the final file of a chain of links; a pipe or a device, or a link to one, is
    // refused at once with the reason, and the window goes on. The test runs under an
    // address-space limit, as a report that read or wrote for ever would run out of it.
    void printTargetsOfEveryKind_data()
    {
        QTest::addColumn<QString>("special"); // what the chosen name is
        QTest::addColumn<bool>("printed");
        QTest::newRow("two-link chain") << "chain" << true;
        QTest::newRow("a pipe") << "fifo" << false;
        QTest::newRow("a link to a pipe") << "link to fifo" << false;
        QTest::newRow("a link to /dev/full") << "/dev/full" << false;
        QTest::newRow("a link to /dev/zero") << "/dev/zero" << false;
    }
    void printTargetsOfEveryKind()
    {
        QFETCH(QString, special);
        QFETCH(bool, printed);
#ifndef __SANITIZE_ADDRESS__
        const struct rlimit limit {
            rlim_t(3) << 30, rlim_t(3) << 30
        };
        struct rlimit before { };
        QVERIFY(::getrlimit(RLIMIT_AS, &before) == 0);
        QVERIFY(::setrlimit(RLIMIT_AS, &limit) == 0);
        struct Restore {
            struct rlimit old;
            ~Restore() { ::setrlimit(RLIMIT_AS, &old); }
        } restore { before };
#endif
        QTemporaryDir dir;
        const QString chosen = dir.filePath("report.pdf");
        const QString fifo = dir.filePath("pipe");
        const QString final = dir.filePath("real/final.pdf");
        QVERIFY(QDir(dir.path()).mkpath("real"));
        if (special == "chain") {
            QVERIFY(writeFile(final, "earlier"));
            QVERIFY(QFile::link(final, dir.filePath("middle.pdf")));
            QVERIFY(QFile::link(dir.filePath("middle.pdf"), chosen));
        } else if (special == "fifo") {
            QVERIFY(::mkfifo(chosen.toUtf8().constData(), 0600) == 0);
        } else if (special == "link to fifo") {
            QVERIFY(::mkfifo(fifo.toUtf8().constData(), 0600) == 0);
            QVERIFY(QFile::link(fifo, chosen));
        } else {
            QVERIFY(QFile::link(special, chosen));
        }
        setPackets(1);
        nextPdf = chosen;
        files().PushButton_Print_Action();
        if (printed) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
            QVERIFY(pdfText(final).contains("Pelvane Results"));
            QVERIFY(QFileInfo(chosen).isSymLink() && QFileInfo(dir.filePath("middle.pdf")).isSymLink());
        } else {
            QCOMPARE(boxes,
                QStringList { "Error printing to " + chosen
                    + ".\n\nThe file is not a regular file but a pipe, a device or a socket.\n\n"
                      "The report was not printed." });
            QVERIFY(QFileInfo(chosen).isSymLink() || special == "fifo");
        }
        for (const QString& entry : QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System))
            QVERIFY2(!entry.startsWith('.'), qPrintable(entry));
        // The window goes on: a results file that is a pipe is refused the same way.
        if (special == "fifo") {
            boxes.clear();
            nextFile = chosen;
            files().PushButton_Open_Action();
            QCOMPARE(boxes,
                QStringList { "Error accessing file " + chosen
                    + ".\n\nThe file is not a regular file but a pipe, a device or a socket." });
        }
    }

    void printCancelledOrFailing()
    {
        setPackets(1);
        nextPdf.clear();
        files().PushButton_Print_Action();
        QVERIFY(boxes.isEmpty());

        const QString nowhere = work.filePath("no-such-folder/report.pdf");
        nextPdf = nowhere;
        files().PushButton_Print_Action();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Error printing to " + nowhere + "."), qPrintable(boxes[0]));
        QVERIFY(!QFile::exists(nowhere));
    }
};

QTEST_MAIN(TstResultsFiles)
#include "tst_results_files.moc"
