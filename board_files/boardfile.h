#pragma once

#include "boardshape.h"
#include "systemfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// A board file holds every value text of the board, one line each, line i for value i (from 1).

// Writes the lines, each followed by CR LF, with no conversion of the bytes. The lines go
// to a temporary file beside the target, which replaces it only when complete, so a failure
// (IoFailure) leaves an existing file as it was.
void saveBoardFile(const QString &path, const BoardValueTexts &texts);

// Reads one line for every value of the board and calls assign(i, text) for i = 1 upward in turn,
// each only after its own line was read without a failure; lines beyond the end are empty. Only
// the last positionsPerValue bytes of a line are handed on (a value field keeps no more), so a
// line of any length is read in little memory. The sharing says whether another program may hold
// the file for writing meanwhile.
void openBoardFile(const QString &path,
                   const std::function<void(int i, const QByteArray &text)> &assign,
                   SystemFile::Sharing sharing = SystemFile::Sharing::Readers);
// The same reading of a board file's bytes already at hand, such as a program's standard input.
void openBoardFile(QByteArrayView bytes,
                   const std::function<void(int i, const QByteArray &text)> &assign);
