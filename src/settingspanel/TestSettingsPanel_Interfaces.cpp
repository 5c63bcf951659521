// The interface selector: one Vq_Dropdown_MAC row per network interface, each carrying its
// settings record as the row's Tag, and the loader that puts a record into the setup page.
#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/NumberText.h"
#include "core/TextBool.h"
#include "platform/NetworkInterfaces.h"
#include "settingspanel/SettingsController.h"
#include "settingspanel/TestSettingsPanel.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <limits>

namespace RF = core::RecordField;
using core::InterfaceSettingsRecord;

namespace {

bool isTrue(const QString& field)
{
    return core::upper(field.toStdString()) == "TRUE";
}
bool isFalse(const QString& field)
{
    return core::upper(field.toStdString()) == "FALSE";
}
qint64 number(const QString& field)
{
    return core::leadingInteger(field.toStdString());
}

int position(const QString& field)
{
    return static_cast<int>(core::clampToInt64(static_cast<double>(number(field)), 0, 63));
}

// A radio pair may load with neither button chosen (a field that is neither True nor
// False), which an exclusive pair cannot show: lift the exclusivity while setting it.
void setRadioPair(QRadioButton* first, bool firstOn, QRadioButton* second, bool secondOn)
{
    first->setAutoExclusive(false);
    second->setAutoExclusive(false);
    first->setChecked(firstOn);
    second->setChecked(secondOn);
    first->setAutoExclusive(true);
    second->setAutoExclusive(true);
}

} // namespace

