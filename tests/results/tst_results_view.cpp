// The results view on the real window: units and statistic, the per-packet table and chart data,
// the two charts, the tabs and "Clr Results", and the info window.
#include "app/ControlHooks.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "core/SpeedUnit.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "settingspanel/SettingsController.h"
#include "testrun/TestRunController.h"
#include "widgets/BevelButton.h"
#include "widgets/ChartView.h"
#include "widgets/PagePanel.h"
#include "widgets/TextRows.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include "testrun/TestRunFixture.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace Globals;

namespace {

// Collects one column's cell text from every row that fixture::rowsOf returns; a row with fewer
// cells yields an empty string there, because QStringList::value falls back to a default.
QStringList column(QTreeView* list, int c)
{
    QStringList out;
    for (const QStringList& row : fixture::rowsOf(list))
        out << row.value(c);
    return out;
}

// Splits a comma-separated record and returns the field at index 14, the fifteenth. A record with
// fewer fields gives an empty string, not an error; the tests read this field as the unit.
QString field14(const QString& record)
{
    return record.split(u',').value(14);
}

// Replaces the field at index 14 and joins the record again. The record must already hold at least
// fifteen comma-separated fields for that index to exist.
QString withField14(const QString& record, const QString& value)
{
    QStringList f = record.split(u',');
    f[14] = value;
    return f.join(u',');
}

// Pixels close to a colour (anti-aliased lines blend at their edges).
int pixelsNear(const QImage& image, QColor want)
{
    // A pixel counts when each of its red, green and blue channels is within 39 of the wanted
    // colour. For blue (0, 0, 255), (30, 20, 230) counts but (50, 0, 255) does not.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40
                && std::abs(c.blue() - want.blue()) < 40)
                ++n;
        }
    return n;
}

// The axis labels a chart shows, in scene coordinates: its visible text items other than the
// title, the axis titles and the legend's series names; labels that show nothing (the kit's blank
// range ends) are left out.
struct AxisLabels {
    // Labels whose box lies below the plot area go in horizontal; labels to its left go in
    // vertical.
    QList<QPair<QString, QRectF>> horizontal, vertical;
};
// Works on the QChartView inside the widget. Without one it returns no labels, so callers that
// need labels fail on their emptiness checks.
AxisLabels axisLabels(widgets::ChartView* c)
{
    AxisLabels out;
    auto* view = c->findChild<QChartView*>();
    if (!view)
        return out;
    // The plot area, in scene coordinates, is the line that sorts text items into below-the-plot
    // and left-of-the-plot.
    const QRectF plot = view->chart()->plotArea();
    // The titles and the two legend names are skipped by exact text, so a tick label that happened
    // to read "Write" would be skipped too.
    const QStringList others { c->title(), c->axis(0).title, c->axis(1).title, QStringLiteral("Write"),
        QStringLiteral("Read") };
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        // shown is a copy because remove() changes it in place. The stored label therefore has its
        // zero-width spaces stripped. A text matching one of the others is skipped before remove()
        // runs.
        QString shown = text->toPlainText();
        if (others.contains(shown) || shown.remove(QChar(0x200B)).trimmed().isEmpty())
            continue;
        // The bounding rect is mapped into the scene so that it can be compared with plotArea in
        // the same coordinates.
        const QRectF rect = text->mapRectToScene(text->boundingRect());
        // One pixel of slack on either edge. Items that are neither below nor to the left of the
        // plot, such as text inside it, are dropped.
        if (rect.top() >= plot.bottom() - 1)
            out.horizontal.append({ shown, rect });
        else if (rect.right() <= plot.left() + 1)
            out.vertical.append({ shown, rect });
    }
    return out;
}

// Why a set of labels is wrong: one cut short or overlapping another; empty when they are fine.
QString labelFault(const QList<QPair<QString, QRectF>>& labels)
{
    // Returns the first fault found. An ellipsis character or ".." marks elided text. Every pair
    // is then tested for overlapping boxes, so the cost grows with the square of the label count.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (labels[i].first.contains(QChar(0x2026)) || labels[i].first.contains(QLatin1String("..")))
            return QStringLiteral("cut short: ") + labels[i].first;
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            if (labels[i].second.intersects(labels[j].second))
                return QStringLiteral("overlapping: ") + labels[i].first + QLatin1Char(' ') + labels[j].first;
    }
    return {};
}

} // namespace

