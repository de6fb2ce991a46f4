/*
 * Gathers standard input in blocks of up to 4096 bytes until fread delivers nothing more.
 */
#include "console.h"

#include <cstdio>

namespace Console
{

QByteArray readStandardInput()
{
    QByteArray bytes;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes.append(buffer, qsizetype(count));
    return bytes;
}

} // namespace Console
