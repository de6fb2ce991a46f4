/*
 * Reads standard input up to a bound and writes bytes in full, turning C stream failures into
 * exceptions; a flag set at startup marks an input that was already closed.
 */
#include "console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{

bool inputClosed = false;

} // namespace

namespace Console
{

void noteStandardInputClosed()
{
    inputClosed = true;
}

void writeAll(std::FILE *stream, const QByteArray &bytes, const char *streamName)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size()) ||
        std::fflush(stream) != 0)
        throw std::runtime_error(std::string(streamName) +
                                 " cannot be written: " + std::strerror(errno));
}

QByteArray readStandardInput(qsizetype limit)
{
    if (inputClosed)
        throw std::runtime_error("standard input cannot be read: it is closed");
    QByteArray bytes;
    char buffer[4096];
    size_t count = 0;
    // The size is tested before each read, so the result may pass limit by up to one buffer: with
    // a limit of 5000, longer input stops at 8192 bytes, which shows the caller there was too
    // much.
    while (bytes.size() <= limit && (count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes.append(buffer, qsizetype(count));
    if (std::ferror(stdin))
        throw std::runtime_error(std::string("standard input cannot be read: ") +
                                 std::strerror(errno));
    return bytes;
}

} // namespace Console
