#pragma once

#include <QString>
#include <QtGlobal>

// The text file's calls to the operating system, one source file per platform. Every call that
// can fail returns the failure code to record (FailureCode, Windows numbering), 0 when it worked.
namespace SystemFile
{

enum class Kind { Missing, Regular, Directory, Other };

enum class Access {
    Read,        // an existing file, for reading
    Write,       // an existing file, for writing, left as it is
    CreateEmpty, // created, or emptied when it exists, for writing
    CreateNew,   // created for writing; fails when the name exists
};

// What a reading lets other programs do with the file while it is open, on systems that have
// share modes (Windows); elsewhere every open shares everything.
enum class Sharing {
    // Others may read it, none may write it: the open fails while another program holds the file
    // for writing, since it may be half written.
    Readers,
    // Others may read, write and delete it, as an editor or a spreadsheet holding the file open
    // expects; for readers that guard against a half-written file by their own rules.
    Everyone,
};

// Opens without waiting: a FIFO without a reader fails at once, one without a writer opens.
// Writes and the reading of a file being replaced always share for reading only.
int open(const QString &path, Access access, int &handle, Sharing sharing = Sharing::Readers);
int close(int handle);
// count is the number of bytes read, 0 at the end of the file.
int read(int handle, char *data, int size, int &count);
// count is the number of bytes written; a write that takes none fails as a full disk.
int write(int handle, const char *data, int size, int &count);
// Writes all of data over the file's first bytes, in one call, as far as the system takes it
// whole; count is the number of bytes written. The file is not made shorter.
int writeFromStart(int handle, const char *data, int size, int &count);
// Makes the file size bytes long, dropping what lies beyond.
int cut(int handle, qint64 size);
// Waits until the written bytes are on the disk.
int sync(int handle);
// Waits until the folder holding path has its names on the disk, so that a name just given to a
// file survives a power cut.
void syncFolderOf(const QString &path);
// Moves the reading position of a regular file back by count bytes.
int rewind(int handle, qint64 count);

Kind kindOf(int handle);
// What the name stands for now, through symbolic links.
Kind kindOfName(const QString &path);
// Whether anything at all has the name: a file, a folder, a device, a link even to nothing.
bool nameExists(const QString &path);
// How many names the file has (hard links); 0 when it cannot be told (a file being replaced that
// very moment has none left).
int linkCount(const QString &path);
// Whether the file is known to belong to another user than the one this program runs as.
bool ownedByOtherUser(const QString &path);

// The file a save of path writes: path itself, or the file its symbolic links lead to (one that
// does not exist yet, for a link that leads nowhere). On POSIX systems each link is followed only
// where the kernel's guard for links in shared folders (fs.protected_symlinks) would follow it,
// whatever the machine sets it to: a link in a folder with the sticky bit that everyone may
// write is followed only when the user saving or the folder's owner owns it. AccessDenied for a
// link the guard does not let through, and then target is empty.
int followLinks(const QString &path, QString &target);

// Puts from in the place of to, replacing it.
int replace(const QString &from, const QString &to);
// Gives from the name to only while no file has that name, in one step; FileExists otherwise.
int placeIfAbsent(const QString &from, const QString &to);
void remove(const QString &path);
// Gives the open file what the file named like is besides its bytes: its owner, group,
// permissions and extended attributes (an access list among them) on POSIX systems, its
// attributes (hidden, read-only and the like) on Windows. False when any of it cannot be given,
// as when the user is not in the file's group.
bool takeOnWhatFileIs(int handle, const QString &like);
// Keeps every other save from removing the open file as a leftover while it is open.
void holdAgainstRemoval(int handle);
// Removes a leftover regular file, unless a running save holds it.
void removeIfUnheld(const QString &path);

} // namespace SystemFile
