#pragma once

#include "adapternumbering.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Gives every USB serial adapter the system lists that has no port number yet a link comN in
// the ports folder (adapterLinksToMake), and returns the links made. Nothing there is ever
// replaced or removed. Throws std::runtime_error when a link cannot be made. On Windows, where
// the system numbers the ports itself, it does nothing.
std::vector<AdapterLink> numberAdapters();

// What a port number reaches now, for the user: "com3: /dev/ttyUSB0 — FTDI FT232R USB UART
// (A10K3XYZ)", or "com3: nothing answers (/dev/serial/by-id/… is not there)".
QString portReach(qint32 portNumber);
