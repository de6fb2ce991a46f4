#pragma once

#include "boardline.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// The serial port to the board: 9600 bits per second, 8 data bits, no parity, 1 stop bit, no
// flow control, DTR and RTS off, for this program alone. Nothing is ever read. Failures raise
// EComPort. The system's side of it lives in one source file per platform.
class TComPort : public BoardLine
{
public:
    // Time allowed for a write: this much per byte, and the constant on top.
    static constexpr qint64 writeTotalMultiplier = 100;
    static constexpr qint64 writeTotalConstant = 1000;
    // Milliseconds between closing the port and opening it again when a send starts.
    static constexpr qint64 settlePause = 20;

    TComPort();
    ~TComPort() override;
    TComPort(const TComPort &) = delete;
    TComPort &operator=(const TComPort &) = delete;

    // The port name, "COM1" at first. A new name on an open port closes it and opens the new one.
    void setPort(const QString &name);
    QString port() const { return m_port; }
    // A device named by its path ("/dev/serial/by-id/…", "COM7", "\\.\COM12") in place of the
    // port name's, whatever port number a send gives; empty for the port name's again.
    void setDevice(const QString &path) { m_devicePath = path; }

    // Opens the device of the port name (devicePathFor). Does nothing when the port is open;
    // fails as error 1 when the device cannot be had.
    void open();
    // Hands the bytes to the system and returns once it has taken them all; bytes not taken
    // within the write time allowed are discarded and the write fails as error 2, the port left
    // open.
    qint32 write(const char *buffer, qint32 count);
    // Discards whatever has not gone out and releases the device. Does nothing when the port is
    // closed.
    void close() override;
    bool connected() const;

    // Points the port at the port number's name, closes it, lets the line settle and opens it.
    // A port number below 1 names no port: that fails like a device that cannot be opened, and
    // the name stays as it was.
    void openFor(const LinkSettings &settings) override;
    void writeByte(char byte) override { write(&byte, 1); }
    // Waits until what was handed to the system has gone out on the line, then releases the
    // device without discarding anything. Bytes still waiting after the time a write of that
    // many bytes is allowed fail as error 2, the port left open.
    void finish() override;
    // A stop waits for one byte's write at most.
    std::chrono::milliseconds longestStop() const override
    {
        return std::chrono::milliseconds(writeTotalMultiplier + writeTotalConstant);
    }

private:
    struct Device;

    // The device open() opens: the one set by its path, else the port name's.
    QString deviceToOpen() const;

    std::unique_ptr<Device> m_device;
    QString m_port = QStringLiteral("COM1");
    QString m_devicePath;
};
