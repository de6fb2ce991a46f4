#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

// A board file: the twenty value texts, one line each, line i for value field i.
constexpr int boardFileLineCount = 20;

using BoardValueTexts = std::array<QByteArray, boardFileLineCount>;

// Writes the twenty lines, each followed by CR LF, with no conversion of the bytes. The lines go
// to a temporary file beside the target, which replaces it only when complete, so a failure
// (IoFailure) leaves an existing file as it was.
void saveBoardFile(const QString &path, const BoardValueTexts &texts);

// Reads the first twenty lines and calls assign(i, text) for i = 1 to 20 in turn, each only after
// its own line was read without a failure; lines beyond the end are empty. Only the last seven
// bytes of a line are handed on (a value field keeps no more), so a line of any length is read
// in little memory.
void openBoardFile(const QString &path,
                   const std::function<void(int i, const QByteArray &text)> &assign);
