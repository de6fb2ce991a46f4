/*
 * Reads and writes text as raw bytes through one buffer, which serves either direction depending
 * on the mode. Operations record failures instead of returning them; takeFailure() hands over the
 * recorded code and test() throws it. Reading treats LF as the line's end, drops CRs from lines
 * and stops for good at a 0x1A byte. Writing goes straight to the target, to a temporary file that
 * later takes the target's name, or into memory until close(). Such a save is completed only by
 * close(); destroying or reopening the object abandons it.
 */
#include "textfile.h"

#include "failurecodes.h"
#include "iofailure.h"
#include "systemfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

using SystemFile::Access;
using SystemFile::Kind;

constexpr char LF = 0x0A;
constexpr char CR = 0x0D;
constexpr char EndOfText = 0x1A;
constexpr int maxTokenLength = 32;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that isHexDigit() has accepted; anything else would give a meaningless
// number. For example, 'b' gives 98 - 97 + 10 = 11.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// The first LF or 0x1A from from on, or to when there is neither.
const char *lineEnd(const char *from, const char *to)
{
    const size_t size = size_t(to - from);
    const void *lf = std::memchr(from, LF, size);
    const char *stop = lf ? static_cast<const char *>(lf) : to;
    // Searching only up to the LF lets whichever byte comes first win, and avoids scanning later
    // lines for a 0x1A.
    const void *end = std::memchr(from, EndOfText, size_t(stop - from));
    return end ? static_cast<const char *>(end) : stop;
}

} // namespace

