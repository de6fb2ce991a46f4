#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// An entry of the ports folder: its name, and for a link the target as written in it and the
// device that target leads to now (empty when it leads nowhere).
struct PortsFolderEntry {
    QString name;
    QString target;
    QString device;
};

// A serial adapter the system lists: its device, and its stable name, which stays the same
// whichever socket the adapter is plugged into (empty when the system gives none).
struct SerialAdapter {
    QString device;
    QString stableName;
};

// A link to place in the ports folder: comN pointing at target.
struct AdapterLink {
    qint32 portNumber = 0;
    QString target;

    QString name() const { return QStringLiteral("com%1").arg(portNumber); }
    friend bool operator==(const AdapterLink &, const AdapterLink &) = default;
};

// Adapters are numbered from 3 up: 1 and 2 stay the built-in ports, as on a PC. 20 is the
// highest port number the setup window offers.
constexpr qint32 firstAdapterPortNumber = 3;
constexpr qint32 lastAdapterPortNumber = 20;

// The port number a ports-folder entry stands for: N for the name "comN" exactly as
// devicePathFor looks it up (lower case, no leading zeros); 0 for any other name.
qint32 portNumberOfLink(const QString &name);

// Whether a device is a USB serial adapter (ttyUSB, ttyACM), as opposed to a built-in port.
bool isUsbSerialAdapter(const QString &device);

// The links that give a number to every adapter that no port's entry (comN) of the ports folder
// names yet, by its device or by its stable name: each the lowest number from 3 up that no entry
// has, pointing at the stable name (at the device when there is none), adapters taken in the
// order of their devices. Entries are never changed or removed, so a number once given stays
// with its adapter, unplugged or not, and a user's own link keeps its number. Adapters beyond
// the last number get none.
std::vector<AdapterLink> adapterLinksToMake(const std::vector<PortsFolderEntry> &entries,
                                            const std::vector<SerialAdapter> &adapters);
