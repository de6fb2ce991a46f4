/*
 * Chooses the device to open and restarts the port for a send: openFor closes it, waits
 * settlePause and opens it. A path from setDevice overrides the port name.
 */
#include "tcomport.h"

#include "ecomport.h"
#include "portnaming.h"
#include "precisepause.h"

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

QString TComPort::deviceToOpen() const
{
    return m_devicePath.isEmpty() ? devicePathFor(m_port) : devicePathOfGiven(m_devicePath);
}

void TComPort::openFor(const LinkSettings &settings)
{
    if (!m_devicePath.isEmpty()) {
        close();
        precisePause(settlePause);
        open();
        return;
    }
    const QString name = portNameFor(settings.portNumber);
    if (!name.isEmpty())
        setPort(name);
    close();
    precisePause(settlePause);
    // Thrown only after close, so a number below 1 still leaves the port closed.
    if (name.isEmpty())
        throw EComPort(EComPort::openFailed, EComPort::noSuchPort);
    open();
}
