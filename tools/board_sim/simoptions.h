#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the simulator's command line asks for.
struct SimOptions {
    bool headless = false;
    QString device;   // empty: a pseudo-terminal of its own
    QString linkName; // empty: no link
    std::optional<int> frameLimit;
    std::optional<int> idleLimit;
    bool exactTimes = false; // read without sleeping while bytes come in
};

// The command line read, or why the program ends at once: with status 0 after printing the help
// or the version line to standard output, or with status 2 after printing the message to standard
// error.
struct SimCommandLine {
    SimOptions options;
    std::optional<int> exitStatus;
    QString help; // the help or the version line
    QString message;
};

// Reads the arguments, the program's name first. Help is given for --help or -h, the version for
// --version, whatever values the other options have; an unknown option or a missing value is
// refused even then.
SimCommandLine parseSimOptions(const QStringList &arguments);
