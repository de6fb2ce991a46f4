// Sends the ten rows to a pseudo-terminal linked as com1, for the delay settings 0, 1, 3 and 20,
// turn about through the program's send as the program runs it (a BoardSender, on its own thread,
// with its stop) and through a raw sender beside it as the baseline: one write() per byte on the
// device, then a relative clock_nanosleep of the pause with the default timer slack, no program
// class in between, and like the program a 20 ms settle before opening. It prints for each delay:
// - the whole send, from asking for it to the port released, against the raw sender's;
// - the shortest gap between bytes as the board receives them, after a byte and after a frame;
// - the shortest pause from a write's return to the next write, of the program's pacing on a
//   port it writes through (the raw sender's pauses are its sleeps);
// - the CPU time of the sending thread per send, against the raw sender's;
// - the same CPU time of the pacing alone (sendBoard with its stop, on a thread readied as the
//   program's) writing each byte to /dev/null, against the raw sender's loop writing there: what
//   the pacing costs without the port's layer.
// Then, at delay 20, the time from a stop (what Esc and closing the window ask for) to the port
// released, against a byte's time on the line. Medians over the sends, pauses the shortest.
//
//   bench_pacing [number of sends per delay setting and sender, default 3] [delay settings to
//                measure, default 0 1 3 20]

