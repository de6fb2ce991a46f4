/*
 * Converts between single Windows-1254 bytes and Unicode characters. ASCII maps to itself in both
 * directions; the other 128 bytes go through one table, built on first use and searched backwards
 * for the way to bytes.
 */
#include "windows1254.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace
{

const std::array<char16_t, 128> &upperHalf()
{
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> characters{};
        QStringDecoder turkish("windows-1254");
        for (int i = 0; i < 128; ++i) {
            const char byte = char(0x80 + i);
            const QString decoded =
                turkish.isValid() ? turkish(QByteArrayView(&byte, 1)) : QString();
            // Where the decoder is not available, a byte stands for the character of the same
            // number, 0x80 + i.
            characters[size_t(i)] = decoded.size() == 1 ? decoded.at(0).unicode() : 0x80 + i;
        }
        return characters;
    }();
    return table;
}

} // namespace

QChar fromWindows1254(char byte)
{
    // char may be signed, and a negative value would pass as ASCII and miss the table.
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x80 ? QChar(code) : QChar(upperHalf()[code - 0x80]);
}

QString fromWindows1254(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.append(fromWindows1254(byte));
    return text;
}

std::optional<char> toWindows1254(char32_t character)
{
    if (character < 0x80)
        return char(character);
    const auto &upper = upperHalf();
    const auto found = std::find(upper.begin(), upper.end(), character);
    if (found == upper.end())
        return std::nullopt;
    // The place in the table gives the byte: Ğ at index 0x50 becomes 0xD0.
    return char(0x80 + (found - upper.begin()));
}
