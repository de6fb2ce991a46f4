#pragma once

// What the tests of the main window share: its start in a folder, its row names and fields.

#include "linksettings.h"
#include "reportcapture.h"
#include "serialline.h"
#include "testfiles.h"
#include "tform1.h"
#include "tmaskedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

inline const QByteArray defaultSettings = "1\r\n1\r\n";
inline const QByteArray defaultNames = QByteArray("1\r\n").repeated(10);
constexpr char noFile[] = "<none>";
constexpr qsizetype tenMegabytes = qsizetype(10) << 20;

inline QStringList rowNames(const TForm1 &form)
{
    QStringList names;
    for (int k = 0; k < 10; ++k)
        names.append(form.rowLabel(k)->text());
    return names;
}

// A literal's bytes, NUL bytes included.
template <size_t size> QByteArray bytes(const char (&literal)[size])
{
    return QByteArray(literal, size - 1);
}

inline QStringList repeated(const QString &text, int count = 10)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(text);
    return list;
}

// A figure of /proc/self/status in kB: VmRSS, the resident size now, or VmHWM, its largest
// since the last resetPeakMemory().
inline qint64 memoryKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

inline bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// How far the resident size rose above where it stood while the work ran, in kB.
template <typename Work> qint64 memoryRise(Work work)
{
    resetPeakMemory();
    const qint64 before = memoryKilobytes("VmRSS");
    work();
    return memoryKilobytes("VmHWM") - before;
}

// Milliseconds from creating the main window to its first showing, the best of a few tries.
inline qint64 startMilliseconds(const QString &folder)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        LinkSettings link;
        TForm1 form(link, folder, makeSerialLine);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return -1;
        best = std::min(best, clock.elapsed());
    }
    return best;
}
