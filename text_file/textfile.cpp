#include "textfile.h"

#include "failurecodes.h"
#include "iofailure.h"
#include "systemfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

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

// The first LF or 0x1A from from on, or to when there is neither.
const char *lineEnd(const char *from, const char *to)
{
    const size_t size = size_t(to - from);
    const void *lf = std::memchr(from, LF, size);
    const char *stop = lf ? static_cast<const char *>(lf) : to;
    const void *end = std::memchr(from, EndOfText, size_t(stop - from));
    return end ? static_cast<const char *>(end) : stop;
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

bool TextFile::openTarget(const QString &path, Access access, bool regularOnly)
{
    release();
    if (const int failure = SystemFile::open(path, access, m_fd)) {
        m_fd = -1;
        record(failure);
        return false;
    }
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

void TextFile::openForReading(const QString &path)
{
    // Only a regular file has an end to read to: /dev/zero or a FIFO would never give one. A
    // device is not even opened, since opening one can act on its own (a serial port raises its
    // modem lines).
    const Kind kind = SystemFile::kindOfName(path);
    if (kind != Kind::Missing && kind != Kind::Regular) {
        release();
        record(FailureCode::AccessDenied);
        return;
    }
    if (openTarget(path, Access::Read, true))
        m_mode = Mode::Reading;
}

void TextFile::create(const QString &path)
{
    if (openTarget(path, Access::CreateEmpty, false))
        m_mode = Mode::Writing;
}

void TextFile::createIfAbsent(const QString &path)
{
    release();
    if (SystemFile::nameExists(path)) {
        record(FailureCode::AccessDenied);
        return;
    }
    if (!openTemporary(QFileInfo(path).absolutePath()))
        return;
    m_replaceTarget = path;
    m_onlyIfAbsent = true;
    m_mode = Mode::Writing;
}

void TextFile::createReplacing(const QString &path)
{
    const QString target = replacementTarget(path);
    const QFileInfo targetInfo(target);
    const Kind kind = SystemFile::kindOfName(target);
    if (kind == Kind::Directory) {
        release();
        record(FailureCode::AccessDenied);
        return;
    }
    // A device or a FIFO is written as a stream: a file put in its place would do away with it.
    if (kind == Kind::Other) {
        if (openTarget(target, Access::Write, false))
            m_mode = Mode::Writing;
        return;
    }
    // The bytes are kept until close(), which writes them over the old ones in one go, so the
    // file is never empty or half written.
    const auto writeInPlace = [this, &target] {
        if (openTarget(target, Access::Write, false)) {
            m_mode = Mode::Writing;
            m_inPlace = true;
        }
    };
    const bool exists = targetInfo.exists() || targetInfo.isSymLink();
    if (exists) {
        // Opening the existing file for writing, without emptying it, shows whether it may be
        // written at all before any byte of it changes.
        if (!openTarget(target, Access::Write, false))
            return;
        SystemFile::close(m_fd);
        m_fd = -1;
        // A new file in its place would part it from its other names, or make it the saving
        // user's own.
        if (SystemFile::linkCount(target) > 1 || SystemFile::ownedByOtherUser(target)) {
            writeInPlace();
            return;
        }
    }
    if (!openTemporary(targetInfo.absolutePath())) {
        // A folder that may not be written can still hold a file that may.
        if (exists && failureCode() == FailureCode::AccessDenied) {
            takeFailure();
            writeInPlace();
        }
        return;
    }
    // The replacement is what the file was, group and attributes included, or is not made.
    if (exists && !SystemFile::takeOnWhatFileIs(m_fd, target)) {
        release();
        writeInPlace();
        return;
    }
    m_replaceTarget = target;
    m_mode = Mode::Writing;
}

void TextFile::removeLeftovers(const QString &folder)
{
    // A save killed before its rename leaves its temporary; one that old is no running save's,
    // and a running one holds its own against removal all the same.
    const QDateTime leftBefore = QDateTime::currentDateTimeUtc().addSecs(-10 * 60);
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral(".ledsave-*")},
                                   QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &leftover : found) {
        if (leftover.lastModified() < leftBefore)
            SystemFile::removeIfUnheld(leftover.filePath());
    }
}

