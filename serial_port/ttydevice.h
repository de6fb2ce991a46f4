#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// What the system tells of a device without opening it: opening a serial port raises its modem
// lines, which the board may take for a start. A few small files and no scan of all devices.

// The device numbers one terminal driver serves, a line of /proc/tty/drivers.
struct TtyDriverRange {
    quint32 major = 0;
    quint32 firstMinor = 0;
    quint32 lastMinor = 0;
};

// The ranges of a /proc/tty/drivers text: "name  /dev/prefix  major  minor[-minor]  type" lines.
std::vector<TtyDriverRange> parseTtyDrivers(const QByteArray &text);

// The device a path leads to now, links followed; empty when it leads nowhere or into a loop.
QString deviceOf(const QString &path);

// How a path the user named stands now, links followed.
enum class DeviceStanding {
    // Nothing is there, or a link leads nowhere.
    missing,
    // A file, folder, FIFO, a device that is no terminal, or a link loop.
    notSerial,
    // A terminal device the user may not read and write.
    forbidden,
    // A terminal device the user may open.
    serial,
};

struct DeviceLook {
    DeviceStanding standing = DeviceStanding::missing;
    // For forbidden: the device's group, whose members may open it.
    QString group;
};

DeviceLook lookAtDevice(const QString &device,
                        const QString &ttyDrivers = QStringLiteral("/proc/tty/drivers"));

// "FTDI FT232R USB UART (A10K3XYZ)" for a USB adapter, from the sysfs entry of its device under
// ttyClass: maker and product, then the serial number in brackets; empty when it tells none.
QString usbDescription(const QString &device,
                       const QString &ttyClass = QStringLiteral("/sys/class/tty"));

// The USB serial adapters' devices (/dev/ttyUSB*, /dev/ttyACM*) that ttyClass lists now.
QStringList usbSerialDevices(const QString &ttyClass = QStringLiteral("/sys/class/tty"));
