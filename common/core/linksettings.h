#pragma once

#include <QtGlobal>

// The port number and the delay setting, held once for the whole program: start-up and the setup
// window write them, the board link and the status labels read them.
struct LinkSettings {
    qint32 portNumber = 0;
    qint32 delay = 0;
};