// One window, created in initTestCase, is shared by every test function. init() resets the shared
// settings, the unit and the statistic before each one.
class TstResultsView : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    // Holds the target folder for the real folder test; it is removed when the test object is
    // destroyed.
    QTemporaryDir work;
    // Filled by the message-box seam, so tests can check warnings without a dialog blocking the
    // run.
    QList<QPair<QString, QString>> boxes; // message, title

    results::Controller& results() { return w->results(); }
    // Returns a reference to the controller's current results; a later show() or clear changes
    // what it refers to.
    const core::TestResults& shown() { return w->results().shown(); }

    // index picks the entry in Vq_Dropdown_CalculateAs; binary sets CheckBox_BinaryMode. The box
    // is clicked only when its state differs, so a repeated call does nothing to the sliders.
    void setUnit(int index, bool binary)
    {
        // Switching the mode moves the packet-size sliders, which clears the results: keep them.
        const core::TestResults kept = shown();
        // The direction flags are saved around the click and restored after it, so the directions
        // a test set up survive the mode change.
        const auto directions = std::make_tuple(gTestWrite, gTestRead);
        if (w->CheckBox_BinaryMode->isChecked() != binary)
            w->CheckBox_BinaryMode->click();
        std::tie(gTestWrite, gTestRead) = directions;
        // The saved results are shown again, because the click cleared them.
        results().show(kept);
        // The unit is chosen only after the results are back, so the labels and summaries are
        // shown in that unit.
        w->Vq_Dropdown_CalculateAs->setSelected(index);
    }

