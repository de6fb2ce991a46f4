/*
 * Reads the links in a ports folder, lists the USB adapters present and adds numbered links for
 * them. numberAdaptersIn drives the numbering: each round reads the folder afresh, lets
 * adapterLinksToMake choose the links and hands them to placeLinks, which skips taken names. The
 * folder is the only record of numbers in use, and other processes may change it between reading
 * and placing.
 */
#include "portsfolder.h"

#include "ttydevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace
{

// Rounds of numbering when others place links at the same time: a round is lost only to someone
// who took a number meanwhile, which seldom happens more than once.
constexpr int numberingRounds = 8;

} // namespace

QString linkTarget(const QString &path)
{
    char target[4096];
    // readlink writes no terminating zero, so the text is cut by the returned length; a target
    // over 4096 bytes is truncated.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(target, int(length)));
}

std::vector<PortsFolderEntry> readPortsFolder(const QString &folder)
{
    std::vector<PortsFolderEntry> entries;
    const QDir dir(folder);
    // QDir::System keeps links that lead nowhere in the list; without it their names would look
    // free.
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        entries.push_back({name, linkTarget(path), deviceOf(path)});
    }
    return entries;
}

QString stableNameOf(const QString &device, const QString &stableNamesFolder)
{
    const QDir folder(stableNamesFolder);
    // Names come sorted, so a device with several stable names gets the first one.
    for (const QString &name : folder.entryList(QDir::System | QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        if (deviceOf(path) == device)
            return path;
    }
    return {};
}

std::vector<SerialAdapter> listedAdapters(const QString &stableNamesFolder, const QString &ttyClass)
{
    std::vector<SerialAdapter> adapters;
    for (const QString &listed : usbSerialDevices(ttyClass)) {
        const QString device = deviceOf(listed);
        if (!device.isEmpty())
            adapters.push_back({device, stableNameOf(device, stableNamesFolder)});
    }
    return adapters;
}

std::vector<AdapterLink> placeLinks(const QString &folder, const std::vector<AdapterLink> &links)
{
    std::vector<AdapterLink> placed;
    if (links.empty())
        return placed;
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the ports folder " + folder.toStdString());
    // A throw part way leaves the links already made in the folder.
    for (const AdapterLink &link : links) {
        const QString path = QDir(folder).filePath(link.name());
        // symlink never replaces: a name someone took meanwhile stays theirs.
        if (::symlink(QFile::encodeName(link.target).constData(),
                      QFile::encodeName(path).constData()) == 0) {
            placed.push_back(link);
            continue;
        }
        if (errno == EEXIST)
            continue;
        throw std::runtime_error("cannot make the link " + path.toStdString() + " to " +
                                 link.target.toStdString() + ": " + std::strerror(errno));
    }
    return placed;
}

std::vector<AdapterLink> numberAdaptersIn(const QString &folder,
                                          const std::vector<SerialAdapter> &adapters)
{
    std::vector<AdapterLink> made;
    for (int round = 0; round < numberingRounds; ++round) {
        const std::vector<AdapterLink> wanted =
            adapterLinksToMake(readPortsFolder(folder), adapters);
        const std::vector<AdapterLink> placed = placeLinks(folder, wanted);
        made.insert(made.end(), placed.begin(), placed.end());
        // Fewer placed than wanted means a name was taken meanwhile. If com3 and com4 are wanted
        // and com3 is lost, com4 stays and the next round numbers the remaining adapter. Two empty
        // lists also end the loop; after the last round, whatever was made is returned without an
        // error.
        if (placed.size() == wanted.size())
            break;
    }
    return made;
}
