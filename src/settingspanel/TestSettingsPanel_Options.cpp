// Test option handlers of the setup page: address family, transport, ports, write and
// read choice, packets and seconds. Each keeps its option in the current settings record.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/NumberText.h"
#include "core/TextBool.h"
#include "settingspanel/SettingsController.h"
#include "settingspanel/TestSettingsPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace RF = core::RecordField;

namespace settings {

// A radio pair raises the handler of the button that becomes chosen only.
void Controller::RadioButton_IPv4_Action()
{
    if (w.RadioButton_IPv4->isChecked())
        recordUpdate(w, RF::IPv4, QStringLiteral("True"));
}

void Controller::RadioButton_IPv6_Action()
{
    if (w.RadioButton_IPv6->isChecked())
        recordUpdate(w, RF::IPv4, QStringLiteral("False"));
}

void Controller::RadioButton_TCP_Action()
{
    if (w.RadioButton_TCP->isChecked())
        recordUpdate(w, RF::TCP, QStringLiteral("True"));
}

void Controller::RadioButton_UDP_Action()
{
    if (w.RadioButton_UDP->isChecked())
        recordUpdate(w, RF::TCP, QStringLiteral("False"));
}

void Controller::TextField_PortTCP_TextChange()
{
    recordUpdate(w, RF::PortTCP, w.TextField_PortTCP->text());
}

void Controller::TextField_PortUDP_TextChange()
{
    recordUpdate(w, RF::PortUDP, w.TextField_PortUDP->text());
}

void Controller::CheckBox_TestWrite_Action()
{
    const bool on = w.CheckBox_TestWrite->isChecked();
    recordUpdate(w, RF::TestWrite, QString::fromLatin1(core::boolText(on)));
    Globals::gTestWrite = on;
}

void Controller::CheckBox_TestRead_Action()
{
    const bool on = w.CheckBox_TestRead->isChecked();
    recordUpdate(w, RF::TestRead, QString::fromLatin1(core::boolText(on)));
    Globals::gTestRead = on;
}

void Controller::TextField_Packets_TextChange()
{
    const QString text = w.TextField_Packets->text();
    Globals::gPackets = core::leadingInteger(text.toStdString());
    recordUpdate(w, RF::Packets, text);
    pushClear();
}

void Controller::TextField_Seconds_TextChange()
{
    const QString text = w.TextField_Seconds->text();
    Globals::gSeconds = core::leadingInteger(text.toStdString());
    recordUpdate(w, RF::Seconds, text);
    pushClear();
}

} // namespace settings