// Accepts decimal with an optional sign, or hexadecimal after $, x or 0x in either case of the x.
// Hexadecimal takes no sign. An empty token, a lone sign and a bare prefix all give no value.
std::optional<qint32> parseInteger(QByteArrayView token)
{
    qsizetype hexStart = -1;
    if (token.startsWith('$') || token.startsWith('x') || token.startsWith('X'))
        hexStart = 1;
    else if (token.startsWith("0x") || token.startsWith("0X"))
        hexStart = 2;

    if (hexStart > 0) {
        if (token.size() == hexStart)
            return std::nullopt;
        quint64 value = 0;
        for (qsizetype i = hexStart; i < token.size(); ++i) {
            if (!isHexDigit(token[i]))
                return std::nullopt;
            value = value * 16 + quint64(hexValue(token[i]));
            // Checked after each digit, so value stays within 32 bits and the next multiplication
            // by 16 cannot overflow.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // Hexadecimal names the bit pattern, so the upper half becomes negative: $FFFFFFFF gives
        // -1 and $80000000 gives -2147483648.
        return qint32(quint32(value));
    }

    qsizetype i = 0;
    bool negative = false;
    if (!token.isEmpty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        i = 1;
    }
    if (i == token.size())
        return std::nullopt;
    // The negative range reaches one further. "2147483648" goes from 214748364 to 2147483648 at
    // its last digit and is refused, while "-2147483648" passes.
    const qint64 limit = negative ? 2147483648LL : 2147483647LL;
    qint64 value = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return qint32(negative ? -value : value);
}

// Bytes still in the write buffer or in m_content are lost here, as release() does not flush. Call
// close() to keep them.
TextFile::~TextFile()
{
    release();
}

// Leaves the mode Closed even on success, because release() sets it so; the caller sets the mode
// once this returns true.
bool TextFile::openTarget(const QString &path, Access access, bool regularOnly,
                          SystemFile::Sharing sharing)
{
    release();
    if (const int failure = SystemFile::open(path, access, m_fd, sharing)) {
        m_fd = -1;
        record(failure);
        return false;
    }
    // Asked of the open handle rather than the path, since the name may have come to mean another
    // file since an earlier check.
    const Kind kind = SystemFile::kindOf(m_fd);
    if (kind == Kind::Directory || (regularOnly && kind != Kind::Regular)) {
        SystemFile::close(m_fd);
        m_fd = -1;
        record(FailureCode::AccessDenied);
        return false;
    }
    m_readPos = m_readLength = m_writeLength = 0;
    m_atEnd = false;
    m_writeFailed = false;
    return true;
}

void TextFile::openForReading(const QString &path, SystemFile::Sharing sharing)
{
    // Only a regular file has an end to read to: /dev/zero or a FIFO would never give one. A
    // device is not even opened, since opening one can act on its own (a serial port raises its
    // modem lines).
    const Kind kind = SystemFile::kindOfName(path);
    // A missing file goes on to the open, whose failure then gives the precise code.
    if (kind != Kind::Missing && kind != Kind::Regular) {
        release();
        record(FailureCode::AccessDenied);
        return;
    }
    if (openTarget(path, Access::Read, true, sharing))
        m_mode = Mode::Reading;
}

// Empties an existing file at once, so its old content is gone even if nothing is written
// afterwards. Devices are allowed as targets, folders are not.
void TextFile::create(const QString &path)
{
    if (openTarget(path, Access::CreateEmpty, false))
        m_mode = Mode::Writing;
}

void TextFile::createIfAbsent(const QString &path)
{
    // Must come before the save is started, because release() discards whatever m_save holds.
    release();
    startSave(m_save.startIfAbsent(path));
}

void TextFile::createReplacing(const QString &path)
{
    release();
    startSave(m_save.start(path));
}

void TextFile::startSave(ReplacingSave::Way way)
{
    // Taken before the switch because openTarget() calls release(), which discards m_save.
    const QString target = m_save.target();
    switch (way) {
    case ReplacingSave::Way::Refused:
        record(m_save.failure());
        return;
    case ReplacingSave::Way::Stream:
        if (openTarget(target, Access::Write, false))
            m_mode = Mode::Writing;
        return;
    case ReplacingSave::Way::InPlace:
        // The bytes are kept until close(), which writes them over the old ones in one go, so
        // the file is never empty or half written.
        if (openTarget(target, Access::Write, false)) {
            m_mode = Mode::Writing;
            // Set only after openTarget(), whose release() would clear it again.
            m_inPlace = true;
        }
        return;
    case ReplacingSave::Way::Temporary:
        // The file is already open, so the state is reset by hand. Going through openTarget()
        // would discard the very save that is being started.
        m_fd = m_save.takeTemporaryHandle();
        m_readPos = m_readLength = m_writeLength = 0;
        m_atEnd = false;
        m_writeFailed = false;
        m_mode = Mode::Writing;
        return;
    }
}

// Abandons the current file without flushing or reporting anything. A failure recorded earlier
// stays until takeFailure() collects it.
void TextFile::release()
{
    if (m_fd >= 0)
        SystemFile::close(m_fd);
    m_fd = -1;
    m_mode = Mode::Closed;
    m_inPlace = false;
    m_content.clear();
    m_save.discard();
}

// The order matters for a replacing save: flush, sync, close, and only then finish(). The handle
// is closed whatever failed before, and only the first failure met here is recorded.
void TextFile::close()
{
    if (m_mode == Mode::Closed) {
        record(FailureCode::CloseNotOpen);
        return;
    }
    const bool writing = m_mode == Mode::Writing;
    bool ok = !writing || (m_inPlace ? writeContentInPlace() : flushWriteBuffer());
    const bool replacing = m_save.pending();
    // The data must reach the disk before the new file takes over the name; otherwise a power cut
    // could leave the name on incomplete content.
    if (ok && replacing) {
        if (const int failure = SystemFile::sync(m_fd)) {
            record(failure);
            ok = false;
        }
    }
    if (const int failure = SystemFile::close(m_fd); failure && ok) {
        record(failure);
        ok = false;
    }
    m_fd = -1;
    m_mode = Mode::Closed;
    m_inPlace = false;
    m_content.clear();

    if (!replacing)
        return;
    // ok covers only the steps above. m_writeFailed also remembers a flush that failed earlier
    // inside write(), after which the last flush may well have succeeded on a file with a gap.
    if (!ok || m_writeFailed) {
        m_save.discard();
        return;
    }
    if (const int failure = m_save.finish())
        record(failure);
}

bool TextFile::writeContentInPlace()
{
    const int failure = ReplacingSave::writeOver(m_fd, m_content);
    m_content.clear();
    if (failure) {
        record(failure);
        m_writeFailed = true;
        return false;
    }
    return true;
}

int TextFile::takeFailure()
{
    const int code = m_failure;
    m_failure = FailureCode::None;
    return code;
}

void TextFile::test()
{
    // The code is cleared before the throw, so a caller that catches the exception can carry on
    // with a fresh state.
    if (const int code = takeFailure())
        throw IoFailure(code);
}

// Overwrites the buffer, so call it only when every byte in it has been used. A read failure is
// recorded and then ends the reading just as the end of the file does.
bool TextFile::fillReadBuffer()
{
    if (m_atEnd)
        return false;
    int n = 0;
    const int failure = SystemFile::read(m_fd, m_buffer.data(), bufferSize, n);
    if (failure || n == 0) {
        if (failure)
            record(failure);
        m_atEnd = true;
        return false;
    }
    m_readPos = 0;
    m_readLength = n;
    return true;
}

int TextFile::peekByte()
{
    if (m_atEnd)
        return -1;
    if (m_readPos >= m_readLength && !fillReadBuffer())
        return -1;
    const char c = m_buffer[size_t(m_readPos)];
    if (c == EndOfText) {
        m_atEnd = true;
        return -1;
    }
    // The conversion keeps byte 0xFF as 255, distinct from the -1 that means the end.
    return static_cast<unsigned char>(c);
}

// Returns the line without its CRs and leaves the LF unread, so skipLine() must follow to reach
// the next line. A negative keepLast keeps the whole line; otherwise only its last keepLast bytes
// are returned.
QByteArray TextFile::readLine(qsizetype keepLast)
{
    QByteArray line;
    if (m_mode != Mode::Reading) {
        record(FailureCode::ReadNotOpen);
        return line;
    }
    // A buffer at a time: its bytes up to the line's end are taken in pieces between the CRs.
    while (!m_atEnd && (m_readPos < m_readLength || fillReadBuffer())) {
        const char *from = m_buffer.data() + m_readPos;
        const char *bufferEnd = m_buffer.data() + m_readLength;
        const char *stop = lineEnd(from, bufferEnd);
        while (from != stop) {
            const void *cr = std::memchr(from, CR, size_t(stop - from));
            const char *pieceEnd = cr ? static_cast<const char *>(cr) : stop;
            line.append(from, pieceEnd - from);
            from = cr ? pieceEnd + 1 : stop;
        }
        m_readPos = int(stop - m_buffer.data());
        // Trimming in large steps keeps the cost per byte constant.
        if (keepLast >= 0 && line.size() > keepLast + 4096)
            line.remove(0, line.size() - keepLast);
        if (stop != bufferEnd) {
            // The LF is left for skipLine(); a 0x1A is the end, and stays unread.
            if (*stop == EndOfText)
                m_atEnd = true;
            break;
        }
    }
    // The loop tolerates up to 4096 extra bytes. With keepLast 10, a line of 3000 bytes is first
    // trimmed here, losing its first 2990.
    if (keepLast >= 0 && line.size() > keepLast)
        line.remove(0, line.size() - keepLast);
    return line;
}

QByteArray TextFile::readLineStart(qsizetype keepFirst)
{
    QByteArray line;
    if (m_mode != Mode::Reading) {
        record(FailureCode::ReadNotOpen);
        return line;
    }
    for (int c = peekByte(); c >= 0 && c != LF; c = peekByte()) {
        // Checked before the byte is taken. With keepFirst 3, "ABCDE" stops at the D, and the rest
        // is passed over up to the LF, which stays unread as in readLine().
        if (line.size() >= keepFirst) {
            passLineRest();
            break;
        }
        advance();
        if (c != CR)
            line.append(char(c));
    }
    return line;
}

void TextFile::passLineRest()
{
    const char *buffered = m_buffer.data() + m_readPos;
    const char *bufferEnd = m_buffer.data() + m_readLength;
    if (const char *stop = lineEnd(buffered, bufferEnd); stop != bufferEnd || m_atEnd) {
        m_readPos = int(stop - m_buffer.data());
        return;
    }
    // The line goes on past the buffer: read on in large pieces, then step back to its end so
    // that the buffer fills from there as usual. Only regular files are read.
    m_readPos = m_readLength;
    std::vector<char> piece(size_t(64) * 1024);
    for (;;) {
        int n = 0;
        if (const int failure = SystemFile::read(m_fd, piece.data(), int(piece.size()), n)) {
            record(failure);
            m_atEnd = true;
            return;
        }
        if (n == 0) {
            m_atEnd = true;
            return;
        }
        const char *end = piece.data() + n;
        if (const char *stop = lineEnd(piece.data(), end); stop != end) {
            // The step back lands on the end byte itself. If 65536 bytes were read and the LF is
            // at index 100, the file moves back 65436 bytes and the LF is the next byte read.
            if (const int failure = SystemFile::rewind(m_fd, end - stop)) {
                record(failure);
                m_atEnd = true;
            }
            return;
        }
    }
}

void TextFile::skipLine()
{
    if (m_mode != Mode::Reading) {
        record(FailureCode::ReadNotOpen);
        return;
    }
    passLineRest();
    // At the end of the text peekByte() gives -1, so nothing is skipped there.
    if (peekByte() == LF)
        advance();
}

// Skips blanks, control characters and line ends, so the number may come from a later line. The
// byte that ends the number stays unread. At the end of the text the result is 0 with no failure
// recorded; valueIfInvalid is only for a malformed token.
qint32 TextFile::readInteger(qint32 valueIfInvalid)
{
    if (m_mode != Mode::Reading) {
        record(FailureCode::ReadNotOpen);
        return 0;
    }
    int c = peekByte();
    while (c >= 0 && c <= 0x20) {
        advance();
        c = peekByte();
    }
    if (c < 0)
        return 0;
    QByteArray token;
    // The cap bounds the memory a long run of characters can take. Whatever follows the 32nd
    // character stays unread for the next call.
    while (c > 0x20 && token.size() < maxTokenLength) {
        token.append(char(c));
        advance();
        c = peekByte();
    }
    const std::optional<qint32> value = parseInteger(token);
    if (!value) {
        record(FailureCode::InvalidNumber);
        return valueIfInvalid;
    }
    return *value;
}

bool TextFile::flushWriteBuffer()
{
    int done = 0;
    while (done < m_writeLength) {
        int n = 0;
        if (const int failure =
                SystemFile::write(m_fd, m_buffer.data() + done, m_writeLength - done, n)) {
            record(failure);
            m_writeFailed = true;
            // The unwritten bytes are dropped so that write() has room again; with the length left
            // at bufferSize, its next byte would land beyond the buffer.
            m_writeLength = 0;
            return false;
        }
        // A write may take only part: of 1000 bytes, 600 may go first and the remaining 400 on the
        // next round.
        done += n;
    }
    m_writeLength = 0;
    return true;
}

void TextFile::write(QByteArrayView bytes)
{
    if (m_mode != Mode::Writing) {
        record(FailureCode::WriteNotOpen);
        return;
    }
    // Nothing reaches the file yet, so memory grows with the whole text until close().
    if (m_inPlace) {
        m_content.append(bytes);
        return;
    }
    for (const char c : bytes) {
        m_buffer[size_t(m_writeLength++)] = c;
        if (m_writeLength == bufferSize)
            flushWriteBuffer();
    }
}

void TextFile::writeLine(QByteArrayView bytes)
{
    write(bytes);
    // The line end is CR LF on every platform, and readLine() drops the CR again.
    write("\r\n");
}
