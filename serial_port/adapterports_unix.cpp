/*
 * Numbers the listed adapters in the ports folder and describes in words what a port number leads
 * to. portReach() follows the name to its path, looks at the device there, and words each outcome
 * for the user.
 */
#include "adapterports.h"

#include "portnaming.h"
#include "portsfolder.h"
#include "ttydevice.h"

std::vector<AdapterLink> numberAdapters()
{
    const std::vector<SerialAdapter> adapters = listedAdapters();
    // With no adapter listed, the ports folder is not even asked for.
    if (adapters.empty())
        return {};
    return numberAdaptersIn(portsFolder(), adapters);
}

QString portReach(qint32 portNumber)
{
    const QString name = portNameFor(portNumber);
    // A number without a port name has no path to look up.
    if (name.isEmpty())
        return QStringLiteral("port number %1: nothing answers").arg(portNumber);
    const QString path = devicePathFor(name);
    const QString target = linkTarget(path);
    const QString device = deviceOf(path);
    // What the user can look for: the device, else what the link names.
    const QString shown = !device.isEmpty() ? device : !target.isEmpty() ? target : path;

    // The look decides the outcome; the target and device read above only supply the wording.
    const DeviceLook look = lookAtDevice(path);
    switch (look.standing) {
    case DeviceStanding::missing:
        return QStringLiteral("%1: nothing answers (%2 is not there)").arg(name, shown);
    case DeviceStanding::notSerial:
        return QStringLiteral("%1: %2 is not a serial device").arg(name, shown);
    case DeviceStanding::forbidden:
        return QStringLiteral("%1: %2 — no permission: add your user to the %3 group")
            .arg(name, shown, look.group);
    case DeviceStanding::serial:
        break;
    }
    const QString description = usbDescription(device);
    // Without a USB description the device path stands alone, with no dangling dash.
    if (description.isEmpty())
        return QStringLiteral("%1: %2").arg(name, device);
    return QStringLiteral("%1: %2 — %3").arg(name, device, description);
}
