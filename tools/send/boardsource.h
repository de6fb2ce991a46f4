#pragma once

#include "boardshape.h"
#include "sendoptions.h"

#include <QByteArray>
#include <QStringList>

// The board a send takes, read afresh for every send: the board file by the main window's rules
// ("AC"), or the table, checked against the names file of the current folder where it names its
// rows. standardInput stands for FILE "-". Throws IoFailure for a file that cannot be read and
// TableRefused for a table that is not sent.
BoardValueTexts readBoard(const SendOptions &options, const QByteArray &standardInput);

// The row names of the names file in the current folder, as the main window shows them. Throws
// TableRefused when there is none.
QStringList namesFileNames();

// Every byte of a file, read by the text files' own calls so that a failure has their message.
QByteArray readWholeFile(const QString &path);

// The ten frames of a board, one a line, each byte as two lower-case hexadecimal digits with a
// blank between bytes.
QByteArray frameListing(const BoardValueTexts &texts);
