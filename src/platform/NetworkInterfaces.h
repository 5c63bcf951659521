#pragma once
// The computer's network interfaces as the settings panel lists them, loopback skipped, each with
// its MAC address text and its IPv4 address text. Interfaces that are up and have an IPv4
// address come first, the others after them, each group in index order: the first interface is
// then one a test can use (the system's own first is often a down one without an address).
#include <QList>
#include <QString>

#include <functional>

namespace platform {

struct NetworkInterfaceInfo {
    QString name;
    QString mac; // "AA:BB:CC:DD:EE:FF"; "0.0.0.0" when the interface has no hardware address
    QString ipv4; // first IPv4 address, empty when it has none
};

using NetworkInterfaceProvider = std::function<QList<NetworkInterfaceInfo>()>;

// The current list (asked anew at each call), from the installed provider if any.
QList<NetworkInterfaceInfo> networkInterfaces();
inline int networkInterfaceCount()
{
    return static_cast<int>(networkInterfaces().size());
}

// The operating system's list, whatever provider is installed.
QList<NetworkInterfaceInfo> systemNetworkInterfaces();

// Tests install a provider to fill the list; an empty function restores the system's.
void setNetworkInterfaceProvider(NetworkInterfaceProvider provider);

} // namespace platform