private slots:
    // The seam is installed before the window exists, so any message box raised while it opens is
    // recorded rather than shown.
    void initTestCase()
    {
        QVERIFY(work.isValid());
        setMsgBoxSeam([this](const QString& m, const QString& t) { boxes.append({ m, t }); });
        w = new Window_Main;
        w->Open();
        // Waits until the main timer has stopped, that is, until the window's start-up work driven
        // by that timer is done.
        QTRY_VERIFY(!w->TimerMain->isEnabled());
        // The helper folder comes from a path the build defines; the real folder test needs these
        // helpers.
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    }

    void cleanupTestCase() { delete w; }

    // Every test starts from shared settings, decimal Mbps, no recorded boxes and the Average
    // statistic.
    void init()
    {
        boxes.clear();
        gSharedSettings = true;
        setUnit(core::UnitMbps, false);
        w->RadioButton_Average->setChecked(true);
    }

    // A real three-packet folder test, then the table, the chart data and the summary.
    void realFolderTestDetails()
    {
        // Runs a real three-packet test against a folder in the temporary directory. It waits up
        // to 30 seconds for the run to become idle and then expects the finished status.
        const QString folder = work.filePath("target");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 3);
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));

        // The Details tab shows page 2 of PagePanel2; exactly one of the three tab buttons is on.
        w->BevelButton_Details->click();
        QCOMPARE(w->PagePanel2->value(), 2);
        QVERIFY(w->BevelButton_Details->value());
        QVERIFY(!w->BevelButton_Results->value() && !w->BevelButton_Chart->value());

        QTreeView* d = w->Listbox_Details;
        const QAbstractItemModel* m = d->model();
        QStringList headings;
        for (int c = 0; c < m->columnCount(); ++c)
            headings << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings,
            (QStringList { "#", "Length", "Write Speed", "Read Speed", "Write Time", "Read Time" }));
        // The column widths are fixed pixel values, checked exactly.
        const QList<int> widths { 39, 80, 109, 109, 89, 89 };
        for (int c = 0; c < 6; ++c)
            QCOMPARE(d->columnWidth(c), widths[c]);

        const auto rows = fixture::rowsOf(d);
        QCOMPARE(rows.size(), 3);
        // A speed cell has thousands separators, exactly two decimals and the unit, for example
        // "1,234.56 Mbps". A time cell has exactly four decimals, for example "0.0100".
        const QRegularExpression speed("^\\d{1,3}(,\\d{3})*\\.\\d\\d Mbps$");
        const QRegularExpression time("^\\d+\\.\\d{4}$");
        for (int k = 1; k <= 3; ++k) {
            const QStringList& row = rows[k - 1];
            // Packet numbers are zero-padded to two digits: "01", "02", "03".
            QCOMPARE(row[0], QStringLiteral("0%1").arg(k));
            QCOMPARE(row[1], QStringLiteral("1,000,000"));
            QVERIFY2(speed.match(row[2]).hasMatch(), qPrintable(row[2]));
            QVERIFY2(speed.match(row[3]).hasMatch(), qPrintable(row[3]));
            QVERIFY2(time.match(row[4]).hasMatch(), qPrintable(row[4]));
            QVERIFY2(time.match(row[5]).hasMatch(), qPrintable(row[5]));
            // Mbps = bits per second / 1e6; the cells are rounded to their last place.
            QVERIFY(std::abs(row[4].toDouble() - shown().wTPP[k]) <= 0.00005 + 1e-12);
            QVERIFY(std::abs(row[5].toDouble() - shown().rTPP[k]) <= 0.00005 + 1e-12);
            // 1,000,000 bytes are 8,000,000 bits, which is 8 Mbit, so Mbps = 8 / time. For example
            // 0.01 s gives 800 Mbps.
            const double mbpsW = 8.0 / shown().wTPP[k];
            const double mbpsR = 8.0 / shown().rTPP[k];
            // Commas are stripped and only the number before the space is parsed. The tolerance
            // allows for the two-decimal rounding and for a relative error that grows with the
            // value.
            QVERIFY(std::abs(QString(row[2]).remove(',').section(' ', 0, 0).toDouble() - mbpsW)
                <= 0.005 + 1e-9 * mbpsW);
            QVERIFY(std::abs(QString(row[3]).remove(',').section(' ', 0, 0).toDouble() - mbpsR)
                <= 0.005 + 1e-9 * mbpsR);
        }
        // The chart data holds one row per packet: number, write speed, read speed. Its speeds are
        // unrounded and compared exactly with 8 / time.
        const auto chart = fixture::rowsOf(w->Listbox_Chart);
        QCOMPARE(chart.size(), 3);
        QCOMPARE(chart[1][0], QStringLiteral("02"));
        QCOMPARE(chart[1][1].toDouble(), 8.0 / shown().wTPP[2]);
        QCOMPARE(chart[1][2].toDouble(), 8.0 / shown().rTPP[2]);
    }

    // Each row gives the unit index, the binary flag, the unrounded chart value, the summary text
    // and the unit label. 125,000,000 B/s is 1 Gbps, 1000 Mbps, 0.125 GBps and 125 MBps.
    void summaryInEveryUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("label");
        QTest::newRow("Gbps") << 0 << false << 1.0 << "1.00"
                              << "Gbps";
        QTest::newRow("Mbps") << 1 << false << 1000.0 << "1,000.00"
                              << "Mbps";
        QTest::newRow("Kbps") << 2 << false << 1000000.0 << "1,000,000.00"
                              << "Kbps";
        // 0.125 shows as ".13": two decimals, rounded up, and no leading zero.
        QTest::newRow("GBps") << 3 << false << 0.125 << ".13"
                              << "GBps";
        QTest::newRow("MBps") << 4 << false << 125.0 << "125.00"
                              << "MBps";
        QTest::newRow("KBps") << 5 << false << 125000.0 << "125,000.00"
                              << "KBps";
        // Binary mode turns index 1 into Mibps: 1e9 bits / 1,048,576 = 953.67. Index 4 becomes
        // MiBps: 125e6 / 1,048,576 = 119.21.
        QTest::newRow("Mibps") << 1 << true << 953.67431640625 << "953.67"
                               << "Mibps";
        QTest::newRow("MiBps") << 4 << true << 119.20928955078125 << "119.21"
                               << "MiBps";
    }

    // 125,000,000 bytes per second in each unit: the summary, the table and the chart data.
    void summaryInEveryUnit()
    {
        QFETCH(int, unit);
        QFETCH(bool, binary);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(QString, label);
        // The arguments are write sizes, write times, read sizes and read times, each with a
        // placeholder at index 0. That gives two identical packets of 125,000,000 bytes, each
        // taking 1 s in both directions.
        fixture::setResults(
            { 0, 125000000, 125000000 }, { 0, 1.0, 1.0 }, { 0, 125000000, 125000000 }, { 0, 1.0, 1.0 });
        setUnit(unit, binary);
        QCOMPARE(w->Label_WriteSpeed->text(), shown);
        QCOMPARE(w->Label_ReadSpeed->text(), shown);
        // this-> is needed because the fetched QString named shown hides the member function.
        // Average and maximum agree because both packets are equal.
        QCOMPARE(this->shown().SpeedWrite_Avg, shown);
        QCOMPARE(this->shown().SpeedRead_Max, shown);
        results().PopulateDetailListbox();
        const auto rows = fixture::rowsOf(w->Listbox_Details);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][2], shown + " " + label);
        QCOMPARE(rows[1][3], shown + " " + label);
        const auto chart = fixture::rowsOf(w->Listbox_Chart);
        // Compared with a relative tolerance, since the binary values are not whole numbers.
        QVERIFY(std::abs(chart[0][1].toDouble() - value) <= 1e-12 * value);
        QVERIFY(std::abs(chart[1][2].toDouble() - value) <= 1e-12 * value);
    }

    // The statistic buttons recompute both directions.
    void statisticRecomputesBothDirections()
    {
        // Write: 1 MB in 0.1 s is 80 Mbps and in 0.4 s is 20 Mbps. Read: 0.2 s is 40 Mbps and 0.05
        // s is 160 Mbps.
        fixture::setResults(
            { 0, 1000000, 1000000 }, { 0, 0.1, 0.4 }, { 0, 1000000, 1000000 }, { 0, 0.2, 0.05 });
        w->RadioButton_Maximum->setChecked(true);
        // The button is checked and its action is then called directly, so the recompute is what
        // gets tested.
        results().RadioButton_Maximum_Action();
        QCOMPARE(w->Label_WriteSpeed->text(), "80.00");
        QCOMPARE(w->Label_ReadSpeed->text(), "160.00");
        w->RadioButton_Minimum->setChecked(true);
        results().RadioButton_Minimum_Action();
        QCOMPARE(w->Label_WriteSpeed->text(), "20.00");
        QCOMPARE(w->Label_ReadSpeed->text(), "40.00");
        w->RadioButton_Average->setChecked(true);
        results().RadioButton_Average_Action();
        // The average is total bits over total time, not the mean of the speeds. Write: 16 Mbit /
        // 0.5 s = 32, where the mean would be 50. Read: 16 Mbit / 0.25 s = 64.
        QCOMPARE(w->Label_WriteSpeed->text(), "32.00");
        QCOMPARE(w->Label_ReadSpeed->text(), "64.00");
    }

    // The chosen unit goes into field 14 of the current record only.
    void unitStoredInTheCurrentRecord()
    {
        // Makes sure there is at least one interface entry, tagged with a copy of the shared
        // record, so per-interface writes have a target.
        Vq_Dropdown* mac = w->Vq_Dropdown_MAC;
        if (mac->Count() == 0) {
            mac->Append("00:11:22:33:44:55");
            mac->SetItemTag(0, QString(SharedSettings));
        }
        // Keeps every interface tag so the test can show that a shared-mode change leaves them all
        // alone.
        QStringList tags;
        for (int i = 0; i < mac->Count(); ++i)
            tags << mac->ItemTag(i).toString();

        gSharedSettings = true;
        w->Vq_Dropdown_CalculateAs->setSelected(core::UnitKBps);
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), "KBps (Kilo-Bytes)");
        // KBps is index 5 and is stored as "5" in the shared record.
        QCOMPARE(field14(SharedSettings), "5");
        for (int i = 0; i < mac->Count(); ++i)
            QCOMPARE(mac->ItemTag(i).toString(), tags[i]);

        // Per interface: only the chosen interface's record changes.
        const QString shared = SharedSettings;
        // In per-interface mode with interface 0, GBps (index 3) is written only into entry 0's
        // tag; the shared record stays as it was.
        gSharedSettings = false;
        const qint64 keep = gNetworkInterface;
        gNetworkInterface = 0;
        w->Vq_Dropdown_CalculateAs->setSelected(core::UnitGBps);
        QCOMPARE(field14(mac->ItemTag(0).toString()), "3");
        QCOMPARE(SharedSettings, shared);
        // Restores entry 0's tag, the interface and the shared mode, so later tests see the
        // starting state.
        mac->SetItemTag(0, tags[0]);
        gNetworkInterface = keep;
        gSharedSettings = true;
    }

    // A record loaded with a unit beyond the list keeps the unit shown and is not rewritten.
    void outOfRangeUnitInALoadedRecord()
    {
        gSharedSettings = true;
        w->Vq_Dropdown_CalculateAs->setSelected(core::UnitMBps);
        // The value 7 lies beyond the unit list, whose entries run from 0 to 5. Loading it through
        // the interface-change handler leaves MBps selected, raises no critical state and keeps
        // "7" stored.
        SharedSettings = withField14(SharedSettings, "7");
        w->settings().Vq_Dropdown_MAC_Change();
        QVERIFY(!gCritical);
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Selected(), int(core::UnitMBps));
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Caption(), "MBps (Mega-Bytes)");
        QCOMPARE(field14(SharedSettings), "7");
        // A loaded valid unit is shown and not written back either.
        SharedSettings = withField14(SharedSettings, "3");
        w->settings().Vq_Dropdown_MAC_Change();
        QCOMPARE(w->Vq_Dropdown_CalculateAs->Selected(), int(core::UnitGBps));
        QCOMPARE(field14(SharedSettings), "3");
        // Leaves Mbps ("1") in the record for the tests that follow.
        SharedSettings = withField14(SharedSettings, "1");
    }

    void sortingIsNumericAndShadingStaysWithPositions()
    {
        // 120 packets: sizes fall from 1,000,100 to 999,981, so "Length" order is reversed.
        QList<quint64> sizes { 0 };
        QList<double> times { 0 };
        for (int k = 1; k <= 120; ++k) {
            // k = 1 gives 1,000,099 and k = 120 gives 999,980, so the sizes fall as the packet
            // number rises.
            sizes << quint64(1000100 - k);
            // Times rise as 0.01·k, so the speed falls with k and packet 120 is the slowest.
            times << 0.01 * k;
        }
        fixture::setResults(sizes, times, {}, {});
        results().PopulateDetailListbox();
        QTreeView* d = w->Listbox_Details;

        // A click on the heading sorts.
        d->resize(515, 210);
        QHeaderView* h = d->header();
        // Clicks 10 pixels into the "Length" heading, halfway down the header.
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
        QStringList lengths = column(d, 1);
        QCOMPARE(lengths.first(), "999,980");
        // A numeric sort puts "999,999" right before "1,000,000". A text sort would put every
        // "1,000,…" before the "999,…" sizes.
        QCOMPARE(lengths.indexOf("999,999") + 1, lengths.indexOf("1,000,000"));
        QCOMPARE(lengths.last(), "1,000,099");

        app::sortListbox(d, 0, Qt::AscendingOrder);
        QStringList numbers = column(d, 0);
        // Likewise "99" right before "100", with "01" first.
        QCOMPARE(numbers.indexOf("99") + 1, numbers.indexOf("100"));
        QCOMPARE(numbers.first(), "01");
        app::sortListbox(d, 0, Qt::DescendingOrder);
        QCOMPARE(column(d, 0).first(), "120");
        // Write Speed orders by the number before the unit: the slowest (last) packet first.
        app::sortListbox(d, 2, Qt::AscendingOrder);
        // Packet 120 has 8 Mbit in 1.2 s, about 6.67 Mbps, the lowest write speed, so it heads the
        // ascending sort.
        QCOMPARE(column(d, 0).first(), "120");

        // Even positions are shaded, whatever packet sits there after the sort.
        for (int row : { 0, 1, 2, 7 }) {
            QImage image(20, 10, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter g(&image);
            // Column 3, the read speed, is empty here because no read results were set.
            QVERIFY(!results().Listbox_Details_CellBackgroundPaint(g, image.rect(), row, 3));
            g.end();
            QCOMPARE(image.pixelColor(5, 5), row % 2 == 0 ? QColor(0xEA, 0xEA, 0xEA) : QColor(Qt::white));
        }
        // The real drawing too: row 0 of the sorted list is drawn grey, row 1 white.
        d->resize(515, 210);
        const QImage shot = d->viewport()->grab().toImage();
        // Empty cells are used so the centre pixel shows only the background, with no text over
        // it.
        const QRect r0 = d->visualRect(d->model()->index(0, 3)); // an empty cell
        const QRect r1 = d->visualRect(d->model()->index(1, 3));
        QCOMPARE(shot.pixelColor(r0.center()), QColor(0xEA, 0xEA, 0xEA));
        QCOMPARE(shot.pixelColor(r1.center()), QColor(Qt::white));

        // A rebuild puts packet k in row k - 1 again.
        results().PopulateDetailListbox();
        QCOMPARE(column(d, 0).first(), "01");
    }

    void onePacketWriteOnly()
    {
        // One packet of 1 MB in 0.01 s is 800.00 Mbps, and the read cells stay empty. The chart
        // data then has two rows: the second repeats packet "01" and carries 0 for read.
        fixture::setResults({ 0, 1000000 }, { 0, 0.01 }, {}, {});
        results().PopulateDetailListbox();
        QCOMPARE(fixture::rowsOf(w->Listbox_Details),
            (QList<QStringList> { { "01", "1,000,000", "800.00 Mbps", "", "0.0100", "" } }));
        QCOMPARE(fixture::rowsOf(w->Listbox_Chart),
            (QList<QStringList> { { "01", "800", "" }, { "01", "800", "0" } }));
    }

    void readOnlyAndNoUnit()
    {
        // Read results only. Binary mode with index 1 gives Mibps: 1,048,576 bytes × 8 / 1,048,576
        // = 8, and twice the size gives 16.
        fixture::setResults({}, {}, { 0, 1048576, 2097152 }, { 0, 1.0, 1.0 });
        setUnit(core::UnitMbps, true);
        results().PopulateDetailListbox();
        QCOMPARE(fixture::rowsOf(w->Listbox_Details),
            (QList<QStringList> { { "01", "1,048,576", "", "8.00 Mibps", "", "1.0000" },
                { "02", "2,097,152", "", "16.00 Mibps", "", "1.0000" } }));
        // Without a chosen unit no speed is shown and the chart carries 0.
        w->Vq_Dropdown_CalculateAs->Clear();
        results().PopulateDetailListbox();
        QCOMPARE(column(w->Listbox_Details, 3), (QStringList { "", "" }));
        QCOMPARE(column(w->Listbox_Chart, 2), (QStringList { "0", "0" }));
        // The dropdown is opened again and Mbps restored, so later tests have a selected unit.
        w->Vq_Dropdown_CalculateAs->Open();
        setUnit(core::UnitMbps, false);
    }

    // A packet without a measured time shows no speed and draws no point.
    void zeroTimeShowsNoSpeed()
    {
        // Packet 1 takes 0.01 s, giving 800 Mbps. Packet 2 has a zero time, and packet 3 has zero
        // size and zero time; both show no speed and no chart value.
        fixture::setResults({ 0, 1000000, 1000000, 0 }, { 0, 0.01, 0.0, 0.0 }, {}, {});
        results().PopulateDetailListbox();
        QCOMPARE(column(w->Listbox_Details, 2), (QStringList { "800.00 Mbps", "", "" }));
        QCOMPARE(column(w->Listbox_Details, 4), (QStringList { "0.0100", "0.0000", "0.0000" }));
        QCOMPARE(column(w->Listbox_Chart, 1), (QStringList { "800", "", "" }));
        results().UpdateChart_Printer();
        // The printer chart still counts all three packets, and the one measured point still
        // leaves blue pixels in the picture.
        QCOMPARE(w->ChartView_Printer->pointCount(), 3);
        const QImage image = w->ChartView_Printer->exportAsPicture();
        QVERIFY(pixelsNear(image, QColor(0, 0, 255)) > 0);
    }

    void charts()
    {
        QList<quint64> sizes { 0 };
        QList<double> times { 0 };
        // Twelve packets of 1 MB. Write times cycle through 0.02, 0.03, 0.04 and 0.01 s, and read
        // times through 0.04, 0.06 and 0.02 s, so both lines vary.
        for (int k = 1; k <= 12; ++k) {
            sizes << 1000000;
            times << 0.01 * (1 + k % 4);
        }
        QList<double> readTimes = times;
        for (int i = 1; i <= 12; ++i)
            readTimes[i] = 0.02 * (1 + i % 3);
        fixture::setResults(sizes, times, sizes, readTimes);
        // Asked for before the Chart tab opens, so the first chart drawn after it animates.
        results().animateNextChart();
        w->BevelButton_Chart->click();
        QCOMPARE(w->PagePanel2->value(), 1);
        widgets::ChartView* c = w->ChartView1;
        QVERIFY(!c->isHidden());
        QCOMPARE(c->title(), "Pelvane Results (Mbps)");
        QCOMPARE(c->axis(0).title, "Packet Number");
        QCOMPARE(c->axis(1).title, "Mbps");
        QCOMPARE(c->series(0).title, "Write");
        // Write is drawn in blue and read in green with different marker types; pixelsNear below
        // looks for these colours.
        QCOMPARE(c->series(0).fillColor, QColor(0, 0, 255));
        QCOMPARE(c->series(0).markerType, 1);
        QCOMPARE(c->series(1).title, "Read");
        QCOMPARE(c->series(1).fillColor, QColor(0, 128, 0));
        QCOMPARE(c->series(1).markerType, 0);
        QCOMPARE(c->series(0).lineWeight, 2);
        QCOMPARE(c->pointCount(), 12);
        QCOMPARE(c->legendPosition(), 3);
        QCOMPARE(c->animationTime(), 200);
        // The first chart after a test grows its lines; the next one only redraws them.
        QChart* drawn = c->findChild<QChartView*>()->chart();
        QCOMPARE(drawn->animationOptions(), QChart::SeriesAnimations);
        // A second click, this time with the mouse, redraws without animation.
        QTest::mouseClick(w->BevelButton_Chart, Qt::LeftButton);
        QCOMPARE(drawn->animationOptions(), QChart::NoAnimation);

        // The printer chart: its own title, and a picture of its own size with both lines.
        results().UpdateChart_Printer();
        widgets::ChartView* p = w->ChartView_Printer;
        QCOMPARE(p->title(), "Pelvane Results (Mbps)");
        const QImage picture = p->exportAsPicture();
        // The exported picture has the printer chart's size, 515 × 210, and more than 30 pixels of
        // each line colour.
        QCOMPARE(picture.size(), QSize(515, 210));
        QVERIFY(pixelsNear(picture, QColor(0, 0, 255)) > 30);
        QVERIFY(pixelsNear(picture, QColor(0, 128, 0)) > 30);

        // A unit change retitles the screen chart at its next update, not the printer chart.
        setUnit(core::UnitKBps, true);
        w->BevelButton_Chart->click();
        QCOMPARE(c->title(), "Pelvane Results (KiBps)");
        QCOMPARE(c->axis(1).title, "KiBps");
        QCOMPARE(p->title(), "Pelvane Results (Mbps)");
        QCOMPARE(p->axis(1).title, "Mbps");
    }

    // At any packet count both charts label the packet axis with packet numbers as the table shows
    // them ("01" …), none cut short or overlapping another, and the speed axis without a useless
    // ".0".
    void chartAxisLabels_data()
    {
        QTest::addColumn<int>("packets");
        // Counts on either side of 20, 40 and 100, and at 999 and 1000, where the number of digits
        // grows.
        for (int n : { 1, 2, 10, 20, 21, 40, 41, 99, 100, 101, 250, 999, 1000 })
            QTest::addRow("%d packets", n) << n;
    }
    void chartAxisLabels()
    {
        QFETCH(int, packets);
        // Index 0 plus one entry per packet. Times from 0.002 to 0.0026 s give 8 / time, about
        // 3,077 to 4,000 Mbps.
        QList<quint64> sizes(packets + 1, 1000000);
        QList<double> times(packets + 1, 0.0);
        for (int k = 1; k <= packets; ++k)
            times[k] = 0.002 + 0.0001 * (k % 7);
        fixture::setResults(sizes, times, sizes, times);
        // The window is shown on main page 1 so the screen chart gets a real layout.
        w->PagePanel_Main->setValue(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->BevelButton_Chart->click();
        results().UpdateChart_Printer();
        w->ChartView_Printer->exportAsPicture(); // lays the printer chart out at its size
        // Two to four digits, from "01" up to "1000".
        const QRegularExpression twoDigits(QStringLiteral("^\\d{2,4}$"));
        for (widgets::ChartView* c : { w->ChartView1, w->ChartView_Printer }) {
            // The screen chart lays itself out on posted events; each layout may ask for one more.
            for (int round = 0; round < 4; ++round)
                QCoreApplication::sendPostedEvents();
            const AxisLabels labels = axisLabels(c);
            QVERIFY(!labels.horizontal.isEmpty());
            QVERIFY2(labelFault(labels.horizontal).isEmpty(), qPrintable(labelFault(labels.horizontal)));
            QVERIFY2(labelFault(labels.vertical).isEmpty(), qPrintable(labelFault(labels.vertical)));
            for (const auto& [text, rect] : labels.horizontal) {
                QVERIFY2(twoDigits.match(text).hasMatch(), qPrintable(text));
                // Every horizontal label must also be a packet number within the data.
                QVERIFY(text.toInt() >= 1 && text.toInt() <= packets);
            }
            // 3,000 to 4,000 Mbps: whole steps, so whole numbers.
            QVERIFY(labels.vertical.size() >= 3);
            for (const auto& [text, rect] : labels.vertical)
                QVERIFY2(!text.contains(u'.'), qPrintable(text));
        }
        // Speeds below one step in a unit ask for the decimals they need, and no more.
        setUnit(core::UnitGBps, false);
        results().UpdateChart_Printer();
        w->ChartView_Printer->exportAsPicture();
        const AxisLabels gbps = axisLabels(w->ChartView_Printer);
        QVERIFY(gbps.vertical.size() >= 3);
        bool needed = false;
        for (const auto& [text, rect] : gbps.vertical) {
            QVERIFY2(text.contains(u'.') || text == QLatin1String("0"), qPrintable(text));
            needed = needed || !text.endsWith(u'0');
        }
        QVERIFY(needed);
        QVERIFY2(labelFault(gbps.vertical).isEmpty(), qPrintable(labelFault(gbps.vertical)));
    }

    void clearResults()
    {
        // One packet each way, at 800 Mbps write and 400 Mbps read.
        fixture::setResults({ 0, 1000000 }, { 0, 0.01 }, { 0, 1000000 }, { 0, 0.02 });
        setUnit(core::UnitMbps, false);
        w->BevelButton_Chart->click();
        QVERIFY(!w->ChartView1->isHidden());
        // A dated copy carries date, remote IP and status, so the test can show that clearing
        // empties them.
        core::TestResults dated = shown();
        dated.date = "2026-01-02 03:04:05";
        dated.gRemoteIP = "127.0.0.1";
        dated.gStatus = "Cancelled...";
        results().show(dated);
        QCOMPARE(w->Label_Date->text(), dated.date);
        // Save enabled and both progress bars non-zero, so the clear has state to reset.
        w->PushButton_Save->setEnabled(true);
        w->ProgressBar_Write->setValue(100);
        w->ProgressBar_Read->setValue(50);
        results().UpdateChart_Printer();
        QCOMPARE(w->ChartView_Printer->pointCount(), 2);
        w->results().setTestStatus("Cancelled...");
        // The state of a test is not the results': a cancel under way stays one.
        TestRun::Session& s = w->testRun().session();
        // Cancel flag, status and error are set on the session to show that clearing the results
        // does not touch it.
        s.gCancel = true;
        s.gStatus = "Cancelled...";
        s.gError = 7;

        w->PushButton_Clear->click();
        QVERIFY(s.gCancel && s.gStatus == "Cancelled..." && s.gError == 7);
        s.gCancel = false;
        s.gError = 0;
        QCOMPARE(w->Label_Date->text(), QString());
        for (QLabel* l : { w->Label_Write1, w->Label_Write5, w->Label_WriteSpeed, w->Label_Read3,
                 w->Label_ReadSpeed, w->Label_Status })
            QCOMPARE(l->text(), QString());
        const core::TestResults& r = shown();
        QVERIFY(r.SpeedWrite_Avg.isEmpty() && r.TimeToComplete_Read.isEmpty() && r.PacketSizeW_Min.isEmpty());
        QVERIFY(r.writeSummary.speed.isEmpty() && r.readSummary.timeToComplete.isEmpty());
        QVERIFY(w->results().testStatus().isEmpty() && r.gRemoteIP.isEmpty() && r.gStatus.isEmpty());
        QVERIFY(r.wPS.isEmpty() && r.wTPP.isEmpty() && r.rPS.isEmpty() && r.rTPP.isEmpty());
        QCOMPARE(w->Listbox_Details->model()->rowCount(), 0);
        QCOMPARE(w->Listbox_Chart->model()->rowCount(), 0);
        QVERIFY(w->ChartView1->isHidden());
        QCOMPARE(w->ProgressBar_Write->value(), 0);
        QCOMPARE(w->ProgressBar_Read->value(), 0);
        QVERIFY(!w->PushButton_Save->isEnabled());
        // The clear leaves page 1 (Chart) in place, and the printer chart keeps its two points.
        QCOMPARE(w->PagePanel2->value(), 1); // the page shown stays
        QCOMPARE(w->ChartView_Printer->pointCount(), 2); // the printer chart keeps its last load

        // The Chart tab finds nothing to load: the chart stays hidden.
        w->BevelButton_Chart->click();
        QVERIFY(w->ChartView1->isHidden());
        // A second clear empties the date.
        w->PushButton_Clear->click();
        QCOMPARE(w->Label_Date->text(), QString());
        // The Results tab shows page 0 and is the only tab button on.
        w->BevelButton_Results->click();
        QCOMPARE(w->PagePanel2->value(), 0);
        QVERIFY(w->BevelButton_Results->value() && !w->BevelButton_Chart->value()
            && !w->BevelButton_Details->value());
    }

    void infoWindowCopies()
    {
        // The info window's model is a TextRows; clearing it first leaves only the three rows
        // added below.
        auto* rows = static_cast<widgets::TextRows*>(w->Listbox_InfoWindow->model());
        rows->clear();
        // The markers are dropped on copy. The empty row copies as an empty line.
        AddDetails("<B>Status: </B>Finished...");
        AddDetails("plain row");
        AddDetails(QString());
        QGuiApplication::clipboard()->setText("before");

        // With nothing selected, copying raises one warning box and leaves the clipboard as it
        // was.
        w->Listbox_InfoWindow->clearSelection();
        w->PushButton_CopySelDetailsToClipboard->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].first,
            "Nothing has been selected, so nothing can be copied to clipboard using this button.");
        QCOMPARE(boxes[0].second, "Warning!");
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");

        w->PushButton_CopyAllDetailsToClipboard->click();
        // Copy-all ends every row with a newline: three rows give "Status: Finished...\nplain
        // row\n\n".
        QCOMPARE(QGuiApplication::clipboard()->text(), "Status: Finished...\nplain row\n\n");
        QCOMPARE(boxes[1].first, "All contents of the detail window have been copied to the clipboard");
        QCOMPARE(boxes[1].second, "Success!");

        QItemSelectionModel* sel = w->Listbox_InfoWindow->selectionModel();
        // Row 2 is selected before row 0, but the copy comes out in row order: row 0, then the
        // empty row 2.
        sel->select(rows->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(rows->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->PushButton_CopySelDetailsToClipboard->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), "Status: Finished...\n\n");
        QCOMPARE(boxes[2].first, "Selected contents of the detail window have been copied to the clipboard");
        QCOMPARE(boxes[2].second, "Success!");

        // Clear writes the header again: it alone is copied.
        w->PushButton_ClearDetails->click();
        w->PushButton_CopyAllDetailsToClipboard->click();
        const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
        QVERIFY(copied.first().startsWith("Date: "));
        QCOMPARE(copied.size(), rows->count() + 1);
        QVERIFY(copied.last().isEmpty());
        QVERIFY(!QGuiApplication::clipboard()->text().contains("<B>"));
    }

    // The info window draws a bold label and a plain value and never the markers.
    void infoWindowDrawing()
    {
        QFont font;
        font.setPixelSize(16);
        // Puts the row into the model as row 0 and paints cell (0, 0) into a white 400 × 24 image.
        // It returns the handler's flag and the image.
        auto draw = [&](const QString& row) {
            auto* rows = static_cast<widgets::TextRows*>(w->Listbox_InfoWindow->model());
            rows->setRows({ { row } });
            QImage image(400, 24, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter g(&image);
            g.setFont(font);
            g.setPen(Qt::black);
            const bool done = results().Listbox_InfoWindow_CellTextPaint(g, image.rect(), 0, 0, 5, 5);
            g.end();
            return std::make_pair(done, image);
        };
        // Draws the parts left to right on one baseline, the ascent of the plain font, moving x by
        // each part's width in its own font. The comparison with the handler's image is
        // pixel-exact.
        auto reference = [&](const QStringList& parts, const QList<bool>& bold) {
            QImage image(400, 24, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter g(&image);
            g.setPen(Qt::black);
            int x = 0;
            for (int i = 0; i < parts.size(); ++i) {
                QFont f = font;
                f.setBold(bold[i]);
                g.setFont(f);
                g.drawText(x, QFontMetrics(font).ascent(), parts[i]);
                x += QFontMetrics(f).horizontalAdvance(parts[i]);
            }
            return image;
        };
        const auto [done, image] = draw("<B>Date: </B>2026-12-13");
        QVERIFY(done);
        QCOMPARE(image, reference({ "Date: ", "2026-12-13" }, { true, false }));
        // Proves that the markers are not drawn as literal text.
        QVERIFY(image != reference({ "<B>Date: </B>2026-12-13" }, { false }));
        // "</B>" switches as "<B>" does; a row without markers is plain from the left edge.
        QCOMPARE(draw("a</B>b<B>c").second, reference({ "a", "b", "c" }, { false, true, false }));
        QCOMPARE(draw("plain").second, reference({ "plain" }, { false }));
    }
};

// Creates the application and runs the private slots in declaration order, calling init() before
// each one.
QTEST_MAIN(TstResultsView)
#include "tst_results_view.moc"
