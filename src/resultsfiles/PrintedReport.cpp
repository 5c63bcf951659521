// The printed report: the summary on page 1, the per-packet table over as many pages as it needs,
// the chart, and a page number at the foot of every page.
#include "resultsfiles/ResultsFilesController.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "app/SetupPageSettings.h"
#include "core/CheckedFile.h"
#include "core/DetailTable.h"
#include "core/QuotedFieldLine.h"
#include "core/SpeedUnit.h"
#include "widgets/ChartView.h"
#include "widgets/TextRows.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeView>

#include <cmath>
#include <unistd.h>

using namespace Globals;

namespace resultsfiles {

namespace {

PrintDialogSeam& printDialogSeam()
{
    static PrintDialogSeam seam;
    return seam;
}

bool askForPrinter(QPrinter& printer)
{
    if (printDialogSeam())
        return printDialogSeam()(printer);
    QPrintDialog dialog(&printer, nullptr);
    return dialog.exec() == QDialog::Accepted;
}

// Where the report went, for a message.
QString destination(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QDir::toNativeSeparators(printer.outputFileName());
    return printer.printerName();
}

// The drawing state of one report: positions in lines from the top of the page and in column
// units from the left, converted to device units as the page is drawn.
class Report {
public:
    Report(QPainter& g, QPrinter& printer)
        : g(g)
        , printer(printer)
    {
        // 10 points on the device whatever its resolution.
        const double factor = printer.resolution() / 72.0;
        font = QFont(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, int(std::lround(10 * factor))));
        setStyle(false, false);
        lineHeight = std::max(1, int(QFontMetricsF(font, g.device()).height() + 1));
        linesPerPage = int(g.device()->height() / lineHeight);
        pageWidth = g.device()->width();
        unit = std::max(1, int(QFontMetricsF(font, g.device()).horizontalAdvance(QStringLiteral("000"))));
    }

    void setStyle(bool bold, bool underline)
    {
        QFont f = font;
        f.setBold(bold);
        f.setUnderline(underline);
        g.setFont(f);
        g.setPen(Qt::black);
    }

    double width(const QString& text) const { return g.fontMetrics().horizontalAdvance(text); }
    double y() const { return line * lineHeight; }
    void text(double columns, const QString& s) { g.drawText(QPointF(columns * unit, y()), s); }
    void centred(const QString& s, double atY) { g.drawText(QPointF((pageWidth - width(s)) / 2, atY), s); }

    void rule()
    {
        g.setPen(QColor(0xAA, 0xAA, 0xAA));
        g.drawLine(QPointF(unit, y()), QPointF(pageWidth - 2.0 * unit, y()));
        g.setPen(Qt::black);
    }

    void footer()
    {
        centred(QStringLiteral("Page ") + QString::number(page), (linesPerPage - 1) * lineHeight);
    }

    void title(const QString& date)
    {
        setStyle(true, false);
        centred(QStringLiteral("Pelvane Results  (") + date + QLatin1Char(')'), y());
        setStyle(false, false);
        line += 3;
    }

    // The footer on this page, then a new page with the title; false when the page cannot start.
    bool nextPage(const QString& date)
    {
        footer();
        ++page;
        if (!printer.newPage())
            return false;
        line = 2;
        title(date);
        return true;
    }

