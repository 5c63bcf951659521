// The results routines against the real main window: summary labels and result strings, the
// status line, the information-window rows and the results log file.
#include "app/App.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "core/SpeedUnit.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "widgets/TextRows.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>
#include <clocale>

namespace {

// A final newline would leave an empty last entry, so it is dropped. An unreadable file gives one
// "<unreadable>" line, so a comparison fails visibly instead of matching an empty list.
QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { QStringLiteral("<unreadable>") };
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Collects the column-0 text of each top-level row, in order.
QStringList rows(QTreeView* list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->index(i, 0).data().toString();
    return out;
}

} // namespace

class TstResultsRoutines : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    // Filled by the seam set in initTestCase and cleared before each test by init.
    QStringList boxes; // messages shown through the message-box seam
    QTemporaryDir dir;

    // Five summary labels, then the speed label, in the order the expected lists use.
    QStringList writeTexts() const
    {
        return { w->Label_Write1->text(), w->Label_Write2->text(), w->Label_Write3->text(),
            w->Label_Write4->text(), w->Label_Write5->text(), w->Label_WriteSpeed->text() };
    }

    results::Controller& view() const { return w->results(); }
    const core::TestResults& shown() const { return w->results().shown(); }
    // The results on view shown again: their texts made anew for the current choices.
    void display() { view().show(core::TestResults(shown())); }
    // The results on view with other arrays, shown.
    void measured(QList<quint64> wPS, QList<double> wTPP, QList<quint64> rPS, QList<double> rTPP)
    {
        // Copying the shown results keeps every other field, such as a date set earlier, while
        // only the four arrays are replaced.
        core::TestResults r = shown();
        r.wPS = wPS;
        r.wTPP = wTPP;
        r.rPS = rPS;
        r.rTPP = rTPP;
        view().show(r);
    }
    // Logs the shown results under the given status. Every caller ignores the returned bool and
    // checks the file or the captured boxes instead.
    bool logWith(const QString& status)
    {
        core::TestResults r = shown();
        r.gStatus = status;
        return Globals::LogPacketResults(r);
    }

    void setUnit(int index, bool binary)
    {
        // Switching binary mode moves the packet-size sliders, which clears the results: keep them.
        const core::TestResults kept = shown();
        w->CheckBox_BinaryMode->setChecked(binary);
        view().show(kept);
        Vq_Dropdown* units = w->Vq_Dropdown_CalculateAs;
        const QStringList captions = core::speedUnitCaptions(binary);
        // The dropdown is refilled only when its item count or first caption differs from the
        // captions for this mode, so switching between decimal and binary swaps the list.
        if (units->Count() != captions.size() || units->ItemText(0) != captions[0]) {
            units->Clear();
            for (const QString& c : captions)
                units->Append(c);
        }
        units->setSelected(index);
    }

    // Index 0 is an unused zero. Three 1,000,000-byte packets take 0.1, 0.2 and 0.4 s, for a total
    // of 0.7 s, an average time of 0.2333 s, and 3,000,000 B / 0.7 s = 4,285,714 B/s = 34,285,714
    // bit/s, shown as 34.29 Mbps.
    void workedExample() { measured({ 0, 1000000, 1000000, 1000000 }, { 0, 0.1, 0.2, 0.4 }, {}, {}); }

    // The shared window is returned to empty results, the Average statistic, one log row, and
    // decimal Mbps, so each test starts from the same choices.
    void resetResults()
    {
        view().show(core::TestResults());
        w->RadioButton_Average->setChecked(true);
        w->CheckBox_LogAllThree->setChecked(false);
        setUnit(core::UnitMbps, false);
    }

