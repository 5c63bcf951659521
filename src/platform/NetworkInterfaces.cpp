/*
 * Builds the interface list from QNetworkInterface, or from a test provider that
 * networkInterfaces() consults first on every call. The system list is sorted by index, loses
 * loopback, gets its MAC text normalised and keeps only the first IPv4 address per interface.
 */
#include "platform/NetworkInterfaces.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

namespace platform {

namespace {

NetworkInterfaceProvider& provider()
{
    // A function-local static, empty until a provider is installed.
    static NetworkInterfaceProvider p;
    return p;
}

QString macText(const QString& hardwareAddress)
{
    // Tun devices report nothing and some virtual ones all zeros: neither names an interface.
    QString digits = hardwareAddress;
    digits.remove(QLatin1Char(':'));
    if (digits.isEmpty() || std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; }))
        return QStringLiteral("0.0.0.0");
    return hardwareAddress;
}

} // namespace

QList<NetworkInterfaceInfo> systemNetworkInterfaces()
{
    QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    // The stable sort keeps the system's order for equal indexes, and appending in that order
    // below leaves each group in index order.
    std::stable_sort(all.begin(), all.end(),
        [](const QNetworkInterface& a, const QNetworkInterface& b) { return a.index() < b.index(); });
    QList<NetworkInterfaceInfo> usable, others;
    for (const QNetworkInterface& iface : all) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        NetworkInterfaceInfo info;
        info.name = iface.name();
        info.mac = macText(iface.hardwareAddress());
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                info.ipv4 = entry.ip().toString();
                break;
            }
        }
        const bool up = iface.flags().testFlag(QNetworkInterface::IsUp);
        (up && !info.ipv4.isEmpty() ? usable : others).append(info);
    }
    return usable + others;
}

QList<NetworkInterfaceInfo> networkInterfaces()
{
    // An empty std::function tests false, so installing one falls back to the system list.
    return provider() ? provider()() : systemNetworkInterfaces();
}

void setNetworkInterfaceProvider(NetworkInterfaceProvider p)
{
    provider() = std::move(p);
}

} // namespace platform
