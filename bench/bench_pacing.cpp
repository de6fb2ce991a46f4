// Sends the ten rows to a pseudo-terminal linked as com1, for the delay settings 0, 1, 3 and 20,
// once through the program's own send (sendBoard, on a thread readied as the program readies
// its sending thread) and once through a plain sender that writes each byte and then sleeps for
// the pause, turn about, and prints side by side for each delay setting:
// - the whole send, from opening the port to its end, against its paced minimum 480·d + 20 ms;
// - the shortest pause from a write's return to the next write, after a byte and after a frame;
// - the CPU time of the sending thread per send.
// Whole sends and CPU times are medians over the sends, pauses the shortest of all.
//
//   bench_pacing [number of sends per delay setting and sender, default 3]

#include "boardline.h"
#include "boardsend.h"
#include "linksettings.h"
#include "precisepause.h"
#include "ptyboard.h"
#include "rowframe.h"
#include "serialline.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <time.h>

namespace
{

using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

double milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// The program's serial line, with the time every write began and returned.
class TimedLine : public BoardLine
{
public:
    void openFor(const LinkSettings &settings) override { m_port->openFor(settings); }
    void writeByte(char byte) override
    {
        began.push_back(Clock::now());
        m_port->writeByte(byte);
        returned.push_back(Clock::now());
        bytes.append(byte);
    }
    void finish() override { m_port->finish(); }
    void close() override { m_port->close(); }
    std::chrono::milliseconds longestStop() const override { return m_port->longestStop(); }

    std::vector<Clock::time_point> began;
    std::vector<Clock::time_point> returned;
    QByteArray bytes;

private:
    std::unique_ptr<BoardLine> m_port = makeSerialLine();
};

QByteArrayList rowTexts(int row)
{
    return {QByteArray::number((2 * row + 1) * 314159 % 10000000).rightJustified(7, ' '),
            QByteArray::number((2 * row + 2) * 314159 % 10000000).rightJustified(7, ' ')};
}

// The plain sender: each byte written, then a sleep for its pause; a sleep for the frame pause.
void plainSend(BoardLine &line, const LinkSettings &settings)
{
    line.openFor(settings);
    for (int row = 0; row < 10; ++row) {
        for (const char byte : rowFrame(rowPayload(row, rowTexts(row)))) {
            line.writeByte(byte);
            std::this_thread::sleep_for(std::chrono::milliseconds(bytePause(settings.delay)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(framePause(settings.delay)));
    }
    line.finish();
}

struct Figures {
    std::vector<double> wholeSends;
    std::vector<double> cpuSeconds;
    double shortestBytePause = 1e9;
    double shortestFramePause = 1e9;
    std::vector<double> bytePauses;
    std::vector<double> writeTimes;
    bool failed = false;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One send on a thread of its own, with the board listening on com1.
void measure(Figures &figures, const LinkSettings &settings, bool paced)
{
    PtyBoard board(QStringLiteral("com1"));
    if (!board.isValid()) {
        figures.failed = true;
        return;
    }
    double took = 0;
    double cpu = 0;
    QByteArray bytes;
    std::vector<Clock::time_point> began;
    std::vector<Clock::time_point> returned;
    // A QThread, so that the port's notifiers have the thread they need.
    std::unique_ptr<QThread> sender(QThread::create([&] {
        TimedLine line;
        if (paced)
            preparePausingThread();
        const double cpuBefore = threadCpuSeconds();
        const Clock::time_point start = Clock::now();
        if (paced)
            sendBoard(line, settings, rowTexts);
        else
            plainSend(line, settings);
        took = milliseconds(Clock::now() - start);
        cpu = threadCpuSeconds() - cpuBefore;
        bytes = line.bytes;
        began = line.began;
        returned = line.returned;
    }));
    sender->start();
    sender->wait();
    if (!board.waitForBytes(190, 5000) || board.received().size() != 190) {
        figures.failed = true;
        return;
    }
    figures.wholeSends.push_back(took);
    figures.cpuSeconds.push_back(cpu);
    for (size_t i = 0; i < began.size(); ++i) {
        figures.writeTimes.push_back(milliseconds(returned[i] - began[i]));
        if (i == 0)
            continue;
        const double pause = milliseconds(began[i] - returned[i - 1]);
        const bool frameStart = bytes.at(qsizetype(i)) == '\r';
        double &shortest = frameStart ? figures.shortestFramePause : figures.shortestBytePause;
        shortest = std::min(shortest, pause);
        if (!frameStart)
            figures.bytePauses.push_back(pause);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Links the pseudo-terminal in a private test location, never in the user's ports folder.
    QStandardPaths::setTestModeEnabled(true);
    const int sends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    std::printf("%-6s %-34s %-34s %-22s %-22s\n", "delay", "whole send (paced / plain)",
                "vs paced minimum (paced / plain)", "byte pause min (ms)", "CPU per send (s)");
    for (const qint32 delay : {0, 1, 3, 20}) {
        const LinkSettings settings{1, delay};
        Figures paced;
        Figures plain;
        for (int run = 0; run < sends; ++run) {
            measure(paced, settings, true);
            measure(plain, settings, false);
        }
        if (paced.failed || plain.failed) {
            std::fprintf(stderr, "delay %d: a send did not deliver its 190 bytes\n", delay);
            return 1;
        }
        const double minimum = 480.0 * delay + 20.0;
        const double pacedWhole = median(paced.wholeSends);
        const double plainWhole = median(plain.wholeSends);
        std::printf("%-6d %8.2f / %8.2f ms (min %5.0f) %+8.2f %% / %+8.2f %%    %7.3f / %7.3f"
                    "      %7.4f / %7.4f\n",
                    delay, pacedWhole, plainWhole, minimum, 100 * (pacedWhole / minimum - 1),
                    100 * (plainWhole / minimum - 1), paced.shortestBytePause,
                    plain.shortestBytePause, median(paced.cpuSeconds), median(plain.cpuSeconds));
        std::printf("%-6s frame pause min (from the frame's last byte) %.3f / %.3f ms (at least "
                    "%d); byte pause median %.3f / %.3f ms; write median %.3f / %.3f ms\n",
                    "", paced.shortestFramePause, plain.shortestFramePause, 12 * delay,
                    median(paced.bytePauses), median(plain.bytePauses), median(paced.writeTimes),
                    median(plain.writeTimes));
    }
    return 0;
}
