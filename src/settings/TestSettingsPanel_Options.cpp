// Test option handlers of the setup page: address family, transport, ports, write and
// read choice, packets and seconds. Each keeps its option in the current settings record.
#include "app/Globals.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/NumberText.h"
#include "core/TextBool.h"
#include "mainwindow/Window_Main.h"
#include "settings/TestSettingsPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace RF = core::RecordField;

// A radio pair raises the handler of the button that becomes chosen only.
void Window_Main::RadioButton_IPv4_Action()
{
    if (RadioButton_IPv4->isChecked())
        settings::recordUpdate(*this, RF::IPv4, QStringLiteral("True"));
}

// IPv6 has no field of its own: it stores False in the IPv4 field, so one True or False holds the
// choice of the pair.
void Window_Main::RadioButton_IPv6_Action()
{
    if (RadioButton_IPv6->isChecked())
        settings::recordUpdate(*this, RF::IPv4, QStringLiteral("False"));
}

void Window_Main::RadioButton_TCP_Action()
{
    if (RadioButton_TCP->isChecked())
        settings::recordUpdate(*this, RF::TCP, QStringLiteral("True"));
}

void Window_Main::RadioButton_UDP_Action()
{
    // UDP stores False in the TCP field, in the same way as IPv6 does for IPv4.
    if (RadioButton_UDP->isChecked())
        settings::recordUpdate(*this, RF::TCP, QStringLiteral("False"));
}

void Window_Main::TextField_PortTCP_TextChange()
{
    // The text goes into the record as typed; the record update drops it whole if it holds a comma
    // or a bar, so a port typed as 80,81 is not kept.
    settings::recordUpdate(*this, RF::PortTCP, TextField_PortTCP->text());
}

void Window_Main::TextField_PortUDP_TextChange()
{
    settings::recordUpdate(*this, RF::PortUDP, TextField_PortUDP->text());
}

void Window_Main::CheckBox_TestWrite_Action()
{
    // The record keeps the choice as the text from boolText, while gTestWrite gets the bool
    // itself.
    const bool on = CheckBox_TestWrite->isChecked();
    settings::recordUpdate(*this, RF::TestWrite, QString::fromLatin1(core::boolText(on)));
    Globals::gTestWrite = on;
}

void Window_Main::CheckBox_TestRead_Action()
{
    const bool on = CheckBox_TestRead->isChecked();
    settings::recordUpdate(*this, RF::TestRead, QString::fromLatin1(core::boolText(on)));
    Globals::gTestRead = on;
}

void Window_Main::TextField_Packets_TextChange()
{
    const QString text = TextField_Packets->text();
    // gPackets takes only the leading integer of the text, while the record keeps the whole text
    // as typed; the shown results are then cleared because they no longer match the count.
    Globals::gPackets = core::leadingInteger(text.toStdString());
    settings::recordUpdate(*this, RF::Packets, text);
    settings::pushClear(*this);
}

void Window_Main::TextField_Seconds_TextChange()
{
    const QString text = TextField_Seconds->text();
    // Same order as the packets field: global mirror, then record, then clear of the shown
    // results.
    Globals::gSeconds = core::leadingInteger(text.toStdString());
    settings::recordUpdate(*this, RF::Seconds, text);
    settings::pushClear(*this);
}
