#pragma once

#include "adapternumbering.h"

#include <QString>

#include <vector>

// The ports folder's links on systems where it names the devices of ports (all but Windows).

// The target written in a link; empty for anything that is not a link.
QString linkTarget(const QString &path);

// What the port name reaches through path, as portReach tells it, with the adapter's description
// from its entry under ttyClass. The answer is made again only when the link's text, the file it
// leads to (its device and inode, mode, owner, group and status time) or the adapter's entry has
// changed since it was last made for the name: a few calls instead of following every link and
// reading the device's files at each showing of a window.
QString reachThrough(const QString &name, const QString &path,
                     const QString &ttyClass = QStringLiteral("/sys/class/tty"));

// The entries of a ports folder; none when the folder is not there.
std::vector<PortsFolderEntry> readPortsFolder(const QString &folder);

// The stable name under which stableNamesFolder lists a device; empty when it lists none.
QString stableNameOf(const QString &device, const QString &stableNamesFolder);

// The USB serial adapters plugged in now, as the entries ttyUSB* and ttyACM* of ttyClass list
// them, with their stable names from stableNamesFolder.
std::vector<SerialAdapter>
listedAdapters(const QString &stableNamesFolder = QStringLiteral("/dev/serial/by-id"),
               const QString &ttyClass = QStringLiteral("/sys/class/tty"));

// Places each link whose name is still free in the folder, creating the folder when needed, and
// returns those placed; a name someone took meanwhile stays theirs. Throws std::runtime_error
// when a link cannot be made for another reason.
std::vector<AdapterLink> placeLinks(const QString &folder, const std::vector<AdapterLink> &links);

// Numbers the adapters in the folder (adapterLinksToMake) and returns the links made. When
// others place links at the same time, the numbers they take are left to them and the next
// free ones are used.
std::vector<AdapterLink> numberAdaptersIn(const QString &folder,
                                          const std::vector<SerialAdapter> &adapters);
