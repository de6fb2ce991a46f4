#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

// Turns termination signals into a Qt signal on the main thread. The handler itself only writes
// the signal number into a pipe, the one thing that is safe to do inside it.
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~SignalWatcher() override;

signals:
    void caught(int signalNumber);

private:
    void readPipe();

    std::vector<int> watched_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier *notifier_ = nullptr;
};
