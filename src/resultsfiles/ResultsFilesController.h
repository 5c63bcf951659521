#pragma once
// Results files and printing: saving and opening a results file, and the printed report.
#include "core/TestResults.h"

#include <QObject>
#include <QString>

#include <functional>

struct MainControls;
class QPainter;
class QPrinter;
namespace core {
struct ResultsFileLine;
}

namespace resultsfiles {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    void PushButton_Open_Action();
    void PushButton_Save_Action();
    void PushButton_Print_Action();

    // Where Save and Print find the results on view.
    using ResultsSource = std::function<const core::TestResults&()>;
    void setResultsOnView(ResultsSource source) { resultsOnView_ = std::move(source); }

signals:
    // Asked of the results view, each done before the emit returns: clear the results; rebuild the
    // details table and the chart data from the per-packet arrays; put an opened file's results on
    // view; reload the printer chart (which also rebuilds the details table).
    void clearWanted();
    void detailsWanted();
    void opened(const core::TestResults& results);
    void printerChartWanted();
    // The test location was set from a file: file it in the recent list as leaving the field does.
    void locationLeft();

private:
    void apply(const core::ResultsFileLine& line, core::TestResults& results);
    // Draws the report on a printer that is open for painting; false when a page cannot start.
    bool printReport(QPainter& g, QPrinter& printer, const core::TestResults& results);
    const core::TestResults& resultsOnView() const;

    MainControls& w;
    ResultsSource resultsOnView_;
};

// Seams for tests. The file dialog gets its kind, title, prompt, starting folder and file type and
// returns the chosen path (empty: cancelled). The print dialog gets the printer to set up and
// returns false when cancelled.
enum class FileDialogKind { Open, Save };
using FileDialogSeam = std::function<QString(FileDialogKind kind, const QString& title, const QString& prompt,
    const QString& folder, const QString& fileType)>;
using PrintDialogSeam = std::function<bool(QPrinter& printer)>;
void setFileDialogSeam(FileDialogSeam seam);
void setPrintDialogSeam(PrintDialogSeam seam);

// The permission bits a new results file or report gets from the user's file-creation mask.
int newFileMode();

} // namespace resultsfiles
