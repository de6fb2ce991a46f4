#include "textfile.h"

#include "failurecodes.h"
#include "iofailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace
{

constexpr char LF = 0x0A;
constexpr char CR = 0x0D;
constexpr char EndOfText = 0x1A;
constexpr int maxTokenLength = 32;

#ifdef _WIN32
int sysOpen(const QString &path, int flags)
{
    return _wopen(reinterpret_cast<const wchar_t *>(path.utf16()), flags | _O_BINARY,
                  _S_IREAD | _S_IWRITE);
}
long long sysRead(int fd, char *data, int size)
{
    return _read(fd, data, unsigned(size));
}
long long sysWrite(int fd, const char *data, int size)
{
    return _write(fd, data, unsigned(size));
}
int sysClose(int fd)
{
    return _close(fd);
}
int sysSync(int fd)
{
    return _commit(fd);
}
#else
int sysOpen(const QString &path, int flags)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
long long sysRead(int fd, char *data, int size)
{
    ssize_t n;
    do {
        n = ::read(fd, data, size_t(size));
    } while (n < 0 && errno == EINTR);
    return n;
}
long long sysWrite(int fd, const char *data, int size)
{
    ssize_t n;
    do {
        n = ::write(fd, data, size_t(size));
    } while (n < 0 && errno == EINTR);
    return n;
}
int sysClose(int fd)
{
    return ::close(fd);
}
int sysSync(int fd)
{
    return ::fsync(fd);
}
#endif

#ifdef _WIN32
constexpr int openWithoutWaiting = 0;
void waitOnTransfers(int) {}
#else
// A FIFO would hold the open until another program opens its other end; with this flag opening
// for reading returns at once and opening for writing fails at once.
constexpr int openWithoutWaiting = O_NONBLOCK;
// Once open, reads and writes wait as usual.
void waitOnTransfers(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}
#endif

enum class FileKind { Missing, Regular, Directory, Other };

FileKind kindOf(const struct stat &st)
{
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        return FileKind::Regular;
    case S_IFDIR:
        return FileKind::Directory;
    default:
        return FileKind::Other;
    }
}

FileKind kindOfFile(int fd)
{
    struct stat st {
    };
    return ::fstat(fd, &st) == 0 ? kindOf(st) : FileKind::Missing;
}

// What the name stands for now, through symbolic links.
FileKind kindOfName(const QString &path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? kindOf(st) : FileKind::Missing;
}

// A missing file and a missing folder both give ENOENT; they are told apart by their messages.
int openFailureCode(int error, const QString &path)
{
    if (error == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return FailureCode::PathNotFound;
    return failureCodeFromErrno(error);
}

QString replacementTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // Saving onto a link writes the file it points to and keeps the link.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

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
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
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

TextFile::~TextFile()
{
    release();
}

bool TextFile::openTarget(const QString &path, int flags, bool regularOnly)
{
    release();
    m_fd = sysOpen(path, flags | openWithoutWaiting);
    if (m_fd < 0) {
        record(openFailureCode(errno, path));
        return false;
    }
    const FileKind kind = kindOfFile(m_fd);
    if (kind == FileKind::Directory || (regularOnly && kind != FileKind::Regular)) {
        sysClose(m_fd);
        m_fd = -1;
        record(FailureCode::AccessDenied);
        return false;
    }
    waitOnTransfers(m_fd);
    m_readPos = m_readLength = m_writeLength = 0;
    m_atEnd = false;
    m_writeFailed = false;
    return true;
}

void TextFile::openForReading(const QString &path)
{
    // Only a regular file has an end to read to: /dev/zero or a FIFO would never give one. A
    // device is not even opened, since opening one can act on its own (a serial port raises its
    // modem lines).
    const FileKind kind = kindOfName(path);
    if (kind != FileKind::Missing && kind != FileKind::Regular) {
        release();
        record(FailureCode::AccessDenied);
        return;
    }
    if (openTarget(path, O_RDONLY, true))
        m_mode = Mode::Reading;
}

void TextFile::create(const QString &path)
{
    if (openTarget(path, O_WRONLY | O_CREAT | O_TRUNC, false))
        m_mode = Mode::Writing;
}

void TextFile::createReplacing(const QString &path)
{
    const QString target = replacementTarget(path);
    const QFileInfo targetInfo(target);
    const FileKind kind = kindOfName(target);
    if (kind == FileKind::Directory) {
        release();
        record(FailureCode::AccessDenied);
        return;
    }
    // A device or a FIFO is written in place: a file put in its place would do away with it.
    if (kind == FileKind::Other) {
        if (openTarget(target, O_WRONLY, false))
            m_mode = Mode::Writing;
        return;
    }
    // Opening the existing file for writing, without emptying it, shows whether it may be
    // written at all before any byte of it changes.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        if (!openTarget(target, O_WRONLY, false))
            return;
        sysClose(m_fd);
        m_fd = -1;
    }

    const QString temporary = target + QStringLiteral(".ledtmp");
    // A temporary left behind by a run that was killed is ours to replace.
    if (QFileInfo(temporary).isFile())
        QFile::remove(temporary);
    if (!openTarget(temporary, O_WRONLY | O_CREAT | O_EXCL, false))
        return;
#ifndef _WIN32
    // The replacement keeps the permissions of the file it replaces.
    struct stat st {
    };
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
#endif
    m_replaceTarget = target;
    m_temporaryPath = temporary;
    m_mode = Mode::Writing;
}

