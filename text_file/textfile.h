#pragma once

#include "replacingsave.h"
#include "systemfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// An 8-bit text file after the old Pascal rules the board's files were made with.
//
// A failing operation does not interrupt: it records its failure code, replacing any code
// recorded before, and the operations after it still run. test() turns a recorded code into an
// IoFailure. Lines are written with CR LF; bytes pass through a 128-byte buffer that is written
// out when full and at the closing (an existing file saved in place takes them all at once). When
// read, a line ends at LF, every CR is left out, a byte 0x1A ends the readable text, and lines
// beyond the end read as empty.
class TextFile
{
public:
    static constexpr int bufferSize = 128;

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // Opens an existing regular file for reading; a folder, a device or a FIFO records 5. The
    // sharing says whether another program may hold the file for writing meanwhile.
    void openForReading(const QString &path,
                        SystemFile::Sharing sharing = SystemFile::Sharing::Readers);
    // Creates the file anew, empty, for writing.
    void create(const QString &path);
    // Creates a file only where nothing has the name yet: the bytes go to a temporary file in
    // the same folder, which takes the name when close() succeeds and nothing has taken it
    // meanwhile. So the name is never left to an incomplete file, and never given to a file,
    // device or FIFO already there, which records 5 here.
    void createIfAbsent(const QString &path);
    // Opens for writing without touching the file: the bytes go to a temporary file in the same
    // folder, which replaces the file (or the file a symbolic link points to, where the guard
    // for links in shared folders lets it be followed; 5 otherwise) only when close() succeeds; the
    // replacement takes on the file's owner, group, permissions and attributes. A file that may not
    // be written fails here, before anything changes. Where a replacement would change what the
    // file is (it has more than one name, another owner, a group or attributes this user cannot
    // give) or the folder takes no temporary file, the whole content is written over the old bytes
    // at close(), in one write, then the file is cut to it and synced. So is a file another program
    // holds open in a way that refuses the replacement but lets it be written. A device or a FIFO
    // is written to as a stream.
    void createReplacing(const QString &path);
    // Writes out the buffer and closes; a replacement or a new file takes its name here.
    void close();
    // Closes without recording anything, for a command that ends in a failure; an unfinished
    // replacement is discarded and the original file stays as it was.
    void release();
    bool isOpen() const { return m_mode != Mode::Closed; }

    // The current line's text, up to but not including its LF, which is not consumed. With
    // keepLast >= 0 only the last keepLast bytes are kept, so a line of any length needs only
    // that much memory.
    QByteArray readLine(qsizetype keepLast = -1);
    // The first keepFirst bytes of the current line; the rest of it is passed over in large
    // steps without being kept. The LF is not consumed.
    QByteArray readLineStart(qsizetype keepFirst);
    // Consumes every byte up to and including the next LF; at the end it does nothing.
    void skipLine();
    // Reads one number: bytes up to 0x20 are skipped, then a token of at most 32 bytes above 0x20
    // is converted by parseInteger(). At the end the value is 0; a token that is no number
    // records 106 and gives valueIfInvalid.
    qint32 readInteger(qint32 valueIfInvalid = 0);

    void write(QByteArrayView bytes);
    // The bytes followed by CR LF.
    void writeLine(QByteArrayView bytes);

    int failureCode() const { return m_failure; }
    // Returns the recorded code and clears it.
    int takeFailure();
    // Clears the recorded code and throws IoFailure with it when it was not zero.
    void test();

private:
    enum class Mode { Closed, Reading, Writing };

    int peekByte();
    void advance() { ++m_readPos; }
    bool fillReadBuffer();
    bool flushWriteBuffer();
    void record(int code) { m_failure = code; }
    // Opens without waiting on a FIFO's other end; a folder, and with regularOnly anything but a
    // regular file, records 5.
    bool openTarget(const QString &path, SystemFile::Access access, bool regularOnly,
                    SystemFile::Sharing sharing = SystemFile::Sharing::Readers);
    // Writes to where the save that was started sends its bytes.
    void startSave(ReplacingSave::Way way);
    // Writes m_content over the file's old bytes in one write, cuts the file to it and syncs.
    bool writeContentInPlace();
    // Moves to the next LF or 0x1A, or to the end, without keeping the bytes passed.
    void passLineRest();

    Mode m_mode = Mode::Closed;
    int m_fd = -1;
    std::array<char, bufferSize> m_buffer{};
    int m_readPos = 0;
    int m_readLength = 0;
    int m_writeLength = 0;
    bool m_atEnd = false;
    bool m_writeFailed = false;
    // Where a save's bytes go, and the temporary file that takes the file's name at the close.
    ReplacingSave m_save;
    // The whole content is kept here and written at the closing (in-place saves of a file).
    bool m_inPlace = false;
    QByteArray m_content;
    int m_failure = 0;
};

// The integer rule's conversion of one token: decimal with an optional sign within the 32-bit
// signed range, or hexadecimal after "$", "x", "X", "0x" or "0X" (no sign) within 32 bits, taken
// as a two's-complement pattern. Anything else gives no value.
std::optional<qint32> parseInteger(QByteArrayView token);
