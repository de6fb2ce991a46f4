#include "adapterports.h"

#include "adapternumbering.h"
#include "portnaming.h"
#include "portsfolder.h"
#include "ttydevice.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Who a file is, as far as an answer about it goes: another file at the same name, a new mode,
// owner, group or access list (which change the status time) differ in one of these.
struct FileIdentity {
    int error = 0;
    dev_t device = 0;
    ino_t inode = 0;
    dev_t deviceNumber = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    time_t changedSeconds = 0;
    long changedNanoseconds = 0;

    bool operator==(const FileIdentity &) const = default;
};

FileIdentity identityOf(const QByteArray &path, bool followLinks)
{
    struct stat status {
    };
    const int result =
        followLinks ? ::stat(path.constData(), &status) : ::lstat(path.constData(), &status);
    if (result != 0)
        return {errno};
    return {0,
            status.st_dev,
            status.st_ino,
            status.st_rdev,
            status.st_mode,
            status.st_uid,
            status.st_gid,
            status.st_ctim.tv_sec,
            status.st_ctim.tv_nsec};
}

// What an answer was made from, in two calls: the link's own text and the file it leads to now.
// A link further along that is repointed, or a device unplugged or plugged in, changes the file
// it leads to; the path to that file changes with it, since /dev holds no second hard link of a
// device.
struct ReachSource {
    QString path;
    QString ttyClass;
    QByteArray written;
    int writtenError = 0;
    FileIdentity leadsTo;

    bool operator==(const ReachSource &) const = default;
};

ReachSource sourceOf(const QString &path, const QString &ttyClass)
{
    const QByteArray encoded = QFile::encodeName(path);
    ReachSource source{path, ttyClass, {}, 0, {}};
    char written[4096];
    const ssize_t length = ::readlink(encoded.constData(), written, sizeof written);
    if (length < 0)
        source.writtenError = errno;
    else
        source.written = QByteArray(written, qsizetype(length));
    source.leadsTo = identityOf(encoded, true);
    return source;
}

struct KeptReach {
    ReachSource source;
    // The adapter's entry in the tty class, whose description the answer tells: an adapter
    // replaced behind a device node that stays has a new entry.
    QByteArray entry;
    FileIdentity entryIdentity;
    QString answer;
    // A character device the terminal drivers do not serve yet may be served once its driver
    // has loaded, which no file here tells: that answer is made again at each asking.
    bool lasting = true;
};

// The windows ask at each showing, and a test or a second window may ask from another thread.
std::mutex keptGuard;
std::map<QString, KeptReach> kept;

QString reachOf(const QString &name, const QString &path, const QString &ttyClass, KeptReach &made)
{
    const QString target = linkTarget(path);
    const QString device = deviceOf(path);
    // What the user can look for: the device, else what the link names.
    const QString shown = !device.isEmpty() ? device : !target.isEmpty() ? target : path;

    const DeviceLook look = lookAtDevice(path);
    switch (look.standing) {
    case DeviceStanding::missing:
        return QStringLiteral("%1: nothing answers (%2 is not there)").arg(name, shown);
    case DeviceStanding::notSerial:
        made.lasting = !S_ISCHR(made.source.leadsTo.mode);
        return QStringLiteral("%1: %2 is not a serial device").arg(name, shown);
    case DeviceStanding::forbidden:
        return QStringLiteral("%1: %2 — no permission: add your user to the %3 group")
            .arg(name, shown, look.group);
    case DeviceStanding::serial:
        break;
    }
    if (isUsbSerialAdapter(device)) {
        made.entry = QFile::encodeName(ttyClass + u'/' + QFileInfo(device).fileName());
        made.entryIdentity = identityOf(made.entry, false);
    }
    const QString description = usbDescription(device, ttyClass);
    if (description.isEmpty())
        return QStringLiteral("%1: %2").arg(name, device);
    return QStringLiteral("%1: %2 — %3").arg(name, device, description);
}

} // namespace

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
    if (name.isEmpty())
        return QStringLiteral("port number %1: nothing answers").arg(portNumber);
    return reachThrough(name, devicePathFor(name));
}

QString reachThrough(const QString &name, const QString &path, const QString &ttyClass)
{
    // Taken before the answer is made: whatever changes meanwhile is found at the next asking.
    KeptReach made{sourceOf(path, ttyClass), {}, {}, {}};
    std::optional<KeptReach> before;
    {
        const std::lock_guard hold(keptGuard);
        if (const auto found = kept.find(name); found != kept.end())
            before = found->second;
    }
    if (before && before->source == made.source &&
        (before->entry.isEmpty() || identityOf(before->entry, false) == before->entryIdentity))
        return before->answer;
    made.answer = reachOf(name, path, ttyClass, made);
    const std::lock_guard hold(keptGuard);
    if (made.lasting)
        kept.insert_or_assign(name, made);
    else
        kept.erase(name);
    return made.answer;
}
