#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Small helpers for tests that work on real files in temporary folders.
namespace TestFiles
{

QByteArray read(const QString &path);
void write(const QString &path, const QByteArray &bytes);
// A text as Notepad saves it as "Unicode": its byte-order mark, then UTF-16.
QByteArray notepadUnicode(const QString &text, bool littleEndian = true);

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

// Whether FIFOs and symbolic links to devices can be made here, as on every POSIX system; where
// they cannot (Windows), the tests that need them skip.
bool specialFilesPossible();
bool makeFifo(const QString &path);
// A symbolic link to the device that reads as endless zero bytes (/dev/zero).
bool linkToEndlessDevice(const QString &path);

// Whether this is a Windows program running under Wine rather than on Windows itself.
bool underWine();

// The most memory this process has held at one time, in kilobytes.
qint64 peakMemoryKilobytes();

// Points HOME and XDG_CONFIG_HOME at folder, so that the ports folder and every other setting
// are the test's own, never the user's nor those of a test run beside it.
void usePrivateHome(const QString &folder);

} // namespace TestFiles
