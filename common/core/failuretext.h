#pragma once

#include <QString>

// A failure's message as the program shows it, in a box or on a tool's error output: a full stop
// is added when its last character sorts after ".".
QString failureText(const QString &message);
