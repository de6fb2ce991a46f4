#pragma once

#include <QByteArrayView>
#include <QString>

#include <utility>

// How a save reaches a file without ever leaving it torn: which file a name stands for, whether
// the new content goes to a temporary file beside it or over its old bytes, and giving the
// finished temporary the file's name. The bytes themselves are TextFile's to write.
class ReplacingSave
{
public:
    // Where the bytes of a save go.
    enum class Way {
        // Nothing may be saved; failure() tells why.
        Refused,
        // Straight to the device or FIFO target() names, as a stream.
        Stream,
        // Kept whole and written over the old bytes of target() at the closing (writeOver).
        InPlace,
        // To the new temporary file of takeTemporaryHandle(), which takes target()'s name at
        // finish().
        Temporary,
    };

    ReplacingSave() = default;
    ~ReplacingSave();
    ReplacingSave(const ReplacingSave &) = delete;
    ReplacingSave &operator=(const ReplacingSave &) = delete;

    // A save over whatever has the name. A link is followed, where the guard for links in shared
    // folders lets this user follow it, and kept. A file that may not be written is refused
    // before anything changes. The replacement takes on the file's owner, group, permissions and
    // attributes; where it would change what the file is (more than one name, another owner, a
    // group or attributes this user cannot give) or the folder takes no temporary file, the
    // content goes over the old bytes instead.
    Way start(const QString &path);
    // A save that gives the name only to a file of its own, where nothing has the name yet.
    Way startIfAbsent(const QString &path);

    QString target() const { return m_target; }
    // The temporary file's handle, from then on the caller's to write, sync and close before
    // finish() or discard().
    int takeTemporaryHandle() { return std::exchange(m_temporaryHandle, -1); }
    int failure() const { return m_failure; }
    // Whether a temporary waits for finish() or discard().
    bool pending() const { return !m_temporaryPath.isEmpty(); }

    // Gives the complete, closed temporary the target's name: for start() in place of the
    // file, written over its old bytes where another program holds the file so that it may not
    // be replaced but may be written; for startIfAbsent() only while nothing has the name, a
    // file another program made meanwhile being as good. The failure code, 0 when it worked.
    int finish();
    // Removes an unfinished temporary; the file stays as it was.
    void discard();

    // Writes content over the file's old bytes in one write, cuts the file to it and syncs: the
    // file holds the old content or the new, or, only until the cut, the new followed by old
    // bytes after its last line. The failure code, 0 when it worked.
    static int writeOver(int handle, QByteArrayView content);

private:
    Way refuse(int failure);
    // Opens a new file of a short name of its own in folder.
    bool openTemporary(const QString &folder);
    // Removes the temporaries of saves that were killed: older than ten minutes and held by none.
    static void removeLeftovers(const QString &folder);
    // Writes the finished temporary's bytes over the target's, for a target another program
    // holds.
    int writeTemporaryInPlace();

    QString m_target;
    QString m_temporaryPath;
    int m_temporaryHandle = -1;
    bool m_onlyIfAbsent = false;
    int m_failure = 0;
};