bool TextFile::openTemporary(const QString &folder)
{
    // Unique to this save, so that two programs saving one name never meet in the same
    // temporary file, and short, so that any name that fits the folder can be saved.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QString name = QStringLiteral(".ledsave-");
        for (int i = 0; i < 8; ++i)
            name.append(QLatin1Char(letters[QRandomGenerator::system()->bounded(36)]));
        const QString temporary = QDir(folder).filePath(name);
        if (openTarget(temporary, Access::CreateNew, false)) {
            SystemFile::holdAgainstRemoval(m_fd);
            m_temporaryPath = temporary;
            removeLeftovers(folder);
            return true;
        }
        if (failureCode() != FailureCode::FileExists)
            return false;
    }
    return false;
}

void TextFile::discardReplacement()
{
    if (!m_temporaryPath.isEmpty())
        SystemFile::remove(m_temporaryPath);
    m_temporaryPath.clear();
    m_replaceTarget.clear();
    m_onlyIfAbsent = false;
}

void TextFile::release()
{
    if (m_fd >= 0)
        SystemFile::close(m_fd);
    m_fd = -1;
    m_mode = Mode::Closed;
    m_inPlace = false;
    m_content.clear();
    discardReplacement();
}

void TextFile::close()
{
    if (m_mode == Mode::Closed) {
        record(FailureCode::CloseNotOpen);
        return;
    }
    const bool writing = m_mode == Mode::Writing;
    bool ok = !writing || (m_inPlace ? writeContentInPlace() : flushWriteBuffer());
    if (ok && !m_temporaryPath.isEmpty()) {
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

    if (m_temporaryPath.isEmpty())
        return;
    if (!ok || m_writeFailed) {
        discardReplacement();
        return;
    }
    if (m_onlyIfAbsent) {
        // A file that another program made meanwhile is as good as this one, and is kept.
        const int failure = SystemFile::placeIfAbsent(m_temporaryPath, m_replaceTarget);
        if (failure && failure != FailureCode::FileExists)
            record(failure);
        if (!failure) {
            m_temporaryPath.clear();
            SystemFile::syncFolderOf(m_replaceTarget);
        }
        discardReplacement();
        return;
    }
    if (const int failure = SystemFile::replace(m_temporaryPath, m_replaceTarget)) {
        // Another program holds the file without letting it be replaced; where it lets it be
        // written, as viewers, indexers and sync clients do, the file is written in place.
        if (failure != FailureCode::AccessDenied && failure != FailureCode::SharingViolation) {
            record(failure);
        } else if (const int inPlaceFailure = writeTemporaryInPlace()) {
            record(inPlaceFailure);
        }
        discardReplacement();
        return;
    }
    m_temporaryPath.clear();
    SystemFile::syncFolderOf(m_replaceTarget);
    m_replaceTarget.clear();
}

int TextFile::writeTemporaryInPlace()
{
    int fd = -1;
    if (const int failure = SystemFile::open(m_temporaryPath, Access::Read, fd))
        return failure;
    QByteArray content;
    std::vector<char> piece(size_t(64) * 1024);
    for (;;) {
        int n = 0;
        if (const int failure = SystemFile::read(fd, piece.data(), int(piece.size()), n)) {
            SystemFile::close(fd);
            return failure;
        }
        if (n == 0)
            break;
        content.append(piece.data(), n);
    }
    SystemFile::close(fd);
    if (const int failure = SystemFile::open(m_replaceTarget, Access::Write, m_fd)) {
        m_fd = -1;
        return failure;
    }
    m_content = content;
    const bool written = writeContentInPlace();
    const int closeFailure = SystemFile::close(m_fd);
    m_fd = -1;
    if (!written)
        return takeFailure();
    return closeFailure;
}

bool TextFile::writeContentInPlace()
{
    // Over the old bytes, then cut and synced: the file holds the old content or the new, or,
    // only until the cut, the new followed by old bytes after its last line.
    int written = 0;
    int failure =
        SystemFile::writeFromStart(m_fd, m_content.constData(), int(m_content.size()), written);
    if (!failure)
        failure = SystemFile::cut(m_fd, m_content.size());
    if (!failure)
        failure = SystemFile::sync(m_fd);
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
    if (const int code = takeFailure())
        throw IoFailure(code);
}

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
    return static_cast<unsigned char>(c);
}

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
    if (peekByte() == LF)
        advance();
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
        int n = 0;
        if (const int failure =
                SystemFile::write(m_fd, m_buffer.data() + done, m_writeLength - done, n)) {
            record(failure);
            m_writeFailed = true;
            m_writeLength = 0;
            return false;
        }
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
    write("\r\n");
}
