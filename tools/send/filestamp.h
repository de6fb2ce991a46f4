#pragma once

#include <QString>
#include <QtGlobal>

// What tells one state of a file from another without reading it: a write in place changes its
// size or times, a replacement by a rename also its identity. The system's side lives in one
// source file per platform.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 identity = 0;

    bool operator==(const FileStamp &) const = default;
};

FileStamp fileStamp(const QString &path);
