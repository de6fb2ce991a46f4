/*
 * Decides which port number each unnumbered adapter gets, without touching the file system.
 * Existing entries are first reduced to the numbers they hold and the devices they name; the
 * adapters are then walked in device order and given the gaps.
 */
#include "adapternumbering.h"

#include "portnaming.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace
{

// Devices in their natural order: ttyUSB2 before ttyUSB10.
auto deviceOrder(const QString &device)
{
    qsizetype digitsFrom = device.size();
    while (digitsFrom > 0 && device.at(digitsFrom - 1).isDigit())
        --digitsFrom;
    // The count of digits is compared before the digits themselves, so a number needs no
    // conversion and cannot overflow: for the same prefix, (1, "2") sorts before (2, "10").
    const QStringView digits = QStringView(device).mid(digitsFrom);
    return std::make_tuple(device.left(digitsFrom), digits.size(), digits.toString());
}

} // namespace

qint32 portNumberOfLink(const QString &name)
{
    const qint32 number = portNumberOf(name);
    // Building the name again from the number lets only the exact spelling through.
    return name == portNameFor(number) ? number : 0;
}

bool isUsbSerialAdapter(const QString &device)
{
    const QString name = QFileInfo(device).fileName();
    return name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
}

std::vector<AdapterLink> adapterLinksToMake(const std::vector<PortsFolderEntry> &entries,
                                            const std::vector<SerialAdapter> &adapters)
{
    QSet<qint32> taken;
    QSet<QString> named;
    for (const PortsFolderEntry &entry : entries) {
        // Only a port's name makes a device reachable by number.
        const qint32 number = portNumberOfLink(entry.name);
        if (number == 0)
            continue;
        // The number counts as taken even if the entry is no link or leads nowhere.
        taken.insert(number);
        if (!entry.target.isEmpty())
            named.insert(entry.target);
        if (!entry.device.isEmpty())
            named.insert(entry.device);
    }

    std::vector<SerialAdapter> inOrder = adapters;
    std::sort(inOrder.begin(), inOrder.end(), [](const SerialAdapter &a, const SerialAdapter &b) {
        return deviceOrder(a.device) < deviceOrder(b.device);
    });

    std::vector<AdapterLink> links;
    qint32 next = firstAdapterPortNumber;
    for (const SerialAdapter &adapter : inOrder) {
        if (named.contains(adapter.device) ||
            (!adapter.stableName.isEmpty() && named.contains(adapter.stableName)))
            continue;
        // next never moves back, as everything below it is taken. With 3 and 5 in use, two new
        // adapters get 4 and 6.
        while (next <= lastAdapterPortNumber && taken.contains(next))
            ++next;
        if (next > lastAdapterPortNumber)
            break;
        const QString target = adapter.stableName.isEmpty() ? adapter.device : adapter.stableName;
        links.push_back({next, target});
        taken.insert(next);
        // An adapter listed twice is thereby linked once.
        named.insert(adapter.device);
        named.insert(target);
    }
    return links;
}
