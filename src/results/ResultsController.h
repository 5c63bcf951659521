#pragma once
// The results area: the summary sub-page's unit and statistic choices, the results page's tabs,
// "Clr Results" and the log button, and the results view (per-packet table, info window, charts).
// It owns the results on view; the shared results routines (AddDetails, LogPacketResults …) are
// in ResultsRoutines.h.
#include "core/ResultStatistics.h"
#include "core/TestResults.h"

#include <QObject>

struct MainControls;
class QPainter;
class QRect;
class QString;
namespace widgets {
class ChartView;
}

namespace results {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    // Summary sub-page.
    void Vq_Dropdown_CalculateAs_Open();
    void Vq_Dropdown_CalculateAs_Change();
    void RadioButton_Average_Action();
    void RadioButton_Maximum_Action();
    void RadioButton_Minimum_Action();
    void BevelButton_Log_Open();
    void BevelButton_Log_Action();

    // Results page.
    void BevelButton_Results_Action();
    void BevelButton_Chart_Action();
    void BevelButton_Details_Action();
    void PushButton_ShowPrinterChart_Action();
    void PushButton_Clear_Action();

    // The results on view: the latest test's (while it runs and after it ended) or an opened
    // file's. Only show(), showStatus() and clearResults() change them.
    const core::TestResults& shown() const { return shown_; }
    // Puts a test's or a file's results on view: their texts are made again for the unit,
    // statistic and display mode chosen (a direction without a measured packet keeps r's texts);
    // the summary, date and status line then show them.
    void show(const core::TestResults& r);
    // The status line, kept with the results on view.
    void showStatus(const QString& text);
    // The results page's location line: the folder or server of the results on view, or, with
    // none on view, where the setup page points the next test.
    void showLocation();
    // The statistic chosen on the summary.
    core::Statistic shownStatistic() const;

    // Clears the results on view, not the state of a test; keepDate leaves the date of a
    // cancelled or failed test on view.
    void clearResults(bool keepDate);
    // The status the results on view ended with (empty: none, nothing to log); set at the end of a
    // test, emptied with the results.
    void setTestStatus(const QString& status) { testStatus_ = status; }
    const QString& testStatus() const { return testStatus_; }
    // The bits per second of r's statistic chosen on the summary, rounded to whole bits as the
    // summary shows them; 0 while no packet of that direction has been measured.
    double bitsPerSecond(const core::TestResults& r, bool write) const;
    // The next on-screen chart is drawn with its animation (the first after a test started).
    void animateNextChart() { animateChart_ = true; }

    // Per-packet table, charts and info window.
    void Listbox_Details_Open();
    bool Listbox_Details_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int column);
    bool Listbox_Details_CompareRows(int row1, int row2, int column, int& result);
    void ChartView1_Open();
    void ChartView_Printer_Open();
    bool Listbox_InfoWindow_CellTextPaint(QPainter& g, const QRect& cell, int row, int column, int x, int y);
    void PushButton_CopyAllDetailsToClipboard_Action();
    void PushButton_CopySelDetailsToClipboard_Action();
    void PushButton_ClearDetails_Action();
    void PopulateDetailListbox();
    void UpdateChart();
    void UpdateChart_Printer();

signals:
    // The user chose another speed unit (its row in Vq_Dropdown_CalculateAs); the settings keep it.
    void unitChosen(int unit);

private:
    // The label of the chosen speed unit ("Mbps", "KiBps" …).
    QString unitLabel() const;
    bool loadChart(widgets::ChartView* chart);
    // Makes the texts of the results on view again and shows them.
    void refresh();
    // Makes r's result strings and summaries for the unit, statistic and display mode chosen; false
    // when neither direction has a measured packet (the texts are left as they are).
    bool fillTexts(core::TestResults& r) const;

    MainControls& w;
    core::TestResults shown_;
    QString testStatus_;
    bool animateChart_ = true;
};

} // namespace results
