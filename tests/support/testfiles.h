#pragma once

#include <QByteArray>
#include <QString>

// Small helpers for tests that work on real files in temporary folders.
namespace TestFiles
{

QByteArray read(const QString &path);
void write(const QString &path, const QByteArray &bytes);

// Makes a file or folder that even root may not write (the immutable attribute when running as
// root, the permission bits otherwise); returns false where neither can be had.
bool makeUnwritable(const QString &path);
void makeWritable(const QString &path);

// A fresh tmpfs of the given size mounted on an empty folder, for full-disk tests as root.
// Returns false where mounting is not allowed.
bool mountSmallDisk(const QString &folder, int kilobytes);
void unmount(const QString &folder);
// Fills the file system holding folder, leaving no free byte.
void fillDisk(const QString &folder);

// Points HOME and XDG_CONFIG_HOME at folder, so that the ports folder and every other setting
// are the test's own, never the user's nor those of a test run beside it.
void usePrivateHome(const QString &folder);

} // namespace TestFiles
