#pragma once

#include "sendoptions.h"
#include "toolstop.h"

#include <QByteArray>
#include <QString>

#include <functional>

// How ledboard-send ends.
enum class SendStatus {
    sent = 0,
    refused = 1,
    portFailed = 2,
    cutShort = 3,
};

// Where the tool's words go.
struct SendOutput {
    // A failure, one line without its line end.
    std::function<void(const QString &)> failure;
    // Bytes for standard output (--frames); throws a failure to write them.
    std::function<void(const QByteArray &)> print;
    // The progress line, rewritten in place, and ended by an empty text; empty when there is
    // none.
    std::function<void(const QString &)> progress;
    // A warning for whoever watches the terminal; empty when nobody does.
    std::function<void(const QString &)> warning;
};

// Runs what the options ask: one send, or sends until the stop with --watch or --every, each
// failure told and the next send tried; a send the port failed is tried again every
// portRetryTime until it goes out or the file changes. standardInput stands for FILE "-".
SendStatus runSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                   const SendOutput &output);

// The local time a watching or scheduled tool starts each message with, in ISO 8601 with its
// offset from UTC: "2026-12-31T10:05:03+03:00".
QString messageTime();
