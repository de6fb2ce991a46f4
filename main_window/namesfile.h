#pragma once

#include "boardshape.h"

#include <QByteArray>
#include <QString>

#include <functional>

inline const QString namesFileName = QStringLiteral("isimler.txt");

// Reads the row names, one per board row, at start-up, creating the file with a line "1" for every
// row when it cannot be opened. setName is called for every row, in order, before the file's
// failures are tested (IoFailure), so the rows show what was read even when the report follows.
void loadNamesFile(const QString &path,
                   const std::function<void(int row, const QByteArray &name)> &setName);

// A name is 8-bit text: UTF-8 when its bytes are valid UTF-8, otherwise the Turkish Windows set.
QString decodeRowName(const QByteArray &name);
