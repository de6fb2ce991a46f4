#pragma once

#include <QTest>
#include <QWidget>

// Shows a window and makes it the active one, as a click on it would; true once it is.
inline bool activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