    QPainter& g;
    QPrinter& printer;
    QFont font;
    int lineHeight = 1;
    int linesPerPage = 1;
    int pageWidth = 0;
    int unit = 1;
    double line = 2;
    int page = 1;
};

// Whether a PDF file was written to its end: it ends with "%%EOF" after "startxref" and the
// offset of its cross-reference table, and that table stands there. A write lost anywhere (a full
// disk) leaves it shorter, so the end or the offset is wrong.
bool wholePdf(int fd, qint64 size, QString* error)
{
    *error = QStringLiteral("The printed file is incomplete (is the disk full?).");
    QByteArray tail(qsizetype(std::min<qint64>(size, 64)), Qt::Uninitialized);
    if (tail.isEmpty() || ::pread(fd, tail.data(), size_t(tail.size()), size - tail.size()) != tail.size())
        return false;
    const QByteArray end = tail.trimmed();
    const qsizetype at = end.lastIndexOf("startxref");
    if (!end.endsWith("%%EOF") || at < 0)
        return false;
    bool number = false;
    const qint64 offset = end.mid(at + 9, end.size() - 5 - at - 9).trimmed().toLongLong(&number);
    char table[4] = {};
    if (!number || offset < 0 || offset + 4 > size || ::pread(fd, table, 4, offset) != 4
        || QByteArrayView(table, 4) != "xref")
        return false;
    error->clear();
    return true;
}

} // namespace

void setPrintDialogSeam(PrintDialogSeam seam)
{
    printDialogSeam() = std::move(seam);
}

void Controller::PushButton_Print_Action()
{
    // Every report starts from the printer's defaults; there is no page setup to keep.
    QPrinter printer;
    if (!askForPrinter(printer))
        return;
    // A printer or file that cannot be opened is told, not taken for a printed report.
    const QString failed = QStringLiteral("Error printing to ") + destination(printer) + QStringLiteral(".")
        + QLatin1String(core::kLineEnd) + QLatin1String(core::kLineEnd);
    const QString because = QLatin1String(core::kLineEnd) + QLatin1String(core::kLineEnd);
    // A report to a file is printed beside it and takes its place only when whole: a failed print
    // leaves an earlier file of that name as it was, and a pipe or a device is never printed to.
    core::FileReplacement file;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile) {
        QString reason;
        if (!file.begin(printer.outputFileName(), newFileMode(), &reason)) {
            Vq_MsgBox(failed + reason + because + QStringLiteral("The report was not printed."));
            return;
        }
        printer.setOutputFileName(file.temporaryPath());
    }
    QPainter g;
    if (!g.begin(&printer)) {
        Vq_MsgBox(failed + QStringLiteral("The report was not printed."));
        return;
    }
    const bool complete = printReport(g, printer, resultsOnView());
    const bool ended = g.end();
    if (!complete || !ended) {
        Vq_MsgBox(failed + QStringLiteral("The report was not printed completely."));
        return;
    }
    QString reason;
    if (toFile && !file.commit(wholePdf, &reason))
        Vq_MsgBox(failed + reason + because + QStringLiteral("The report was not printed."));
}

