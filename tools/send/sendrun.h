#pragma once

#include "sendoptions.h"
#include "toolstop.h"

#include <QByteArray>
#include <QString>

#include <functional>

// How ledboard-send ends.
enum SendStatus {
    sent = 0,
    refused = 1,
    portFailed = 2,
    cutShort = 3,
};

// Where the tool's words go.
struct SendOutput {
    // A failure, one line without its line end.
    std::function<void(const QString &)> failure;
    // Bytes for standard output (--frames).
    std::function<void(const QByteArray &)> print;
    // The progress line, rewritten in place, and ended by an empty text; empty when there is
    // none.
    std::function<void(const QString &)> progress;
};

// Runs what the options ask: one send, or sends until the stop with --watch or --every, each
// failure told and the next send tried. standardInput stands for FILE "-".
SendStatus runSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                   const SendOutput &output);

// A failure's message as the window program's failure report words it: a full stop added when
// its last character sorts after ".".
QString failureText(const QString &message);
