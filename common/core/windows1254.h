#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

// Board files and names files come from Turkish Windows, whose 8-bit set is Windows-1254: bytes
// above 0x7F stand for its characters. A byte the set leaves undefined stands for U+0080 + its
// offset, so every byte has one character and back.
QChar fromWindows1254(char byte);
QString fromWindows1254(QByteArrayView bytes);

// The byte of a character in Windows-1254; nothing for a character the set lacks.
std::optional<char> toWindows1254(char32_t character);
