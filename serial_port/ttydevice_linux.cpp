#include "ttydevice.h"

#include "adapternumbering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

// These files are read on the window thread as the user types: plain reads, no file engine.
QByteArray readSmallFile(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    QByteArray text;
    char buffer[4096];
    ssize_t n = 0;
    while (text.size() < 64 * 1024 && (n = ::read(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    ::close(file);
    return text;
}

bool servedBy(const std::vector<TtyDriverRange> &ranges, dev_t device)
{
    const quint32 major = ::major(device);
    const quint32 minor = ::minor(device);
    return std::any_of(ranges.begin(), ranges.end(), [&](const TtyDriverRange &range) {
        return range.major == major && range.firstMinor <= minor && minor <= range.lastMinor;
    });
}

// The drivers' table is read again only for a device it does not list: drivers come with the
// modules of newly plugged adapters and seldom go, and a terminal device, the usual answer, then
// costs no read as the user steps through the numbers.
bool servedByATerminalDriver(dev_t device, const QString &ttyDrivers)
{
    static std::mutex guard;
    static QString knownFile;
    static std::vector<TtyDriverRange> known;
    const std::lock_guard lock(guard);
    if (knownFile == ttyDrivers && servedBy(known, device))
        return true;
    knownFile = ttyDrivers;
    known = parseTtyDrivers(readSmallFile(ttyDrivers));
    return servedBy(known, device);
}

QString groupName(gid_t group)
{
    if (const ::group *entry = ::getgrgid(group))
        return QString::fromLocal8Bit(entry->gr_name);
    return QString::number(group);
}

QString sysfsText(const QDir &folder, const char *name)
{
    return QString::fromUtf8(readSmallFile(folder.filePath(QLatin1String(name)))).trimmed();
}

} // namespace

QString deviceOf(const QString &path)
{
    // realpath, unlike QFileInfo::canonicalFilePath, fails for a link loop instead of naming a
    // link of the loop as its end.
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString device = QFile::decodeName(resolved);
    std::free(resolved);
    return device;
}

std::vector<TtyDriverRange> parseTtyDrivers(const QByteArray &text)
{
    std::vector<TtyDriverRange> ranges;
    for (const QByteArray &line : text.split('\n')) {
        // The name may hold blanks; the fields from the device prefix on do not.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        const qsizetype at = fields.size() - 3;
        bool majorOk = false;
        const quint32 major = fields.at(at).toUInt(&majorOk);
        const QList<QByteArray> minors = fields.at(at + 1).split('-');
        bool firstOk = false;
        bool lastOk = false;
        const quint32 first = minors.front().toUInt(&firstOk);
        const quint32 last = minors.size() == 2 ? minors.back().toUInt(&lastOk) : first;
        if (minors.size() == 1)
            lastOk = firstOk;
        if (majorOk && firstOk && lastOk && minors.size() <= 2 && first <= last)
            ranges.push_back({major, first, last});
    }
    return ranges;
}

DeviceLook lookAtDevice(const QString &device, const QString &ttyDrivers)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(device).constData(), &status) != 0)
        return {errno == ELOOP ? DeviceStanding::notSerial : DeviceStanding::missing, {}};
    if (!S_ISCHR(status.st_mode) || !servedByATerminalDriver(status.st_rdev, ttyDrivers))
        return {DeviceStanding::notSerial, {}};
    // access(2) asks with the real user's rights, the ones the program opens the port with.
    if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
        return {DeviceStanding::forbidden, groupName(status.st_gid)};
    return {DeviceStanding::serial, {}};
}

QString usbDescription(const QString &device, const QString &ttyClass)
{
    // Built-in ports and pseudo-terminals have no USB device above them.
    if (!isUsbSerialAdapter(device))
        return {};
    const QString entry = QDir(ttyClass).filePath(QFileInfo(device).fileName() + "/device");
    QString at = deviceOf(entry);
    if (at.isEmpty())
        return {};
    // The tty's own folder sits below the USB interface, which sits below the USB device that
    // tells its maker, product and serial number.
    for (int up = 0; up < 4 && !at.isEmpty(); ++up) {
        const QDir folder(at);
        const QString product = sysfsText(folder, "product");
        if (!product.isEmpty()) {
            const QString maker = sysfsText(folder, "manufacturer");
            const QString serial = sysfsText(folder, "serial");
            QString description =
                maker.isEmpty() || product.startsWith(maker) ? product : maker + " " + product;
            if (!serial.isEmpty())
                description += QStringLiteral(" (%1)").arg(serial);
            return description;
        }
        at = QFileInfo(at).path();
        if (at == QLatin1String("/sys/devices") || at == QLatin1String("/"))
            break;
    }
    return {};
}

QStringList usbSerialDevices(const QString &ttyClass)
{
    QStringList devices;
    DIR *folder = ::opendir(QFile::encodeName(ttyClass).constData());
    if (!folder)
        return devices;
    while (const dirent *entry = ::readdir(folder)) {
        const QString device = QStringLiteral("/dev/") + QFile::decodeName(entry->d_name);
        if (isUsbSerialAdapter(device))
            devices << device;
    }
    ::closedir(folder);
    devices.sort();
    return devices;
}
