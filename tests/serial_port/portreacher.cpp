// Links a device as port com1 in a ports folder of its own and prints what the number reaches, as
// both windows tell it. Run as another user, it shows what that user is told.
#include "adapterports.h"
#include "privateports.h"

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
    std::puts(portReach(1).toUtf8().constData());
    return 0;
}
