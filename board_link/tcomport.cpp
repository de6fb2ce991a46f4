#include "tcomport.h"

#include "ecomport.h"
#include "portselection.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef Q_OS_WIN
// windows.h would otherwise define min and max as macros, breaking std::min and std::max.
#define NOMINMAX
#include <windows.h>
#else
#include <sys/ioctl.h>
#endif

namespace
{

// Bytes handed to the system that have not yet gone out on the line; -1 when the system cannot
// tell.
qint64 unsentBytes(QSerialPort &serial)
{
#ifdef Q_OS_WIN
    COMSTAT status{};
    DWORD errors = 0;
    if (!ClearCommError(reinterpret_cast<HANDLE>(serial.handle()), &errors, &status))
        return -1;
    return qint64(status.cbOutQue);
#elif defined(TIOCOUTQ)
    int queued = 0;
    if (::ioctl(serial.handle(), TIOCOUTQ, &queued) == -1)
        return -1;
    return queued;
#else
    Q_UNUSED(serial);
    return -1;
#endif
}

QDeadlineTimer writeDeadline(qint64 byteCount)
{
    return QDeadlineTimer(TComPort::writeTotalMultiplier * byteCount +
                          TComPort::writeTotalConstant);
}

} // namespace

TComPort::TComPort() : m_serial(std::make_unique<QSerialPort>()) {}

TComPort::~TComPort()
{
    close();
}

void TComPort::setPort(const QString &name)
{
    if (name == m_port)
        return;
    m_port = name;
    if (connected()) {
        close();
        open();
    }
}

bool TComPort::connected() const
{
    return m_serial->isOpen();
}

void TComPort::open()
{
    if (connected())
        return;
    QString device = devicePathFor(m_port);
    if (device.isEmpty())
        throw EComPort(EComPort::openFailed, systemErrorNumber(QSerialPort::DeviceNotFoundError));
#ifndef Q_OS_WIN
    // The lock that keeps other programs away is named after the device itself, not the link.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (!target.isEmpty())
        device = target;
#endif
    m_serial->setPortName(device);
    m_serial->setBaudRate(QSerialPort::Baud9600);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_serial->open(QIODevice::WriteOnly))
        throw EComPort(EComPort::openFailed, systemErrorNumber(m_serial->error()));

    // A device without modem lines, such as a pseudo-terminal, refuses to set them; that is no
    // failure of the line.
    const auto lineOff = [this](bool done) {
        if (done || m_serial->error() == QSerialPort::UnsupportedOperationError)
            return;
        const int systemError = systemErrorNumber(m_serial->error());
        m_serial->close();
        throw EComPort(EComPort::setStateFailed, systemError);
    };
    lineOff(m_serial->setDataTerminalReady(false));
    lineOff(m_serial->setRequestToSend(false));
}

qint32 TComPort::write(const char *buffer, qint32 count)
{
    if (!connected())
        throw EComPort(EComPort::writeFailed, systemErrorNumber(QSerialPort::NotOpenError));
    if (count <= 0)
        return 0;
    const QDeadlineTimer deadline = writeDeadline(count);
    m_serial->write(buffer, count);
    // Waiting here runs no event loop: the window takes no input while the bytes go out.
    while (m_serial->bytesToWrite() > 0) {
        if (m_serial->waitForBytesWritten(int(deadline.remainingTime())))
            continue;
        const bool late = deadline.hasExpired() || m_serial->error() == QSerialPort::TimeoutError;
        failWrite(systemErrorNumber(late ? QSerialPort::TimeoutError : m_serial->error()));
    }
    return count;
}

void TComPort::failWrite(int systemError)
{
    // Bytes the system did not take must not go out later, and Qt would otherwise retry them on
    // every turn of the event loop, failing again each time on a device that has gone.
    m_serial->clear(QSerialPort::Output);
    throw EComPort(EComPort::writeFailed, systemError);
}

void TComPort::drainAndClose()
{
    if (!connected())
        return;
    qint64 unsent = unsentBytes(*m_serial);
    const QDeadlineTimer deadline = writeDeadline(std::max<qint64>(unsent, 0));
    while (unsent > 0) {
        if (deadline.hasExpired())
            failWrite(systemErrorNumber(QSerialPort::TimeoutError));
        // At 9600 bits per second a byte takes about a millisecond to go out.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        unsent = unsentBytes(*m_serial);
    }
    // Discarding here could still lose bytes on their way: a pseudo-terminal, for one, counts
    // what its far end has not yet read as unsent.
    m_serial->close();
}

void TComPort::close()
{
    if (!connected())
        return;
    // Discarding fails on a device that has gone away; it must be released all the same, or it
    // could never be opened again.
    m_serial->clear(QSerialPort::AllDirections);
    m_serial->close();
}
