// Packet sizes and the e-mail threshold from the main window's sliders and binary display mode.
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/PacketSizeScale.h"

#include <QCheckBox>
#include <QScrollBar>

namespace {

quint64 sizeFromSlider(QScrollBar* MainControls::*slider)
{
    const MainControls* w = MainControls::instance();
    if (!w || !(w->*slider))
        return 0;
    const bool binary = w->CheckBox_BinaryMode && w->CheckBox_BinaryMode->isChecked();
    return core::packetSizeForPosition((w->*slider)->value(), binary);
}

} // namespace

quint64 Globals::GetLowPacketSize()
{
    return sizeFromSlider(&MainControls::ScrollBar_Min);
}

quint64 Globals::GetHighPacketSize()
{
    return sizeFromSlider(&MainControls::ScrollBar_Max);
}

quint64 Globals::GetEmailBelowSize()
{
    return sizeFromSlider(&MainControls::ScrollBar_EmailBelow);
}
