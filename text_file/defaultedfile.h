#pragma once

#include "textfile.h"

#include <QByteArrayList>
#include <QString>

// Opens a file the program reads at start-up. Where it cannot be opened, it is first created
// with the default lines, but only where no file has the name: one that is there and cannot be
// read is the user's all the same. The new file takes the name only once complete. Failures are
// recorded in file as ever, for the caller to test once it has read. The reading shares the file
// with everyone: such a file left open in an editor is still read.
void openOrCreateWithDefaults(TextFile &file, const QString &path,
                              const QByteArrayList &defaultLines);
