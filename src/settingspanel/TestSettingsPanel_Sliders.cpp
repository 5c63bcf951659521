// Packet-size sliders: the minimum and maximum positions on the 0..63 scale, their labels,
// the coupling through "Vary Packet Sizes", and the time mode at minimum position 0.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/PacketSizeLabel.h"
#include "core/TextBool.h"
#include "settingspanel/SettingsController.h"
#include "settingspanel/TestSettingsPanel.h"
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
void setTimeMode(MainControls& w, bool timeMode)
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

namespace settings {

void Controller::ScrollBar_Min_ValueChanged()
{
    const int p = w.ScrollBar_Min->value();
    pushClear();
    if (!w.CheckBox_VaryPacketSize->isChecked())
        w.ScrollBar_Max->setValue(p);
    // The mode follows the seconds field's own state, not whether its page is showing.
    if (p == 0)
        setTimeMode(w, true);
    else if (!w.TextField_Seconds->isHidden())
        setTimeMode(w, false);
    if (w.ScrollBar_Max->value() < p)
        w.ScrollBar_Max->setValue(p);
    if (p == 0)
        w.ScrollBar_Max->setValue(0);
    setLabel(w.Label_PacketSizeMin, p, w.CheckBox_BinaryMode->isChecked());
    Globals::gPacketSizeL = Globals::GetLowPacketSize();
    recordUpdate(w, RF::MinPosition, QString::number(w.ScrollBar_Min->value()));
}

void Controller::ScrollBar_Max_ValueChanged()
{
    const int q = w.ScrollBar_Max->value();
    if (!w.CheckBox_VaryPacketSize->isChecked())
        w.ScrollBar_Min->setValue(q);
    if (q < w.ScrollBar_Min->value())
        w.ScrollBar_Min->setValue(q);
    if (q > 0 && w.ScrollBar_Min->value() == 0)
        w.ScrollBar_Min->setValue(q);
    setLabel(w.Label_PacketSizeMax, q, w.CheckBox_BinaryMode->isChecked());
    Globals::gPacketSizeH = Globals::GetHighPacketSize();
    recordUpdate(w, RF::MaxPosition, QString::number(w.ScrollBar_Max->value()));
}

void Controller::CheckBox_VaryPacketSize_Action()
{
    const bool vary = w.CheckBox_VaryPacketSize->isChecked();
    if (!vary)
        w.ScrollBar_Max->setValue(w.ScrollBar_Min->value());
    recordUpdate(w, RF::VaryPacketSize, QString::fromLatin1(core::boolText(vary)));
}

} // namespace settings
