#pragma once

#include <QString>

// A symbolic link comN in ledboard's ports folder pointing at the simulator's line, so that
// ledboard with port number N sends to it. It lives as long as this object. The application name
// must be "ledboard", so that the ports folder is the one ledboard reads.
class PortLink
{
public:
    // "com" followed by a port number from 1 upward, without leading zeros.
    static bool isPortName(const QString &name);

    // Creates the folder when needed and places the link, replacing only a link to a
    // pseudo-terminal (left behind by a simulator that could not clean up, whether that
    // terminal is still there or not). A link to anything else, even to an adapter that is
    // unplugged, is someone's real set-up and is left alone. Throws std::runtime_error with a
    // message for the user.
    PortLink(const QString &name, const QString &target);
    // Removes the link, unless something else has taken its place meanwhile.
    ~PortLink();
    PortLink(const PortLink &) = delete;
    PortLink &operator=(const PortLink &) = delete;

    QString path() const { return path_; }

private:
    QString path_;
    QString target_;
};
