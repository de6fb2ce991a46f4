// Links a device as port com1 in a ports folder of its own and prints what the number reaches, as
// both windows tell it; then again for each line it reads, until its input ends. Run as another
// user, it shows what that user is told, and whether a change to the device is told at once.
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
    std::fflush(stdout);
    for (int asked = 0; (asked = std::getchar()) != EOF;) {
        if (asked != '\n')
            continue;
        std::puts(portReach(1).toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}