bool Controller::printReport(QPainter& g, QPrinter& printer, const core::TestResults& results)
{
    Report r(g, printer);
    const QString date = results.date;

    // Page 1: title and settings.
    r.title(date);
    auto setting = [&](const char* label, const QString& value) {
        r.setStyle(true, false);
        r.text(1, QString::fromLatin1(label));
        r.setStyle(false, false);
        r.text(10, value);
        r.line += 1;
    };
    // The test's own settings; the note, the unit and the statistic are the window's, as the user
    // sees them now.
    const core::TestSettings s = SettingsOrSetupPage(results, w);
    setting("Computer Name:  ", Vq_ComputerName());
    setting("IP Address:  ", s.ipv4Address);
    setting("MAC Address:  ", s.macAddress);
    if (s.sizedTest()) {
        setting("Packet Size (Min):  ", s.packetSizeMinLabel);
        setting("Packet Size (Max):  ", s.packetSizeMaxLabel);
    } else {
        setting("Packet Size:  ", s.packetSizeMinLabel);
        setting("Seconds (1-3600):  ", s.seconds);
    }
    setting("Packets (1-1000):  ", s.packetsText);
    if (s.kavoServer) {
        setting("Kavo Server IP:  ", s.location);
        setting("TCP Port:  ", s.tcpPort);
    } else {
        setting("Folder:  ", s.location);
    }
    setting("Status:  ", results.gStatus);
    setting("Log Notes:  ", w.TextField_LogNotes->text());
    r.line += 1;

    // The results in two columns.
    r.rule();
    r.line += 3;
    r.setStyle(true, true);
    r.text(10, QStringLiteral("Writing (Upload)"));
    r.text(17, QStringLiteral("Reading (Download)"));
    r.setStyle(false, false);
    r.line += 1.5;
    using Summary = core::TestResults::Summary;
    const struct {
        const char* label;
        QString Summary::*text;
    } rows[] = {
        { "Packet Size (Bytes):", &Summary::size },
        { "Time / Packet:", &Summary::timePerPacket },
        { "Time to complete:", &Summary::timeToComplete },
        { "Bytes per second:", &Summary::bytesPerSecond },
        { "Bits per second:", &Summary::bitsPerSecond },
    };
    for (const auto& row : rows) {
        r.setStyle(true, false);
        r.text(1, QString::fromLatin1(row.label));
        r.setStyle(false, false);
        r.text(10, results.writeSummary.*row.text);
        r.text(17, results.readSummary.*row.text);
        r.line += 1;
    }
    r.setStyle(true, false);
    const QString hyphens(25, QLatin1Char('-'));
    r.text(10, hyphens);
    r.text(17, hyphens);
    r.setStyle(false, false);
    r.line += 1;

    QString statistic;
    if (w.RadioButton_Average->isChecked())
        statistic = QStringLiteral(" (Average)");
    else if (w.RadioButton_Maximum->isChecked())
        statistic = QStringLiteral(" (Maximum)");
    else if (w.RadioButton_Minimum->isChecked())
        statistic = QStringLiteral(" (Minimum)");
    r.setStyle(true, false);
    r.text(1, core::speedUnitLabel(w.Vq_Dropdown_CalculateAs->Caption()) + statistic);
    r.text(10, results.writeSummary.speed);
    r.text(17, results.readSummary.speed);
    r.setStyle(false, false);
    r.line += 2;

    // The per-packet table, its header repeated on every page it continues on.
    if (w.CheckBox_PrintDetails->isChecked()) {
        r.rule();
        r.line += 3;
        const QStringList headings = core::detailHeadings();
        const double columns[] = { 4, 10, 17, 24, 30 };
        auto tableHeader = [&] {
            r.setStyle(true, true);
            r.text(1, QStringLiteral("Pack"));
            for (int c = 1; c <= 5; ++c)
                r.text(columns[c - 1], headings.value(c));
            r.setStyle(false, false);
            r.line += 1.5;
        };
        tableHeader();
        emit detailsWanted();
        const auto* rows = dynamic_cast<const widgets::TextRows*>(w.Listbox_Details->model());
        for (int row = 0; rows && row < rows->count(); ++row) {
            r.setStyle(true, false);
            const QString number = QString::number(row + 1);
            g.drawText(QPointF(2.0 * r.unit - r.width(number), r.y()), number);
            r.setStyle(false, false);
            for (int c = 1; c <= 5; ++c)
                r.text(columns[c - 1], rows->text(row, c));
            r.line += 1;
            if (r.line >= r.linesPerPage - 3) {
                if (!r.nextPage(date))
                    return false;
                tableHeader();
            }
        }
        r.line += 2;
    }

    // The chart, on a new page when it does not fit below.
    if (w.CheckBox_PrintChart->isChecked() && w.Listbox_Chart->model()->rowCount() > 0) {
        r.line += 1;
        const QImage picture = w.ChartView_Printer->exportAsPicture();
        if (!picture.isNull()) {
            if (double(picture.height()) / r.lineHeight + r.line > r.linesPerPage - 2) {
                if (!r.nextPage(date))
                    return false;
            }
            g.drawImage(QPointF((r.pageWidth - picture.width() - r.unit) / 2.0, r.y()), picture);
        }
    }

    r.footer();
    return true;
}

} // namespace resultsfiles
