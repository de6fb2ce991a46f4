#pragma once

#include "boardshape.h"

#include <QByteArray>
#include <QString>

#include <functional>

inline const QString namesFileName = QStringLiteral("isimler.txt");
// A name is only shown, beside its row: its first bytes are all a label can show, and a longer
// line is passed over without being kept.
constexpr qsizetype shownNameLength = 400;

// Reads the row names, one per board row, at start-up, creating the file with a line "1" for every
// row when there is none (complete before it takes the name; a file that is there but cannot be
// read is left as it is). A name keeps the first shownNameLength bytes of its line. setName is
// called for every row, in order, before the file's failures are tested (IoFailure), so the rows
// show what was read even when the report follows.
void loadNamesFile(const QString &path,
                   const std::function<void(int row, const QByteArray &name)> &setName);

// A names file Notepad saved as "Unicode" (UTF-16 after its byte-order mark) hands on its names as
// UTF-8.

// A name is 8-bit text: UTF-8 when its bytes are valid UTF-8 (a character cut off at the end by the
// kept length is left out), otherwise the Turkish Windows set, whatever its last byte.
QString decodeRowName(const QByteArray &name);
