#include "portlink.h"

#include "portnaming.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string text(const QString &string)
{
    return string.toLocal8Bit().toStdString();
}

QString linkTarget(const QByteArray &path)
{
    char target[4096];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    return length < 0 ? QString() : QString::fromLocal8Bit(target, length);
}

} // namespace

bool PortLink::isPortName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^com[1-9][0-9]{0,8}$"));
    return form.match(name).hasMatch();
}

PortLink::PortLink(const QString &name, const QString &target) : target_(target)
{
    const QString folder = portsFolder();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the ports folder " + text(folder));
    path_ = folder + QLatin1Char('/') + name;
    const QByteArray path = QFile::encodeName(path_);

    const QByteArray linkTo = QFile::encodeName(target);
    struct stat existing {
    };
    if (::lstat(path.constData(), &existing) != 0) {
        // A free name is taken with symlink, which never replaces: a link that ledboard or the
        // user placed meanwhile stays theirs.
        if (::symlink(linkTo.constData(), path.constData()) != 0)
            throw std::runtime_error("cannot create the link " + text(path_) + ": " +
                                     std::strerror(errno));
        return;
    }
    if (!S_ISLNK(existing.st_mode))
        throw std::runtime_error(text(path_) + " exists and is not a link; remove it first");
    // Only a pseudo-terminal's link is a simulator's, stale or not. Any other, even one that
    // leads nowhere now, is someone's set-up: an adapter that is unplugged keeps its number.
    const QString oldTarget = linkTarget(path);
    if (!oldTarget.startsWith(QLatin1String("/dev/pts/")))
        throw std::runtime_error(text(path_) + " already links to " + text(oldTarget) +
                                 "; remove it or choose another port");

    // A new link beside the old one, renamed over it: the name never points nowhere.
    const QByteArray temporary = path + ".sim-" + QByteArray::number(::getpid());
    ::unlink(temporary.constData());
    if (::symlink(linkTo.constData(), temporary.constData()) != 0)
        throw std::runtime_error("cannot create the link " + text(path_) + ": " +
                                 std::strerror(errno));
    if (::rename(temporary.constData(), path.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw std::runtime_error("cannot create the link " + text(path_) + ": " +
                                 std::strerror(error));
    }
}

PortLink::~PortLink()
{
    const QByteArray path = QFile::encodeName(path_);
    if (linkTarget(path) == target_)
        ::unlink(path.constData());
}
