/*
 * Holds the port logic both platforms share, built on their connected, close and open.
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

void TComPort::openFor(const LinkSettings &settings)
{
    const QString name = portNameFor(settings.portNumber);
    if (!name.isEmpty())
        setPort(name);
    // Closing comes before the name check, so a send without a valid port still releases the
    // device.
    close();
    precisePause(settlePause);
    if (name.isEmpty())
        throw EComPort(EComPort::openFailed, EComPort::noSuchPort);
    open();
}
