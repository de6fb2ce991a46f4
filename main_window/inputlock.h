#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// While engaged, the user's input to the program's windows is swallowed, so that none of it acts
// then or waits to act later, and the mouse shows the busy cursor. Disabling the widgets instead
// would change how they look, and input that reached the windows would still queue up behind
// the work. One window can be let through (a progress indication with its cancel button). Esc
// pressed in a locked window is told.
class InputLock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~InputLock() override;

    void engage();
    void release();
    bool engaged() const { return m_engaged; }
    void letThrough(QWidget *window) { m_through = window; }

signals:
    void escapePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_engaged = false;
    QPointer<QWidget> m_through;
};
