// Opens a device the way ledboard does, as port com1 linked in a ports folder of its own, and
// says "opened" or the failure's message. Run as another user, it shows what that user meets.
#include "ecomport.h"
#include "privateports.h"
#include "tcomport.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DEVICE\n", argv[0]);
        return 2;
    }
    const QTemporaryDir home;
    if (!linkAsCom1(home, argv[1])) {
        std::fprintf(stderr, "cannot link the device as com1\n");
        return 2;
    }
    TComPort port;
    port.setPort(QStringLiteral("com1"));
    try {
        port.open();
        std::puts("opened");
    } catch (const EComPort &failure) {
        std::puts(failure.what());
    }
    return 0;
}