#include "benchfigures.h"
#include "boardline.h"
#include "boardsend.h"
#include "boardsender.h"
#include "linksettings.h"
#include "precisepause.h"
#include "ptyboard.h"
#include "rowframe.h"
#include "sendstop.h"
#include "serialline.h"
#include "tcomport.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace
{

constexpr int rows = 10;
constexpr qsizetype boardBytes = 190;

double cpuSeconds(clockid_t clock)
{
    timespec used{};
    ::clock_gettime(clock, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

QByteArrayList rowTexts(int row)
{
    return {QByteArray::number((2 * row + 1) * 314159 % 10000000).rightJustified(7, ' '),
            QByteArray::number((2 * row + 2) * 314159 % 10000000).rightJustified(7, ' ')};
}

BoardValueTexts valueTexts()
{
    BoardValueTexts texts;
    for (int row = 0; row < rows; ++row) {
        const QByteArrayList values = rowTexts(row);
        for (int value = 0; value < BoardShape::valuesPerRow; ++value)
            texts[size_t(BoardShape::valueIndex(row, value))] = values.at(value);
    }
    return texts;
}

void sleepFor(qint64 milliseconds)
{
    const timespec span{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000};
    ::clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr);
}

// The baseline: the device opened and set raw at 9600 bits per second, each byte written, then
// a sleep for its pause; a sleep for the frame pause.
bool rawSend(const QString &device, qint32 delay)
{
    sleepFor(TComPort::settlePause);
    const int line = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
    if (line < 0)
        return false;
    termios settings{};
    ::tcgetattr(line, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B9600);
    ::tcsetattr(line, TCSANOW, &settings);
    bool written = true;
    for (int row = 0; row < rows; ++row) {
        for (const char byte : rowFrame(rowPayload(row, rowTexts(row)))) {
            written = ::write(line, &byte, 1) == 1 && written;
            sleepFor(bytePause(delay));
        }
        sleepFor(framePause(delay));
    }
    ::tcdrain(line);
    ::close(line);
    return written;
}

struct Figures {
    std::vector<double> wholeSends;
    std::vector<double> cpuSeconds;
    double shortestByteGap = 1e9;
    double shortestFrameGap = 1e9;
    std::vector<double> byteGaps;
    bool failed = false;

    // The gaps between the board's bytes as they arrived.
    void noteArrivals(const PtyBoard &board)
    {
        const QByteArray bytes = board.received();
        const std::vector<qint64> arrivals = board.arrivals();
        for (size_t i = 1; i < arrivals.size(); ++i) {
            const double gap = double(arrivals[i] - arrivals[i - 1]) / 1e6;
            if (bytes.at(qsizetype(i)) == '\r') {
                shortestFrameGap = std::min(shortestFrameGap, gap);
            } else {
                shortestByteGap = std::min(shortestByteGap, gap);
                byteGaps.push_back(gap);
            }
        }
    }
};

// The program's sender, with the CPU clock of its thread.
struct ProgramSender {
    // Starts a send and waits until the port is released.
    void sendAndWait(const LinkSettings &settings)
    {
        sender.start(settings, valueTexts());
        sender.waitUntilStopped(60'000);
        // Lets the ended signal through, which makes the sender free for the next send.
        while (sender.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Before the sender, whose line is made on its thread while it is constructed.
    clockid_t clock{};
    BoardSender sender{[this] {
        ::pthread_getcpuclockid(::pthread_self(), &clock);
        return makeSerialLine();
    }};
};

void measureProgram(ProgramSender &program, Figures &figures, const LinkSettings &settings)
{
    PtyBoard board(QStringLiteral("com1"), PtyBoard::Receiver::watchesClosely);
    const double cpuBefore = cpuSeconds(program.clock);
    const Clock::time_point start = Clock::now();
    program.sendAndWait(settings);
    figures.wholeSends.push_back(milliseconds(Clock::now() - start));
    figures.cpuSeconds.push_back(cpuSeconds(program.clock) - cpuBefore);
    if (!board.waitForBytes(boardBytes, 5000) || board.received().size() != boardBytes) {
        figures.failed = true;
        return;
    }
    figures.noteArrivals(board);
}

void measureRaw(Figures &figures, const LinkSettings &settings)
{
    PtyBoard board(QStringLiteral("com1"), PtyBoard::Receiver::watchesClosely);
    double took = 0;
    double cpu = 0;
    bool sent = false;
    std::thread sender([&] {
        const double cpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        sent = rawSend(board.devicePath(), settings.delay);
        took = milliseconds(Clock::now() - start);
        cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    });
    sender.join();
    if (!sent || !board.waitForBytes(boardBytes, 5000) || board.received().size() != boardBytes) {
        figures.failed = true;
        return;
    }
    figures.wholeSends.push_back(took);
    figures.cpuSeconds.push_back(cpu);
    figures.noteArrivals(board);
}

// The port, with the time every write began and returned.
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

// The shortest pauses from a write's return, after a byte and after a frame, of sendBoard with a
// stop on a thread readied as the program readies its sending thread.
std::pair<double, double> shortestPausesFromWrites(const LinkSettings &settings)
{
    PtyBoard board(QStringLiteral("com1"));
    double afterByte = 1e9;
    double afterFrame = 1e9;
    std::unique_ptr<QThread> sender(QThread::create([&] {
        preparePausingThread();
        TimedLine line;
        SendStop stop;
        sendBoard(line, settings, valueTexts(), {}, &stop);
        for (size_t i = 1; i < line.began.size(); ++i) {
            const double pause = milliseconds(line.began[i] - line.returned[i - 1]);
            double &shortest = line.bytes.at(qsizetype(i)) == '\r' ? afterFrame : afterByte;
            shortest = std::min(shortest, pause);
        }
    }));
    sender->start();
    sender->wait();
    return {afterByte, afterFrame};
}

// A line that writes each byte to /dev/null, for the cost of the pacing alone.
class NullLine : public BoardLine
{
public:
    NullLine() : m_fd(::open("/dev/null", O_WRONLY)) {}
    ~NullLine() override { ::close(m_fd); }
    NullLine(const NullLine &) = delete;
    NullLine &operator=(const NullLine &) = delete;
    void openFor(const LinkSettings &) override {}
    void writeByte(char byte) override { written = ::write(m_fd, &byte, 1) == 1 && written; }
    void finish() override {}
    void close() override {}
    std::chrono::milliseconds longestStop() const override { return std::chrono::milliseconds(1); }

    bool written = true;

private:
    int m_fd;
};

// The sending thread's CPU time per send of the pacing alone and of the raw loop, both onto
// /dev/null, medians over sends of each turn about.
std::pair<double, double> pacingAloneCpu(const LinkSettings &settings, int sends)
{
    std::vector<double> pacing;
    std::vector<double> raw;
    for (int send = 0; send < sends; ++send) {
        std::unique_ptr<QThread> sender(QThread::create([&] {
            preparePausingThread();
            NullLine line;
            SendStop stop;
            const BoardValueTexts texts = valueTexts();
            const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            sendBoard(line, settings, texts, {}, &stop);
            pacing.push_back(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before);
        }));
        sender->start();
        sender->wait();
        std::thread plain([&] {
            const int line = ::open("/dev/null", O_WRONLY);
            const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            for (int row = 0; row < rows; ++row) {
                for (const char byte : rowFrame(rowPayload(row, rowTexts(row)))) {
                    if (::write(line, &byte, 1) != 1)
                        break;
                    sleepFor(bytePause(settings.delay));
                }
                sleepFor(framePause(settings.delay));
            }
            raw.push_back(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before);
            ::close(line);
        });
        plain.join();
    }
    return {median(pacing) * 1000, median(raw) * 1000};
}

// From a stop asked for at a random moment of a delay-20 send to the port released.
std::vector<double> stopTimes(ProgramSender &program, int stops)
{
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> bytesFirst(2, 40);
    std::uniform_int_distribution<int> thenMicroseconds(0, 40'000);
    std::vector<double> times;
    for (int stop = 0; stop < stops; ++stop) {
        PtyBoard board(QStringLiteral("com1"));
        program.sender.start(LinkSettings{1, 20}, valueTexts());
        board.waitForBytes(bytesFirst(random), 10'000);
        std::this_thread::sleep_for(std::chrono::microseconds(thenMicroseconds(random)));
        const Clock::time_point asked = Clock::now();
        program.sender.cancel();
        program.sender.waitUntilStopped(5000);
        times.push_back(milliseconds(Clock::now() - asked));
        while (program.sender.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Links the pseudo-terminal in a private test location, never in the user's ports folder.
    QStandardPaths::setTestModeEnabled(true);
    const int sends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<qint32> delays;
    for (int arg = 2; arg < argc; ++arg)
        delays.push_back(std::max(0, std::atoi(argv[arg])));
    if (delays.empty())
        delays = {0, 1, 3, 20};
    ProgramSender program;
    {
        SendStop stop;
        std::printf("pauses wait on: %s\n\n", stop.waitKind());
    }

    std::printf("%-6s %-32s %-9s %-24s %-24s %-26s %-9s\n", "delay", "whole send program / raw",
                "ratio", "byte gap min prog / raw", "frame gap min prog / raw",
                "CPU per send program / raw", "ratio");
    for (const qint32 delay : delays) {
        const LinkSettings settings{1, delay};
        Figures paced;
        Figures raw;
        for (int run = 0; run < sends; ++run) {
            measureProgram(program, paced, settings);
            measureRaw(raw, settings);
        }
        if (paced.failed || raw.failed) {
            std::fprintf(stderr, "delay %d: a send did not deliver its 190 bytes\n", delay);
            return 1;
        }
        const auto [afterByte, afterFrame] = shortestPausesFromWrites(settings);
        const double pacedWhole = median(paced.wholeSends);
        const double rawWhole = median(raw.wholeSends);
        const double pacedCpu = median(paced.cpuSeconds) * 1000;
        const double rawCpu = median(raw.cpuSeconds) * 1000;
        std::printf("%-6d %9.2f / %9.2f ms (min %4.0f) %7.4f   %8.3f / %8.3f ms    %8.3f / %8.3f "
                    "ms    %7.2f / %7.2f ms      %6.2f\n",
                    delay, pacedWhole, rawWhole, 480.0 * delay + 20.0, pacedWhole / rawWhole,
                    paced.shortestByteGap, raw.shortestByteGap, paced.shortestFrameGap,
                    raw.shortestFrameGap, pacedCpu, rawCpu, rawCpu > 0 ? pacedCpu / rawCpu : 0);
        std::printf("%-6s byte gap median %.3f / %.3f ms; program's shortest pause from a write's "
                    "return: %.3f ms after a byte (at least %d), %.3f ms after a frame (at least "
                    "%d)\n",
                    "", median(paced.byteGaps), median(raw.byteGaps), afterByte, 2 * delay,
                    afterFrame, 12 * delay);
        if (delay > 0) {
            const auto [pacingCpu, rawLoopCpu] = pacingAloneCpu(settings, std::max(3, sends));
            std::printf("%-6s CPU per send of the pacing alone, onto /dev/null: %.2f / raw loop "
                        "%.2f ms = %.2fx\n",
                        "", pacingCpu, rawLoopCpu, pacingCpu / rawLoopCpu);
        }
    }

    const std::vector<double> stops = stopTimes(program, std::max(5, 3 * sends));
    std::printf("\nstop -> port released, delay 20: median %.3f ms, longest %.3f ms, over %zu "
                "stops (a byte's time on the line: 1.042 ms)\n",
                median(stops), *std::max_element(stops.begin(), stops.end()), stops.size());
    return 0;
}
