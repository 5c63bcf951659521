// The results on view: their texts for the chosen unit, statistic and display mode, the summary
// labels, the date and the status line.
#include "results/ResultsController.h"

#include "app/MainControls.h"
#include "core/ResultStatistics.h"
#include "widgets/Rectangle.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <span>

namespace results {

namespace {

// The members of one direction of a results value.
struct Direction {
    // References into one TestResults, so assigning through a Direction changes that value's
    // fields directly; a Direction must not outlive the TestResults it was built from.
    const QList<quint64>& sizes;
    const QList<double>& times;
    QString& timeToComplete;
    QString& sizeAvg;
    QString& sizeMax;
    QString& sizeMin;
    QString& timeAvg;
    QString& timeMax;
    QString& timeMin;
    QString& speedAvg;
    QString& speedMax;
    QString& speedMin;
    // The direction's summary block, whose fields feed its six summary labels.
    core::TestResults::Summary& summary;
};

// Binds the write fields; reading binds the same slots to the read fields, so fill serves both
// directions.
Direction writing(core::TestResults& r)
{
    return { r.wPS, r.wTPP, r.TimeToComplete_Write, r.PacketSizeW_Avg, r.PacketSizeW_Max, r.PacketSizeW_Min,
        r.TimeWrite_Avg, r.TimeWrite_Max, r.TimeWrite_Min, r.SpeedWrite_Avg, r.SpeedWrite_Max,
        r.SpeedWrite_Min, r.writeSummary };
}

Direction reading(core::TestResults& r)
{
    return { r.rPS, r.rTPP, r.TimeToComplete_Read, r.PacketSizeR_Avg, r.PacketSizeR_Max, r.PacketSizeR_Min,
        r.TimeRead_Avg, r.TimeRead_Max, r.TimeRead_Min, r.SpeedRead_Avg, r.SpeedRead_Max, r.SpeedRead_Min,
        r.readSummary };
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// False, with every text left as it is, while no packet of the direction has been measured.
bool fill(Direction d, core::Statistic shown, int unit, bool binary)
{
    // The spans view the lists' storage without copying it.
    const auto st = core::packetStatistics(std::span<const quint64>(d.sizes.constData(), d.sizes.size()),
        std::span<const double>(d.times.constData(), d.times.size()));
    if (!st)
        return false;
    const core::DirectionTexts t = core::directionTexts(*st, shown, unit, binary);
    // timeToComplete goes both to the detail field and to the summary.
    d.timeToComplete = text(t.timeToComplete);
    d.sizeAvg = text(t.sizeAvg);
    d.sizeMax = text(t.sizeMax);
    d.sizeMin = text(t.sizeMin);
    d.timeAvg = text(t.timeAvg);
    d.timeMax = text(t.timeMax);
    d.timeMin = text(t.timeMin);
    d.summary.size = text(t.size);
    d.summary.timePerPacket = text(t.timePerPacket);
    d.summary.timeToComplete = text(t.timeToComplete);
    d.summary.bytesPerSecond = text(t.bytesPerSecond);
    d.summary.bitsPerSecond = text(t.bitsPerSecond);
    // Without a chosen unit the speeds keep their old texts.
    if (t.hasSpeeds) {
        d.speedAvg = text(t.speedAvg);
        d.speedMax = text(t.speedMax);
        d.speedMin = text(t.speedMin);
        d.summary.speed = text(t.speed);
    }
    return true;
}

// labels refers to exactly six label pointers, matched by position to size, time per packet, time
// to complete, bytes per second, bits per second and speed; a null entry is skipped.
void showSummary(const core::TestResults::Summary& s, QLabel* const (&labels)[6], QWidget* frame,
    QWidget* speedFrame, bool repaint)
{
    const QString* texts[6]
        = { &s.size, &s.timePerPacket, &s.timeToComplete, &s.bytesPerSecond, &s.bitsPerSecond, &s.speed };
    for (int i = 0; i < 6; ++i) {
        if (labels[i])
            labels[i]->setText(*texts[i]);
    }
    // Repainted at once so that figures arriving during a test show without waiting for the loop.
    if (repaint && frame)
        frame->repaint();
    if (repaint && speedFrame)
        speedFrame->repaint();
}

} // namespace

core::Statistic Controller::shownStatistic() const
{
    // Maximum is checked first, then Minimum; with neither checked, or a button missing, the
    // summary shows Average.
    if (w.RadioButton_Maximum && w.RadioButton_Maximum->isChecked())
        return core::Statistic::Maximum;
    if (w.RadioButton_Minimum && w.RadioButton_Minimum->isChecked())
        return core::Statistic::Minimum;
    return core::Statistic::Average;
}

bool Controller::fillTexts(core::TestResults& r) const
{
    const bool binary = w.CheckBox_BinaryMode && w.CheckBox_BinaryMode->isChecked();
    // A missing dropdown passes unit -1 on to directionTexts.
    const int unit = w.Vq_Dropdown_CalculateAs ? w.Vq_Dropdown_CalculateAs->Selected() : -1;
    const bool wrote = fill(writing(r), shownStatistic(), unit, binary);
    const bool read = fill(reading(r), shownStatistic(), unit, binary);
    // True when at least one direction was measured; a write-only test fills the write texts and
    // leaves the read texts as they were.
    return wrote || read;
}

void Controller::show(const core::TestResults& r)
{
    // The copy is stored first, so refresh and showLocation both read the new results.
    shown_ = r;
    refresh();
    showLocation();
}

void Controller::refresh()
{
    // measured only decides whether the summary frames repaint at once; the labels are set from
    // the summary texts either way.
    const bool measured = fillTexts(shown_);
    showSummary(shown_.writeSummary,
        { w.Label_Write1, w.Label_Write2, w.Label_Write3, w.Label_Write4, w.Label_Write5,
            w.Label_WriteSpeed },
        w.Rectangle_Writing, w.Rectangle_WriteSpeed, measured);
    showSummary(shown_.readSummary,
        { w.Label_Read1, w.Label_Read2, w.Label_Read3, w.Label_Read4, w.Label_Read5, w.Label_ReadSpeed },
        w.Rectangle_Reading, w.Rectangle_ReadSpeed, measured);
    if (w.Label_Date)
        w.Label_Date->setText(shown_.date);
    // Goes through showStatus, so the label is set as plain text, the same way as any later status
    // change.
    showStatus(shown_.gStatus);
}

void Controller::showLocation()
{
    if (!w.Label32 || !w.Label_TestLocation)
        return;
    // Results that carry their settings name their own folder or server; otherwise the setup
    // page's label and combo box are mirrored.
    if (shown_.settings) {
        w.Label32->setText(
            shown_.settings->kavoServer ? QStringLiteral("Kavo Server IP:") : QStringLiteral("Folder:"));
        w.Label_TestLocation->setText(shown_.settings->location);
    } else if (w.Label_FolderKavoServer && w.ComboBox_FolderKavoServer) {
        w.Label32->setText(w.Label_FolderKavoServer->text());
        w.Label_TestLocation->setText(w.ComboBox_FolderKavoServer->currentText());
    }
}

void Controller::showStatus(const QString& text)
{
    // Stored before the label check, so shown() keeps the status even when there is no status
    // label.
    shown_.gStatus = text;
    if (!w.Label_Status)
        return;
    // Status texts come from the helper and the system: never read them as markup.
    w.Label_Status->setTextFormat(Qt::PlainText);
    w.Label_Status->setText(text);
    w.Label_Status->update();
}

} // namespace results
