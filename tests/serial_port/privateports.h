#pragma once

#include "portnaming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Gives the program a ports folder of its own, under a home of its own, with the device linked
// as com1: what a user meets who has linked it there. False when that cannot be made.
inline bool linkAsCom1(const QTemporaryDir &home, const char *device)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    return home.isValid() && QDir().mkpath(portsFolder()) &&
           QFile::link(QString::fromLocal8Bit(device), QDir(portsFolder()).filePath("com1"));
}