private slots:
    void initTestCase()
    {
        // Figures must not follow the locale.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(dir.isValid());
        // Message boxes are captured instead of shown, and every yes/no question is answered no.
        Globals::setMsgBoxSeam([this](const QString& m, const QString&) { boxes << m; });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
        // One window serves every test; init resets its results and choices between tests.
        w = new Window_Main;
        w->Open();
    }
    void cleanupTestCase()
    {
        delete w;
        std::setlocale(LC_ALL, "C");
    }
    void init()
    {
        resetResults();
        boxes.clear();
        Globals::gSilent = false;
    }

    void summaryOfTheWorkedExample()
    {
        workedExample();
        display();
        // The expected texts use ',' for thousands and '.' for decimals despite the German locale
        // set above.
        QCOMPARE(writeTexts(),
            (QStringList { "1,000,000", "0.2333", "0.7000", "4,285,714", "34,285,714", "34.29" }));
        QCOMPARE(shown().TimeToComplete_Write, "0.7000");
        QCOMPARE(shown().PacketSizeW_Avg, "1,000,000");
        QCOMPARE(shown().PacketSizeW_Max, "1,000,000");
        QCOMPARE(shown().PacketSizeW_Min, "1,000,000");
        QCOMPARE(shown().TimeWrite_Avg, "0.2333");
        // Max and Min follow speed, not time: the maximum is the fastest packet (0.1 s) and the
        // minimum the slowest (0.4 s).
        QCOMPARE(shown().TimeWrite_Max, "0.1000");
        QCOMPARE(shown().TimeWrite_Min, "0.4000");
        QCOMPARE((QStringList { shown().SpeedWrite_Avg, shown().SpeedWrite_Max, shown().SpeedWrite_Min }),
            (QStringList { "34.29", "80.00", "20.00" }));
        // The reading side has no packets: it stays empty.
        QCOMPARE(w->Label_Read1->text(), "");
        QCOMPARE(shown().TimeToComplete_Read, "");

        w->RadioButton_Maximum->setChecked(true);
        display();
        // The fastest packet moves 1,000,000 B in 0.1 s = 10,000,000 B/s = 80,000,000 bit/s =
        // 80.00 Mbps. The total time stays 0.7000, and the stored average speed stays 34.29.
        QCOMPARE(writeTexts(),
            (QStringList { "1,000,000", "0.1000", "0.7000", "10,000,000", "80,000,000", "80.00" }));
        QCOMPARE(shown().SpeedWrite_Avg, "34.29");

        w->RadioButton_Minimum->setChecked(true);
        display();
        QCOMPARE(w->Label_WriteSpeed->text(), "20.00");

        w->RadioButton_Average->setChecked(true);
        setUnit(core::UnitMbps, true);
        display();
        // In binary mode the bit rates are divided by 1,048,576: 34,285,714 gives 32.70,
        // 80,000,000 gives 76.29 and 20,000,000 gives 19.07. The byte counts are unchanged.
        QCOMPARE((QStringList { shown().SpeedWrite_Avg, shown().SpeedWrite_Max, shown().SpeedWrite_Min }),
            (QStringList { "32.70", "76.29", "19.07" }));
        QCOMPARE(w->Label_WriteSpeed->text(), "32.70");
        QCOMPARE(w->Label_Write1->text(), "1,000,000");

        setUnit(core::UnitGbps, false);
        display();
        // 0.034, 0.08 and 0.02 Gbps are shown without a leading zero.
        QCOMPARE((QStringList { shown().SpeedWrite_Avg, shown().SpeedWrite_Max, shown().SpeedWrite_Min }),
            (QStringList { ".03", ".08", ".02" }));
    }

    void readingSideUsesItsOwnArrays()
    {
        // 2000 B in 0.2 s and 1000 B in 0.1 s both run at 10,000 B/s. Their total of 3000 B in 0.3
        // s gives 80,000 bit/s, which is .08 Mbps.
        measured({}, {}, { 0, 2000, 1000 }, { 0, 0.2, 0.1, 0 });
        QCOMPARE(shown().PacketSizeR_Max, "2,000"); // equal speeds: the first packet wins
        QCOMPARE(shown().PacketSizeR_Min, "2,000");
        QCOMPARE(shown().TimeToComplete_Read, "0.3000");
        QCOMPARE(w->Label_Read3->text(), "0.3000");
        QCOMPARE(w->Label_ReadSpeed->text(), ".08");
        QCOMPARE(w->Label_Write3->text(), "");
    }

    void noPacketChangesNothing_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::newRow("empty") << QList<double> {};
        QTest::newRow("index 0 only") << QList<double> { 0 };
        QTest::newRow("entry 1 not measured") << QList<double> { 0, 0, 0.5 };
    }
    void noPacketChangesNothing()
    {
        QFETCH(QList<double>, times);
        workedExample();
        display();
        const QStringList before = writeTexts();
        // A size of 1000 is given for each time so that the arrays stay the same length; the
        // earlier texts and strings must all survive.
        measured(QList<quint64>(times.size(), 1000), times, {}, {});
        QCOMPARE(writeTexts(), before);
        QCOMPARE(shown().SpeedWrite_Avg, "34.29");
        QCOMPARE(shown().TimeToComplete_Write, "0.7000");
    }

    void noUnitKeepsTheSpeeds()
    {
        workedExample();
        display();
        // With no unit selected, the speed texts keep their earlier values while the time to
        // complete still updates to 0.3000.
        w->Vq_Dropdown_CalculateAs->setSelected(-1);
        measured(shown().wPS, { 0, 0.1, 0.1, 0.1 }, {}, {});
        QCOMPARE(shown().SpeedWrite_Avg, "34.29");
        QCOMPARE(w->Label_WriteSpeed->text(), "34.29");
        QCOMPARE(shown().TimeToComplete_Write, "0.3000");
    }

    void statusLine()
    {
        view().showStatus("Writing <b>packet</b> 3");
        QCOMPARE(w->Label_Status->text(), "Writing <b>packet</b> 3");
        // Plain-text format makes the markup show literally instead of being rendered; an empty
        // string clears the line.
        QCOMPARE(w->Label_Status->textFormat(), Qt::PlainText);
        view().showStatus(QString());
        QCOMPARE(w->Label_Status->text(), "");
    }

    void addDetailsRows()
    {
        QTreeView* list = w->Listbox_InfoWindow;
        // The expected list pins how empty texts and newlines map to rows. Lines inserted at index
        // 1 each go to that same index, so "x\ny" comes out as y above x. An index past the end
        // appends, and a negative index puts the row first.
        static_cast<widgets::TextRows*>(list->model())->clear();
        Globals::AddDetails("one");
        Globals::AddDetails(QString());
        Globals::AddDetails("\n");
        Globals::AddDetails("two\nthree\n");
        Globals::AddDetails("a\n\nb");
        QCOMPARE(rows(list), (QStringList { "one", "", "", "two", "three", "", "a", "", "b" }));
        Globals::AddDetails("x\ny", 1);
        QCOMPARE(rows(list).mid(0, 4), (QStringList { "one", "y", "x", "" }));
        Globals::AddDetails("end", 999); // out of range: appended
        QCOMPARE(rows(list).last(), "end");
        Globals::AddDetails("top", -5);
        QCOMPARE(rows(list).first(), "top");
    }

    void headerRows()
    {
        const QString prefs = dir.filePath("prefs");
        QVERIFY(QDir().mkpath(prefs));
        Globals::prefsFolder = prefs;
        Globals::prefsFile = prefs + "/Kavox_Settings.ini";
        Globals::LogFolder = dir.filePath("logs");
        Globals::LogFile.clear();
        App::CommandArgs = { "A", "SMTP3-secret", "B", "NOTE-n" };
        // The "old" row is gone afterwards, since the header leaves exactly 14 rows.
        static_cast<widgets::TextRows*>(w->Listbox_InfoWindow->model())->insertTextRows(-1, { { "old" } });

        Globals::AddDetailsHeader();
        const QStringList r = rows(w->Listbox_InfoWindow);
        QCOMPARE(r.size(), 14);
        QVERIFY(QRegularExpression("^<B>Date: </B>\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(r[0])
                    .hasMatch());
        QCOMPARE(r[1], QStringLiteral("<B>Version: </B>" PELVANE_VERSION));
        QVERIFY(r[2].startsWith("<B>Operating System: </B>"));
        QCOMPARE(
            r[3], "<B>Computer Name: </B>" + QString::fromLatin1(QSysInfo::machineHostName().toLatin1()));
        QCOMPARE(r[4], "<B>Window ScaleFactor: </B>1");
        QVERIFY(QRegularExpression("^<B>Network Cards: </B>\\d+$").match(r[5]).hasMatch());
        QVERIFY2(QRegularExpression("^<B>HP Timers: </B>0 = \\d*\\.\\d\\d     1 = \\d*\\.\\d\\d     10 = "
                                    "\\d+\\.\\d\\d     100 = \\d+\\.\\d\\d$")
                     .match(r[6])
                     .hasMatch(),
            qPrintable(r[6]));
        // "B" has no key of its own: it is the rest of a password that held " /".
        QCOMPARE(r[7], "<B>CommandLine: </B>A~SMTP3-********~NOTE-n");
        QVERIFY(r[8].startsWith("<B>App Location: </B>/"));
        QCOMPARE(r[9], "<B>PrefsFolder: </B>" + prefs);
        QCOMPARE(r[10], "<B>PrefsFile: </B>" + prefs + "/Kavox_Settings.ini");
        QCOMPARE(r[11], "<B>LogFolder: </B>" + dir.filePath("logs"));
        // An empty LogFile is reported as "Invalid!".
        QCOMPARE(r[12], "<B>LogFile: </B>Invalid!");
        QCOMPARE(r[13], "");

        // Twelve debug lines, the same texts; no App Location, no empty row, no password.
        const QStringList debug = fileLines(prefs + "/Kavox_Debug.txt");
        QStringList logged;
        for (const QString& line : debug)
            logged << line.section(u'\t', 1);
        QStringList expected = r.mid(0, 8) + r.mid(9, 4);
        QCOMPARE(logged.mid(logged.size() - 12), expected);
        QVERIFY(!fileLines(prefs + "/Kavox_Debug.txt").join("").contains("secret"));

        Globals::prefsFolder.clear();
        Globals::prefsFile.clear();
        Globals::LogFolder.clear();
        Globals::LogFile = "/somewhere/Kavox_Log.csv";
        App::CommandArgs.clear();
        Globals::AddDetailsHeader();
        const QStringList r2 = rows(w->Listbox_InfoWindow);
        QCOMPARE(r2.size(), 14);
        // With no settings, each value is empty. LogFile shows empty here too, though it is set.
        QCOMPARE(r2[7], "<B>CommandLine: </B>");
        QCOMPARE(r2.mid(9, 5),
            (QStringList { "<B>PrefsFolder: </B>", "<B>PrefsFile: </B>", "<B>LogFolder: </B>",
                "<B>LogFile: </B>", "" }));
        // Without a settings file, no debug lines are added, so the file must equal its earlier
        // content.
        QCOMPARE(fileLines(prefs + "/Kavox_Debug.txt"), debug); // no settings file: no debug lines
    }

    void logRows()
    {
        const QString folder = dir.filePath("log1");
        QVERIFY(QDir().mkpath(folder));
        Globals::LogFolder = folder;
        Globals::LogFile = folder + "/Kavox_Log.csv";
        // Editing the packet count clears the results, so it comes before them. The log
        // gets the packets that ran (3), not the field's text.
        w->TextField_Packets->setText("1e9");
        // The log must record 3, the number of packets that ran, not the field's "1e9".
        core::TestResults r;
        r.wPS = { 0, 1000000, 1000000, 1000000 };
        r.wTPP = { 0, 0.1, 0.2, 0.4 };
        r.rPS = { 0, 500, 1000 };
        r.rTPP = { 0, 0.1, 0.1 };
        view().show(r);

        // No status: nothing is created.
        logWith(QString());
        // An empty status makes logging write nothing, not even the file.
        QVERIFY(!QFile::exists(Globals::LogFile));

        r = shown();
        r.date = "2024-03-05 09:05:07";
        view().show(r);
        // In the log the double quotes become single quotes and each tab becomes a space.
        w->TextField_LogNotes->setText("note \",\" with \"quotes\"\tand\ttabs");
        // Logging all three writes Avg, Max and Min rows whatever statistic is chosen, so the
        // header plus three rows gives four lines.
        w->CheckBox_LogAllThree->setChecked(true);
        w->RadioButton_Minimum->setChecked(true);
        logWith("Test Complete");
        QVERIFY(boxes.isEmpty());

        const QStringList lines = fileLines(Globals::LogFile);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], core::quotedFieldLine(core::resultsLogHeader()));
        QList<QStringList> f;
        for (const QString& line : lines.mid(1)) {
            f << core::splitQuotedFieldLine(line);
            QCOMPARE(f.last().size(), 23);
        }
        QCOMPARE(f[0][20], "Avg");
        QCOMPARE(f[1][20], "Max");
        QCOMPARE(f[2][20], "Min");
        QCOMPARE(f[0][0], "2024-03-05 09:05:07");
        QCOMPARE(f[0][9], "3");
        QCOMPARE(f[0][10], "");
        QCOMPARE(f[0][11], "0.0");
        QCOMPARE(f[0][12], "0.7000");
        QCOMPARE(f[0][13], "0.2000");
        QCOMPARE(f[0][15], "Mbps");
        QCOMPARE(f[0][17], "Mbps");
        QCOMPARE(f[0][21], "Test Complete");
        QCOMPARE(f[0][22], "note ',' with 'quotes' and tabs");
        // The reading side is 500 B and 1000 B at 0.1 s each. The average is 750 B and 1500 B /
        // 0.2 s = 60,000 bit/s = .06 Mbps; the maximum is 1000 B / 0.1 s = .08 and the minimum is
        // .04. The read time per packet is 0.1000 in each row.
        QCOMPARE((QStringList { f[0][7], f[0][8], f[0][14], f[0][16], f[0][18], f[0][19] }),
            (QStringList { "1,000,000", "750", "34.29", ".06", "0.2333", "0.1000" }));
        QCOMPARE((QStringList { f[1][7], f[1][8], f[1][14], f[1][16], f[1][18], f[1][19] }),
            (QStringList { "1,000,000", "1,000", "80.00", ".08", "0.1000", "0.1000" }));
        QCOMPARE((QStringList { f[2][7], f[2][8], f[2][14], f[2][16], f[2][18], f[2][19] }),
            (QStringList { "1,000,000", "500", "20.00", ".04", "0.4000", "0.1000" }));
        // The rows agree everywhere else.
        for (int i : { 0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 15, 17, 21, 22 }) {
            QCOMPARE(f[1][i], f[0][i]);
            QCOMPARE(f[2][i], f[0][i]);
        }

        // One row for the chosen statistic, appended without a second header.
        w->CheckBox_LogAllThree->setChecked(false);
        // With the box unchecked, only the chosen statistic (still Minimum) is logged; the file
        // grows by one row to five lines.
        logWith("Test Complete");
        const QStringList more = fileLines(Globals::LogFile);
        QCOMPARE(more.size(), 5);
        QCOMPARE(core::splitQuotedFieldLine(more[4])[20], "Min");

        // No log file: nothing happens, nothing is said.
        Globals::LogFile.clear();
        // With no log file, logging does nothing and shows no message.
        logWith("Test Complete");
        QVERIFY(boxes.isEmpty());
    }

    void logFailureIsReported()
    {
        // A regular file where the log folder should be makes the write fail; one message naming
        // the log file must be shown.
        QFile blocker(dir.filePath("notafolder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Globals::LogFolder = blocker.fileName();
        Globals::LogFile = blocker.fileName() + "/Kavox_Log.csv";
        logWith("Test Complete");
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].contains("Kavox_Log.csv"));

        // A silent run shows nothing.
        Globals::gSilent = true;
        // With gSilent set, the same failure adds no message.
        logWith("Test Complete");
        QCOMPARE(boxes.size(), 1);
        Globals::gSilent = false;
    }
};

// The main window needs a widget application, so the full test main is used here.
QTEST_MAIN(TstResultsRoutines)
#include "tst_results_routines.moc"
