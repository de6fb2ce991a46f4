#pragma once

#include "boardline.h"
#include "boardshape.h"
#include "linksettings.h"
#include "sendstop.h"

#include <QByteArrayList>
#include <QtGlobal>

#include <functional>

// How far a send has got.
struct SendProgress {
    int rowsSent = 0;
    qint64 bytesSent = 0;
};

// What a send tells as it goes; either may be empty.
struct SendReport {
    // The line is open and the first frame is about to go.
    std::function<void()> opened;
    // After every byte the line has taken and after every row's frame pause.
    std::function<void(const SendProgress &)> progress;
};

// Sends a whole board: opens the line for the link settings, sends one paced frame per row from
// the first row to the last, and finishes the line. A failure raises and ends the send at that
// point, leaving the line as the failure left it. A stop requested, from any thread, ends the
// send at once in a pause, else once the byte being written has been taken: the line is closed,
// discarding what has not gone out, and false is returned. True when every row went out.
bool sendBoard(BoardLine &line, const LinkSettings &settings, const BoardValueTexts &texts,
               const SendReport &report = {}, const SendStop *stop = nullptr);
