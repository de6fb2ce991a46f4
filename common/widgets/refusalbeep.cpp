/*
 * Sounds the refusal through one handler shared by the whole program, or the application's beep
 * while none is set.
 */
#include "refusalbeep.h"

#include <QApplication>

namespace
{

std::function<void()> &handler()
{
    static std::function<void()> instance;
    return instance;
}

} // namespace

void RefusalBeep::sound()
{
    if (handler())
        handler()();
    else
        QApplication::beep();
}

void RefusalBeep::setHandler(std::function<void()> newHandler)
{
    handler() = std::move(newHandler);
}
