#include "endingsignals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace
{

// Windows ends the process once WM_ENDSESSION has been answered, so the window is closed while it
// is handled: the send stops and the port is let go first. The program then ends itself, with
// the status of a close, before the system would.
class SessionEndFilter : public QAbstractNativeEventFilter
{
public:
    explicit SessionEndFilter(QWidget &window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            // Nothing needs saving first: the session may end.
            *result = TRUE;
            return true;
        }
        if (msg->message == WM_ENDSESSION && msg->wParam && !m_ended) {
            m_ended = true;
            m_window.close();
            ExitProcess(0);
        }
        return false;
    }

private:
    QWidget &m_window;
    bool m_ended = false;
};

} // namespace

void closeOnEndingSignals(QWidget &window)
{
    auto *filter = new SessionEndFilter(window);
    QCoreApplication::instance()->installNativeEventFilter(filter);
    QObject::connect(&window, &QObject::destroyed, [filter] {
        QCoreApplication::instance()->removeNativeEventFilter(filter);
        delete filter;
    });
}
