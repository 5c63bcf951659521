#include "results/ResultsRoutines.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/ResultStatistics.h"
#include "widgets/Rectangle.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <span>

namespace Globals {

namespace {

// The members of one direction: its arrays, its result strings and its labels.
struct Direction {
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
    QLabel* label[5];
    QLabel* speedLabel;
    QWidget* frame;
    QWidget* speedFrame;
};

core::Statistic shownStatistic(const MainControls& w)
{
    if (w.RadioButton_Maximum && w.RadioButton_Maximum->isChecked())
        return core::Statistic::Maximum;
    if (w.RadioButton_Minimum && w.RadioButton_Minimum->isChecked())
        return core::Statistic::Minimum;
    return core::Statistic::Average;
}

void setText(QLabel* label, const std::string& text)
{
    if (label)
        label->setText(QString::fromStdString(text));
}

void display(const MainControls& w, Direction d)
{
    const bool binary = w.CheckBox_BinaryMode && w.CheckBox_BinaryMode->isChecked();
    // No measured packet (empty arrays, or entry 1 not measured): leave every text as it is.
    const auto st = core::packetStatistics(std::span<const quint64>(d.sizes.constData(), d.sizes.size()),
        std::span<const double>(d.times.constData(), d.times.size()));
    if (!st)
        return;
    const int unit = w.Vq_Dropdown_CalculateAs ? w.Vq_Dropdown_CalculateAs->Selected() : -1;
    const core::DirectionTexts t = core::directionTexts(*st, shownStatistic(w), unit, binary);

    d.timeToComplete = QString::fromStdString(t.timeToComplete);
    d.sizeAvg = QString::fromStdString(t.sizeAvg);
    d.sizeMax = QString::fromStdString(t.sizeMax);
    d.sizeMin = QString::fromStdString(t.sizeMin);
    d.timeAvg = QString::fromStdString(t.timeAvg);
    d.timeMax = QString::fromStdString(t.timeMax);
    d.timeMin = QString::fromStdString(t.timeMin);

    setText(d.label[2], t.timeToComplete);
    setText(d.label[0], t.size);
    setText(d.label[1], t.timePerPacket);
    setText(d.label[3], t.bytesPerSecond);
    setText(d.label[4], t.bitsPerSecond);
    if (d.frame)
        d.frame->repaint();

    // Without a chosen unit the speeds keep their old texts.
    if (t.hasSpeeds) {
        d.speedAvg = QString::fromStdString(t.speedAvg);
        d.speedMax = QString::fromStdString(t.speedMax);
        d.speedMin = QString::fromStdString(t.speedMin);
        setText(d.speedLabel, t.speed);
    }
    if (d.speedFrame)
        d.speedFrame->repaint();
}

} // namespace

void DisplayWriteResults()
{
    MainControls* w = MainControls::instance();
    if (!w)
        return;
    display(*w,
        { wPS, wTPP, TimeToComplete_Write, PacketSizeW_Avg, PacketSizeW_Max, PacketSizeW_Min, TimeWrite_Avg,
            TimeWrite_Max, TimeWrite_Min, SpeedWrite_Avg, SpeedWrite_Max, SpeedWrite_Min,
            { w->Label_Write1, w->Label_Write2, w->Label_Write3, w->Label_Write4, w->Label_Write5 },
            w->Label_WriteSpeed, w->Rectangle_Writing, w->Rectangle_WriteSpeed });
}

void DisplayReadResults()
{
    MainControls* w = MainControls::instance();
    if (!w)
        return;
    display(*w,
        { rPS, rTPP, TimeToComplete_Read, PacketSizeR_Avg, PacketSizeR_Max, PacketSizeR_Min, TimeRead_Avg,
            TimeRead_Max, TimeRead_Min, SpeedRead_Avg, SpeedRead_Max, SpeedRead_Min,
            { w->Label_Read1, w->Label_Read2, w->Label_Read3, w->Label_Read4, w->Label_Read5 },
            w->Label_ReadSpeed, w->Rectangle_Reading, w->Rectangle_ReadSpeed });
}

void DisplayStatus(const QString& text)
{
    MainControls* w = MainControls::instance();
    if (!w || !w->Label_Status)
        return;
    // Status texts come from the helper and the system: never read them as markup.
    w->Label_Status->setTextFormat(Qt::PlainText);
    w->Label_Status->setText(text);
    w->Label_Status->update();
}

} // namespace Globals
