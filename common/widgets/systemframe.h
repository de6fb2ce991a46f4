#pragma once

#include <QSize>

class QWidget;

// The size of a shown top-level window's frame as the system draws it, in the device-independent
// pixels Qt lays windows out in. Qt's own figure for the frame can fall short of it at a scale
// above 100 % where the system draws a wider frame than Qt reckons with.
QSize systemFrameSize(const QWidget *window);
