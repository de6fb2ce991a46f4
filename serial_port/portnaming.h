#pragma once

#include <QString>
#include <QtGlobal>

// The port name of a port number: "com" and the number for 1 and above; none below 1.
QString portNameFor(qint32 portNumber);

// The number of a port name "comN" (any letter case) with N from 1; 0 for any other name.
qint32 portNumberOf(const QString &portName);

// The folder where "comN" links name the devices of ports (…/ledboard/ports in the user's
// configuration folder). Only systems without COM ports of their own have it.
QString portsFolder();

// The device of a port name. On Windows "\\.\" and the name. Elsewhere, for "comN", the link
// comN in portsFolder() when there is one, else /dev/ttyS(N-1). Empty for a name that is not
// "com" and a number of 1 or more.
QString devicePathFor(const QString &portName);

// The device of a path a user gives for a port: on Windows a bare name such as "COM12" becomes
// "\\.\COM12", which reaches ports above 9 too; elsewhere the path itself.
QString devicePathOfGiven(const QString &path);
