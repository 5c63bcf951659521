// Results files and the printed report on the real window: saving and opening a real test, the
// dialogs cancelled, failed saves, hostile files, and reports printed to PDF and read back.
#include "app/Globals.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <clocale>
#include <sys/stat.h>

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

QString pdfText(const QString& pdf, int page = 0)
{
    QStringList args { QStringLiteral("-layout") };
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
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

    void setResults(QList<quint64> w_, QList<double> wt, QList<quint64> r_, QList<double> rt)
    {
        fixture::setResults(w_, wt, r_, rt);
        DisplayWriteResults();
        DisplayReadResults();
        w->results().UpdateChart_Printer();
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

    QString print(const QString& name)
    {
        nextPdf = work.filePath(name);
        QFile::remove(nextPdf);
        files().PushButton_Print_Action();
        return nextPdf;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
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
        QTRY_VERIFY(!w->TimerMain->isEnabled());
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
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

    // A real three-packet folder test saved, cleared and opened again.
    void saveAndOpenARealTest()
    {
        const QString folder = work.filePath("target");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 3);
        w->CheckBox_TestWrite->setChecked(true);
        w->CheckBox_TestRead->setChecked(true);
        w->TextField_LogNotes->setText(QStringLiteral("first run"));
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QCOMPARE(gStatus, QStringLiteral("Finished..."));
        const Summary before = summary();
        QCOMPARE(before.rows.size(), 3);
        QVERIFY(!w->Label_WriteSpeed->text().isEmpty() && !w->Label_ReadSpeed->text().isEmpty());

        gFolder.clear();
        nextFile = work.filePath("run.csv");
        files().PushButton_Save_Action();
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
        QCOMPARE(lines.size(), 22 + 3 + 1); // the last line end leaves one empty piece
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
            "\"Packets:\",\"3\"",
            "\"Log Notes:\",\"first run\"",
            "\"Advanced Cache Override:\",\"" + w->Vq_Dropdown_Cache->Caption() + "\"",
            QString("\"Chunk Size:\",\"%1\"").arg(gChunkSize / 1024),
            "\"Status:\",\"Finished...\"",
            "\"\",\"Length\",\"Writing (Upload)\",\"Reading (Download)\"",
        };
        QCOMPARE(lines.mid(0, 21), expected);
        for (int k = 1; k <= 3; ++k) {
            const QStringList& row = before.rows[k - 1];
            QCOMPARE(lines[20 + k],
                QString("\"@Packet%1\",\"1,000,000\",\"%2\",\"%3\"").arg(k).arg(row[4], row[5]));
        }
        QCOMPARE(lines[24],
            "\"Time To Complete:\",\"\",\"" + w->Label_Write3->text() + "\",\"" + w->Label_Read3->text()
                + "\"");

        // The same save under a German locale gives the same bytes.
        const QLocale oldDefault;
        const std::string oldC = std::setlocale(LC_ALL, nullptr);
        QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        nextFile = work.filePath("run-de.csv");
        files().PushButton_Save_Action();
        QLocale::setDefault(oldDefault);
        std::setlocale(LC_ALL, oldC.c_str());
        QCOMPARE(readFile(nextFile), bytes);

        // The file keeps each time with four decimals, as the table shows it: the speeds opened
        // are those of the rounded times. The expected summary is the test's own with its times
        // taken from the table.
        for (int k = 1; k <= 3; ++k) {
            wTPP[k] = before.rows[k - 1][4].toDouble();
            rTPP[k] = before.rows[k - 1][5].toDouble();
        }
        DisplayWriteResults();
        DisplayReadResults();
        const Summary expectedAfter = summary();
        // Sizes, date and status are the test's own (times and speeds follow from rounded times).
        for (int i : { 0, 6, 12, 13 })
            QCOMPARE(expectedAfter.labels[i], before.labels[i]);

        // Cleared and changed, then opened again.
        w->PushButton_Clear->click();
        w->TextField_LogNotes->setText(QStringLiteral("changed"));
        w->PagePanel_Main->setValue(0);
        QVERIFY(summary() != before);
        boxes.clear();
        nextFile = work.filePath("run.csv");
        gFolder = work.filePath("target");
        files().PushButton_Open_Action();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
        QCOMPARE(dialogTitles.last(), QStringLiteral("Open Past Kavo Results..."));
        QCOMPARE(dialogFolder, work.filePath("target"));
        const Summary after = summary();
        QCOMPARE(after.labels, expectedAfter.labels);
        QCOMPARE(after.rows, expectedAfter.rows);
        for (int k = 0; k < 3; ++k)
            for (int c : { 0, 1, 4, 5 })
                QCOMPARE(after.rows[k][c], before.rows[k][c]);
        QCOMPARE(w->TextField_LogNotes->text(), QStringLiteral("first run"));
        QCOMPARE(gPackets, 3);
        QCOMPARE(wPS.size(), 4);
        QCOMPARE(w->PagePanel_Main->value(), 1);
        QCOMPARE(w->PagePanel2->value(), 0);
        QVERIFY(w->BevelButton_Results->value());
        QVERIFY(!w->PushButton_Save->isEnabled());
        QVERIFY(gStatus.isEmpty());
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
        QCOMPARE(wPS.size(), 1001);
        QCOMPARE(rTPP.size(), 1001);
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
        QCOMPARE(wPS.size(), 3);

        // A chosen file that does not exist is no failure either.
        nextFile = work.filePath("missing.csv");
        files().PushButton_Open_Action();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(summary(), before);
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
        QCOMPARE(boxes, QStringList { "Error saving file " + old + ".\n\nResults were not saved." });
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
        QCOMPARE(boxes, QStringList { "Error saving file " + target + ".\n\nResults were not saved." });
        QVERIFY(QFileInfo(target).isDir());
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
        QVERIFY(wPS.isEmpty() && wTPP.isEmpty() && rPS.isEmpty() && rTPP.isEmpty());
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
        QCOMPARE(wPS, (QList<quint64> { 0, 0, 2000, 0 }));
        QCOMPARE(wTPP, (QList<double> { 0, 0, 0.5, 0 }));
        QVERIFY(rPS.isEmpty());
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
        w->Label_Date->setText(QStringLiteral("2026-12-13 21:00:00"));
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
        w->Label_Date->setText(QStringLiteral("2026-12-13 22:00:00"));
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
        w->Label_Date->setText(QStringLiteral("2026-12-13 23:00:00"));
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
