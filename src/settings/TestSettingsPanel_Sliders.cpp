// Packet-size sliders: the minimum and maximum positions on the 0..63 scale, their labels,
// the coupling through "Vary Packet Sizes", and the time mode at minimum position 0.
#include "app/Globals.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/PacketSizeLabel.h"
#include "core/TextBool.h"
#include "mainwindow/Window_Main.h"
#include "settings/TestSettingsPanel.h"
#include "widgets/Rectangle.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace RF = core::RecordField;

namespace {

void setLabel(QLabel* label, int position, bool binary)
{
    const QString text = core::packetSizeLabel(position, binary);
    if (!text.isNull())
        label->setText(text);
}

// Time mode shows the seconds row in place of the maximum size row; the vary box hides
// but keeps its state.
void setTimeMode(Window_Main& w, bool timeMode)
{
    w.TextField_Seconds->setVisible(timeMode);
    w.Label34->setVisible(timeMode);
    w.Label9->setVisible(timeMode);
    w.Label4->setVisible(!timeMode);
    w.ScrollBar_Max->setVisible(!timeMode);
    w.Rectangle13->setVisible(!timeMode);
    w.Label_PacketSizeMax->setVisible(!timeMode);
    w.CheckBox_VaryPacketSize->setVisible(!timeMode);
}

} // namespace

void Window_Main::ScrollBar_Min_ValueChanged()
{
    const int p = ScrollBar_Min->value();
    settings::pushClear(*this);
    if (!CheckBox_VaryPacketSize->isChecked())
        ScrollBar_Max->setValue(p);
    // The mode follows the seconds field's own state, not whether its page is showing.
    if (p == 0)
        setTimeMode(*this, true);
    else if (!TextField_Seconds->isHidden())
        setTimeMode(*this, false);
    if (ScrollBar_Max->value() < p)
        ScrollBar_Max->setValue(p);
    if (p == 0)
        ScrollBar_Max->setValue(0);
    setLabel(Label_PacketSizeMin, p, CheckBox_BinaryMode->isChecked());
    Globals::gPacketSizeL = Globals::GetLowPacketSize();
    settings::recordUpdate(*this, RF::MinPosition, QString::number(ScrollBar_Min->value()));
}

void Window_Main::ScrollBar_Max_ValueChanged()
{
    const int q = ScrollBar_Max->value();
    if (!CheckBox_VaryPacketSize->isChecked())
        ScrollBar_Min->setValue(q);
    if (q < ScrollBar_Min->value())
        ScrollBar_Min->setValue(q);
    if (q > 0 && ScrollBar_Min->value() == 0)
        ScrollBar_Min->setValue(q);
    setLabel(Label_PacketSizeMax, q, CheckBox_BinaryMode->isChecked());
    Globals::gPacketSizeH = Globals::GetHighPacketSize();
    settings::recordUpdate(*this, RF::MaxPosition, QString::number(ScrollBar_Max->value()));
}

void Window_Main::CheckBox_VaryPacketSize_Action()
{
    const bool vary = CheckBox_VaryPacketSize->isChecked();
    if (!vary)
        ScrollBar_Max->setValue(ScrollBar_Min->value());
    settings::recordUpdate(*this, RF::VaryPacketSize, QString::fromLatin1(core::boolText(vary)));
}
