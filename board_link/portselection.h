#pragma once

#include "rowframe.h"

#include <QString>
#include <QtGlobal>

class TComPort;

// The port name of a port number: "com" and the number for 1 and above; none below 1.
QString portNameFor(qint32 portNumber);

// The folder where "comN" links name the devices of ports (…/ledboard/ports in the user's
// configuration folder).
QString portsFolder();

// The device of a port name. On Windows "\\.\" and the name. Elsewhere, for "comN", the link
// comN in portsFolder() when there is one, else /dev/ttyS(N-1). Empty for a name that is not
// "com" and a number of 1 or more.
QString devicePathFor(const QString &portName);

// Points the port at the port number's name, closes it, lets the line settle and opens it.
// A port number below 1 names no port: that fails like a device that cannot be opened.
void selectPort(TComPort &port, qint32 portNumber, const Pause &pause);