namespace settings {

void Controller::Vq_Dropdown_MAC_Open()
{
    Globals::AddToDebugFile(QStringLiteral("Open NIC PopupMenu"));
    Globals::gNetworkInterface = -1;
    Globals::gCritical = true;
    const auto interfaces = platform::networkInterfaces();
    for (int i = 0; i < interfaces.size(); ++i) {
        const QString mac = interfaces.at(i).mac;
        w.Vq_Dropdown_MAC->Append(mac);
        const bool first = Globals::gNetworkInterface == -1 && mac != QLatin1String("0.0.0.0");
        w.Vq_Dropdown_MAC->SetItemTag(i, InterfaceSettingsRecord::defaultRecord(mac, first));
        if (first)
            Globals::gNetworkInterface = i;
    }
    if (Globals::gNetworkInterface == -1) {
        Globals::gSharedSettings = true;
        w.CheckBox_SharedSettings->setEnabled(false);
    }
    Globals::AddToDebugFile(
        QStringLiteral("Open PopupMenu Finished - %1 NICs found.  NIC number %2 selected.")
            .arg(interfaces.size())
            .arg(Globals::gNetworkInterface));
    Globals::gCritical = false;
    w.Vq_Dropdown_MAC->setSelected(static_cast<int>(Globals::gNetworkInterface));
}

void Controller::Vq_Dropdown_MAC_Change()
{
    if (Globals::gCritical)
        return;
    Globals::gCritical = true;
    struct Release {
        ~Release() { Globals::gCritical = false; }
    } release;
    Globals::AddToDebugFile(QStringLiteral("New NIC has been selected"));

    const int rowCount = w.Vq_Dropdown_MAC->Count();
    if (rowCount > 0) {
        const int selected = w.Vq_Dropdown_MAC->Selected();
        // With no chosen row (every interface without a hardware address) the address
        // label and network ID keep their values and no row is marked chosen.
        if (selected >= 0) {
            // The list is asked anew, and an interface that went up or down since the rows were
            // built has moved in it: when the row's place no longer holds its MAC address, the
            // address is found by the MAC address.
            const auto interfaces = platform::networkInterfaces();
            const QString mac = w.Vq_Dropdown_MAC->ItemText(selected);
            QString ipv4;
            if (selected < interfaces.size() && interfaces.at(selected).mac == mac) {
                ipv4 = interfaces.at(selected).ipv4;
            } else {
                for (const auto& itf : interfaces) {
                    if (itf.mac == mac) {
                        ipv4 = itf.ipv4;
                        break;
                    }
                }
            }
            w.Label_IPv4Address->setText(ipv4);
            const QStringList parts = ipv4.split(QLatin1Char('.'));
            Globals::gNetworkID
                = parts.value(0) + QLatin1Char('.') + parts.value(1) + QLatin1Char('.') + parts.value(2);
        }
        Globals::gNetworkInterface = selected;
        for (int i = 0; i < rowCount; ++i) {
            const QString tag = w.Vq_Dropdown_MAC->ItemTag(i).toString();
            w.Vq_Dropdown_MAC->SetItemTag(i,
                InterfaceSettingsRecord::withField(
                    tag, RF::Chosen, QString::fromLatin1(core::boolText(i == selected))));
        }
    }

    const bool useShared = Globals::gSharedSettings || Globals::gNetworkInterface < 0;
    const QString record = useShared
        ? Globals::SharedSettings
        : w.Vq_Dropdown_MAC->ItemTag(static_cast<int>(Globals::gNetworkInterface)).toString();
    const QStringList f = InterfaceSettingsRecord::fields(record);
    auto F = [&f](int k) { return f.value(k); };

    setRadioPair(w.RadioButton_IPv4, isTrue(F(RF::IPv4)), w.RadioButton_IPv6, isFalse(F(RF::IPv4)));
    setRadioPair(w.RadioButton_TCP, isTrue(F(RF::TCP)), w.RadioButton_UDP, isFalse(F(RF::TCP)));
    w.TextField_PortTCP->setText(F(RF::PortTCP));
    w.TextField_PortUDP->setText(F(RF::PortUDP));
    const bool server = isTrue(F(RF::ServerMode));
    if (w.CheckBox_KavoServer->isChecked() == server)
        CheckBox_KavoServer_Action(); // the page shows the loaded mode also without a change
    else
        w.CheckBox_KavoServer->setChecked(server);
    w.CheckBox_TestWrite->setChecked(isTrue(F(RF::TestWrite)));
    w.CheckBox_TestRead->setChecked(isTrue(F(RF::TestRead)));
    // The test run reads the mirrors: keep them in line also when a box kept its state.
    Globals::gTestWrite = w.CheckBox_TestWrite->isChecked();
    Globals::gTestRead = w.CheckBox_TestRead->isChecked();
    w.CheckBox_VaryPacketSize->setChecked(isTrue(F(RF::VaryPacketSize)));
    w.ScrollBar_Max->setValue(position(F(RF::MaxPosition)));
    Globals::gPacketSizeH = Globals::GetHighPacketSize();
    w.ScrollBar_Min->setValue(position(F(RF::MinPosition)));
    Globals::gPacketSizeL = Globals::GetLowPacketSize();
    Globals::gPackets = number(F(RF::Packets));
    Globals::gSeconds = number(F(RF::Seconds));
    const qint64 unit = number(F(RF::Unit));
    if (unit >= -1 && unit < std::numeric_limits<int>::max())
        w.Vq_Dropdown_CalculateAs->setSelected(static_cast<int>(unit));
    w.TextField_Packets->setText(QString::number(Globals::gPackets));
    w.TextField_Seconds->setText(QString::number(Globals::gSeconds));

    QStringList list = F(w.CheckBox_KavoServer->isChecked() ? RF::RecentServers : RF::RecentFolders)
                           .split(QLatin1Char('|'));
    const qint64 index = number(list.takeLast());
    list.removeAll(QString());
    w.ComboBox_FolderKavoServer->clear();
    w.ComboBox_FolderKavoServer->addItems(list);
    settings::selectRow(
        w.ComboBox_FolderKavoServer, index >= 0 && index < list.size() ? static_cast<int>(index) : -1);

    Globals::AddToDebugFile(
        QStringLiteral("NIC Change complete - NIC # %1 selected.").arg(Globals::gNetworkInterface));
}

} // namespace settings