void TextFile::discardReplacement()
{
    if (!m_temporaryPath.isEmpty())
        QFile::remove(m_temporaryPath);
    m_temporaryPath.clear();
    m_replaceTarget.clear();
}

void TextFile::release()
{
    if (m_fd >= 0)
        sysClose(m_fd);
    m_fd = -1;
    m_mode = Mode::Closed;
    discardReplacement();
}

void TextFile::close()
{
    if (m_mode == Mode::Closed) {
        record(FailureCode::CloseNotOpen);
        return;
    }
    const bool writing = m_mode == Mode::Writing;
    bool ok = !writing || flushWriteBuffer();
    if (ok && !m_temporaryPath.isEmpty() && sysSync(m_fd) != 0) {
        record(failureCodeFromErrno(errno));
        ok = false;
    }
    if (sysClose(m_fd) != 0 && ok) {
        record(failureCodeFromErrno(errno));
        ok = false;
    }
    m_fd = -1;
    m_mode = Mode::Closed;

    if (m_temporaryPath.isEmpty())
        return;
    if (!ok || m_writeFailed) {
        discardReplacement();
        return;
    }
    std::error_code error;
    std::filesystem::rename(m_temporaryPath.toStdU16String(), m_replaceTarget.toStdU16String(),
                            error);
    if (error) {
#ifdef _WIN32
        record(error.value()); // already a Windows code
#else
        record(failureCodeFromErrno(error.value()));
#endif
        discardReplacement();
        return;
    }
    m_temporaryPath.clear();
    m_replaceTarget.clear();
}

int TextFile::takeFailure()
{
    const int code = m_failure;
    m_failure = FailureCode::None;
    return code;
}

void TextFile::test()
{
    if (const int code = takeFailure())
        throw IoFailure(code);
}

bool TextFile::fillReadBuffer()
{
    if (m_atEnd)
        return false;
    const long long n = sysRead(m_fd, m_buffer.data(), bufferSize);
    if (n <= 0) {
        if (n < 0)
            record(failureCodeFromErrno(errno));
        m_atEnd = true;
        return false;
    }
    m_readPos = 0;
    m_readLength = int(n);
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
    return static_cast<unsigned char>(c);
}

QByteArray TextFile::readLine(qsizetype keepLast)
{
    QByteArray line;
    if (m_mode != Mode::Reading) {
        record(FailureCode::ReadNotOpen);
        return line;
    }
    for (int c = peekByte(); c >= 0 && c != LF; c = peekByte()) {
        advance();
        if (c == CR)
            continue;
        line.append(char(c));
        // Trimming in large steps keeps the cost per byte constant.
        if (keepLast >= 0 && line.size() > keepLast + 4096)
            line.remove(0, line.size() - keepLast);
    }
    if (keepLast >= 0 && line.size() > keepLast)
        line.remove(0, line.size() - keepLast);
    return line;
}

void TextFile::skipLine()
{
    if (m_mode != Mode::Reading) {
        record(FailureCode::ReadNotOpen);
        return;
    }
    for (int c = peekByte(); c >= 0; c = peekByte()) {
        advance();
        if (c == LF)
            return;
    }
}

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
        const long long n = sysWrite(m_fd, m_buffer.data() + done, m_writeLength - done);
        if (n <= 0) {
            record(failureCodeFromErrno(n < 0 ? errno : ENOSPC));
            m_writeFailed = true;
            m_writeLength = 0;
            return false;
        }
        done += int(n);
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
    for (const char c : bytes) {
        m_buffer[size_t(m_writeLength++)] = c;
        if (m_writeLength == bufferSize)
            flushWriteBuffer();
    }
}

void TextFile::writeLine(QByteArrayView bytes)
{
    write(bytes);
    write("\r\n");
}
