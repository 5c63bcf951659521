/*
 * Reads the setup page's controls into a core::TestSettings snapshot, mixing widget state with the
 * shared test parameters held in Globals (packet sizes, packet count, cache and chunk values).
 * SettingsOrSetupPage prefers the settings stored with a result and falls back to this snapshot.
 */
#include "app/SetupPageSettings.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace Globals {

namespace {

// Any control may be null; a missing one reads as empty text, so a snapshot is built even when
// some widgets do not exist.
template <typename Control> QString textOf(const Control* c)
{
    return c ? c->text() : QString();
}

// A missing button counts as off.
bool isOn(const QAbstractButton* b)
{
    return b && b->isChecked();
}

} // namespace

core::TestSettings SetupPageSettings(const MainControls& w)
{
    core::TestSettings s;
    s.ipv4 = isOn(w.RadioButton_IPv4);
    s.ipv4Address = textOf(w.Label_IPv4Address);
    s.ipv6 = isOn(w.RadioButton_IPv6);
    s.ipv6Address = textOf(w.Label_IPv6Address);
    s.tcp = isOn(w.RadioButton_TCP);
    s.tcpPort = textOf(w.TextField_PortTCP);
    s.udp = isOn(w.RadioButton_UDP);
    s.udpPort = textOf(w.TextField_PortUDP);
    s.macAddress = w.Vq_Dropdown_MAC ? w.Vq_Dropdown_MAC->Caption() : QString();
    s.kavoServer = isOn(w.CheckBox_KavoServer);
    s.testWrite = isOn(w.CheckBox_TestWrite);
    s.testRead = isOn(w.CheckBox_TestRead);
    s.location = w.ComboBox_FolderKavoServer ? w.ComboBox_FolderKavoServer->currentText() : QString();
    s.varyPacketSizes = isOn(w.CheckBox_VaryPacketSize);
    // The sizes come from the shared parameters, not from the sliders; the slider positions and
    // labels are kept beside them as the page shows them.
    s.packetSizeLow = gPacketSizeL;
    s.sliderMin = w.ScrollBar_Min ? w.ScrollBar_Min->value() : 0;
    s.packetSizeMinLabel = textOf(w.Label_PacketSizeMin);
    s.packetSizeHigh = gPacketSizeH;
    s.sliderMax = w.ScrollBar_Max ? w.ScrollBar_Max->value() : 0;
    s.packetSizeMaxLabel = textOf(w.Label_PacketSizeMax);
    s.seconds = textOf(w.TextField_Seconds);
    s.packets = gPackets;
    s.packetsText = textOf(w.TextField_Packets);
    s.cacheOverride = w.Vq_Dropdown_Cache ? w.Vq_Dropdown_Cache->Caption() : QString();
    s.cacheWrite = gCacheWrite;
    s.cacheRead = gCacheRead;
    s.chunkSize = gChunkSize;
    return s;
}

core::TestSettings SettingsOrSetupPage(const core::TestResults& r, const MainControls& w)
{
    // A result that carries its own settings keeps printing them even after the page has changed.
    return r.settings ? *r.settings : SetupPageSettings(w);
}

} // namespace Globals
