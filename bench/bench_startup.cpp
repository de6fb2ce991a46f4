// The program under a private Xvfb, beside a bare Qt window built here (barewindow.cpp), turn
// about; medians are printed:
// - start-up: from starting the process to its main window mapped, against the bare window's; once
//   as a first start, which writes the row names file with its defaults, and once as every later
//   start, with both files there;
// - closing: from asking the main window to close (WM_DELETE_WINDOW, as a window manager's close
//   button) to the process ended, during a delay-20 send to a pseudo-terminal and when idle;
// - the whole program's CPU time during a send at delays 1 and 20 (its progress window included),
//   from the click on "YOLLA" to half a second after the board's last byte, against a raw sender
//   as a whole process: a write() per byte and a sleep for each pause, then the same half second;
//   and how that time falls to the program's threads: the window's, the sending thread, Qt's
//   thread pool (which Qt's painting fills large areas on), its X event reader, and the rest
//   (threads that ended among them).
//
//   bench_startup [number of rounds, default 10] [the program, default the one built here]

#include "benchfigures.h"
#include "ptyboard.h"
#include "rowframe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace
{

// What the programs say goes nowhere, so that the figures stand alone.
void quiet()
{
    // Called only in forked children, before exec, so the bench's own output is untouched.
    // Descriptors made by dup2 stay open across exec.
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

// A private Xvfb on the first free display, told through -displayfd.
pid_t startXvfb(std::string &display)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(channel[0]);
        quiet();
        // A descriptor from pipe() carries no close-on-exec flag, so the write end reaches Xvfb
        // under the same number.
        const std::string fd = std::to_string(channel[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                 "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(channel[1]);
    char number[32] = {};
    // Blocks until the server reports its display, which also means that it is ready. The parent
    // has closed its own write end by now; otherwise a failed exec would leave this read waiting
    // for ever instead of returning 0.
    const ssize_t got = ::read(channel[0], number, sizeof number - 1);
    ::close(channel[0]);
    if (got <= 0)
        return -1;
    std::string told(number, size_t(got));
    // Drops the trailing newline: "7\n" becomes "7", and the display name ":7".
    told.erase(told.find_last_not_of("\n ") + 1);
    display = ':' + told;
    return server;
}

// Returns as soon as the child is forked. A failed chdir or exec shows only as a child that exits
// with 126 or 127 and maps no window, which the caller notices by its timeout.
pid_t startProgram(const QString &program, const QString &folder, const QString &home,
                   const std::string &display)
{
    const pid_t child = ::fork();
    if (child == 0) {
        quiet();
        if (::chdir(QFile::encodeName(folder).constData()) != 0)
            ::_exit(126);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("HOME", QFile::encodeName(home).constData(), 1);
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/config").constData(), 1);
        const QByteArray path = QFile::encodeName(program);
        ::execl(path.constData(), path.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return child;
}

class Display
{
public:
    explicit Display(const std::string &name) : m_connection(xcb_connect(name.c_str(), nullptr))
    {
        // xcb_connect returns an object even when it fails, and that too must be disconnected.
        // Callers learn of the failure from valid().
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // On the root window this mask reports the mapping of its direct children, which are the
        // top-level windows.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        // Waiting for this reply also ensures that the server has already handled the event mask
        // request sent before it.
        m_protocols = atom("WM_PROTOCOLS");
        m_delete = atom("WM_DELETE_WINDOW");
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    bool valid() const { return !xcb_connection_has_error(m_connection); }

    // Passes over what the windows of programs run before did, their progress windows among them.
    void forgetEarlierEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The next top-level window mapped, 0 when none is within the time.
    xcb_window_t waitForMapped(int timeoutMilliseconds)
    {
        const Clock::time_point until =
            Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        while (Clock::now() < until) {
            // Takes every queued event before polling: xcb may already have read events off the
            // socket, and poll() would not see those.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                xcb_window_t mapped = 0;
                // The top bit only marks events sent by another client, so it is masked off before
                // comparing.
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    // Override-redirect windows are pop-ups such as menus and tooltips, not main
                    // windows.
                    if (!map->override_redirect && map->event == m_root)
                        mapped = map->window;
                }
                std::free(event);
                if (mapped)
                    return mapped;
            }
            pollfd watch{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&watch, 1, 5);
        }
        return 0;
    }

    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 means the data is read as 32-bit items: the protocol asked for, then a
        // timestamp.
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_delete;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the message goes to the client that created the window, so no
        // window manager is needed.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // The 0 asks the server to create the atom if no client has used the name yet. The reply
        // belongs to the caller and is null on an error, which gives XCB_ATOM_NONE.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_delete = XCB_ATOM_NONE;
};

// Waits for the process to end; the time it took from asked, or -1 when it had to be killed.
double endedAfter(pid_t child, Clock::time_point asked, int timeoutMilliseconds)
{
    // With a timeout of 0 counted from now the loop is skipped and the child is killed and reaped
    // at once; runOnce clears up failed runs this way. Otherwise the child is checked about every
    // 100 microseconds, which bounds how finely the time is measured.
    const Clock::time_point until = asked + std::chrono::milliseconds(timeoutMilliseconds);
    int status = 0;
    while (Clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return milliseconds(Clock::now() - asked);
        ::usleep(100);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// Clicks the main window's "YOLLA", as a user does.
bool clickSend(const std::string &display, xcb_window_t window)
{
    const pid_t child = ::fork();
    if (child == 0) {
        quiet();
        ::setenv("DISPLAY", display.c_str(), 1);
        const std::string id = std::to_string(window);
        ::execlp("xdotool", "xdotool", "windowfocus", "--sync", id.c_str(), "mousemove", "--window",
                 id.c_str(), "79", "8", "click", "1", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // True says only that xdotool succeeded, not that a send began; runOnce checks that by the
    // bytes reaching the board.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The threads a send's CPU time is told by, by the name the system knows each by; the rest go
// together.
constexpr const char *threadNames[] = {"ledboard", "BoardSender", "Thread (pooled)",
                                       "QXcbEventQueue"};
constexpr const char *threadTitles[] = {"window thread", "sending thread", "Qt's thread pool",
                                        "X event reader"};
constexpr size_t namedThreads = std::size(threadNames);

struct Run {
    double mapped = -1;
    double ended = -1;
    double sendCpu = -1;
    // Of sendCpu, each named thread's share, then the rest.
    std::array<double, namedThreads + 1> threadCpu{};
};

constexpr qsizetype boardBytes = 190;
constexpr int afterLastByte = 500;

// The CPU time the process has used so far, all its threads, ended ones too; -1 once it is gone.
double processCpuMilliseconds(pid_t process)
{
    clockid_t clock{};
    timespec used{};
    if (::clock_getcpuclockid(process, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return -1;
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// The CPU time each running thread of the process has used so far, in milliseconds, by thread
// id, with the thread's name.
std::map<int, std::pair<std::string, double>> threadCpuMilliseconds(pid_t process)
{
    std::map<int, std::pair<std::string, double>> used;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(process));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        QFile times(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!name.open(QIODevice::ReadOnly) || !times.open(QIODevice::ReadOnly))
            continue;
        used[task.toInt()] = {name.readAll().trimmed().toStdString(),
                              times.readAll().split(' ').value(0).toDouble() / 1e6};
    }
    return used;
}

// Shares out a send's CPU time to the named threads, from the threads' times before and after.
std::array<double, namedThreads + 1>
threadShares(double whole, const std::map<int, std::pair<std::string, double>> &before,
             const std::map<int, std::pair<std::string, double>> &after)
{
    std::array<double, namedThreads + 1> shares{};
    double named = 0;
    for (const auto &[id, thread] : after) {
        const auto was = before.find(id);
        const double used = thread.second - (was == before.end() ? 0 : was->second.second);
        for (size_t i = 0; i < namedThreads; ++i) {
            if (thread.first == threadNames[i]) {
                shares[i] += used;
                named += used;
            }
        }
    }
    shares[namedThreads] = std::max(0.0, whole - named);
    return shares;
}

void sleepFor(qint64 milliseconds)
{
    const timespec span{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000};
    ::clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr);
}

// The raw sender as a process of its own: the board of empty fields, each byte written and then
// slept after, then the half second; the CPU time it used, from its ending.
double rawSenderCpu(const QString &device, qint32 delay)
{
    const QByteArray path = QFile::encodeName(device);
    const QByteArray blank(7, ' ');
    QByteArray frames;
    for (int row = 0; row < 10; ++row)
        frames += rowFrame(rowPayload(row, {blank, blank}));
    const pid_t child = ::fork();
    if (child == 0) {
        const int line = ::open(path.constData(), O_RDWR | O_NOCTTY);
        if (line < 0)
            ::_exit(1);
        termios settings{};
        ::tcgetattr(line, &settings);
        ::cfmakeraw(&settings);
        ::cfsetspeed(&settings, B9600);
        ::tcsetattr(line, TCSANOW, &settings);
        for (const char byte : frames) {
            if (::write(line, &byte, 1) != 1)
                ::_exit(1);
            sleepFor(bytePause(delay));
            if (byte == '\n')
                sleepFor(framePause(delay));
        }
        ::tcdrain(line);
        ::close(line);
        sleepFor(afterLastByte);
        ::_exit(0);
    }
    int status = 0;
    rusage used{};
    if (::wait4(child, &status, 0, &used) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 +
           double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3;
}

// Starts the program in a fresh folder and home, waits for its window, optionally starts a send,
// then closes the window. The settings file is there; the names file too when namesThere, as the
// first start leaves it.
Run runOnce(Display &display, const std::string &displayName, const QString &program,
            bool sendFirst, qint32 delay = 20, bool wholeSend = false, bool namesThere = false)
{
    QTemporaryDir folder;
    QTemporaryDir home;
    Run run;
    PtyBoard board(QStringLiteral("com1"));
    const QString ports = home.filePath(QStringLiteral("config/ledboard/ports"));
    if (!QDir().mkpath(ports) || !QFile::link(board.devicePath(), ports + "/com1"))
        return run;
    QFile settings(folder.filePath(QStringLiteral("tarvsetup.txt")));
    const QByteArray settingsText = "1\r\n" + QByteArray::number(delay) + "\r\n";
    if (!settings.open(QIODevice::WriteOnly) || settings.write(settingsText) != settingsText.size())
        return run;
    settings.close();
    QFile names(folder.filePath(QStringLiteral("isimler.txt")));
    const QByteArray namesText = QByteArray("1\r\n").repeated(10);
    if (namesThere &&
        (!names.open(QIODevice::WriteOnly) || names.write(namesText) != namesText.size()))
        return run;
    names.close();

    display.forgetEarlierEvents();
    const Clock::time_point started = Clock::now();
    const pid_t child = startProgram(program, folder.path(), home.path(), displayName);
    const xcb_window_t window = display.waitForMapped(20'000);
    if (!window) {
        endedAfter(child, Clock::now(), 0);
        return run;
    }
    run.mapped = milliseconds(Clock::now() - started);
    // Lets the start-up finish before anything is asked of the window.
    ::usleep(300'000);
    const auto threadsBefore = threadCpuMilliseconds(child);
    const double cpuBefore = processCpuMilliseconds(child);
    if (sendFirst && (!clickSend(displayName, window) || !board.waitForBytes(3, 10'000))) {
        endedAfter(child, Clock::now(), 0);
        return run;
    }
    if (wholeSend) {
        if (!board.waitForBytes(boardBytes, 30'000)) {
            endedAfter(child, Clock::now(), 0);
            return run;
        }
        ::usleep(afterLastByte * 1000);
        run.sendCpu = processCpuMilliseconds(child) - cpuBefore;
        run.threadCpu = threadShares(run.sendCpu, threadsBefore, threadCpuMilliseconds(child));
    }
    const Clock::time_point asked = Clock::now();
    display.askToClose(window);
    run.ended = endedAfter(child, asked, 10'000);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The bench's own links of pseudo-terminals go to a private location.
    QStandardPaths::setTestModeEnabled(true);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::string displayName;
    const pid_t server = startXvfb(displayName);
    if (server < 0)
        return std::fprintf(stderr, "cannot start Xvfb\n"), 1;
    int result = 0;
    {
        Display display(displayName);
        if (!display.valid())
            return std::fprintf(stderr, "cannot reach Xvfb on %s\n", displayName.c_str()), 1;
        // Another build of the program may be measured beside the same bare window.
        const QString ledboard =
            argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(LEDBOARD_PROGRAM);
        const QString bare = QStringLiteral(LEDBOARD_BARE_WINDOW);
        std::vector<double> programStarts, laterStarts, bareStarts, idleCloses, bareCloses,
            sendCloses;
        for (int round = 0; round < rounds && result == 0; ++round) {
            const Run idle = runOnce(display, displayName, ledboard, false);
            const Run plain = runOnce(display, displayName, bare, false);
            const Run later = runOnce(display, displayName, ledboard, false, 20, false, true);
            const Run sending = runOnce(display, displayName, ledboard, true);
            if (idle.ended < 0 || plain.ended < 0 || later.ended < 0 || sending.ended < 0) {
                std::fprintf(stderr, "round %d: a window did not map or a program did not end\n",
                             round);
                result = 1;
                break;
            }
            programStarts.push_back(idle.mapped);
            laterStarts.push_back(later.mapped);
            bareStarts.push_back(plain.mapped);
            idleCloses.push_back(idle.ended);
            bareCloses.push_back(plain.ended);
            sendCloses.push_back(sending.ended);
        }
        // The CPU time of whole sends, beside the raw sender's.
        std::vector<double> sendCpu[2];
        std::array<std::vector<double>, namedThreads + 1> threadCpu[2];
        std::vector<double> rawCpu[2];
        const qint32 delays[2] = {1, 20};
        for (int d = 0; d < 2 && result == 0; ++d) {
            // A delay-20 send lasts ten seconds: fewer rounds of it.
            const int sends = delays[d] == 20 ? std::max(1, rounds / 4) : rounds;
            for (int round = 0; round < sends && result == 0; ++round) {
                const Run sending = runOnce(display, displayName, ledboard, true, delays[d], true);
                PtyBoard board(QStringLiteral("com1"));
                const double raw = rawSenderCpu(board.devicePath(), delays[d]);
                if (sending.sendCpu < 0 || raw < 0) {
                    std::fprintf(stderr, "delay %d: a send did not end\n", delays[d]);
                    result = 1;
                    break;
                }
                sendCpu[d].push_back(sending.sendCpu);
                for (size_t i = 0; i <= namedThreads; ++i)
                    threadCpu[d][i].push_back(sending.threadCpu[i]);
                rawCpu[d].push_back(raw);
            }
        }
        if (result == 0) {
            const double start = median(programStarts);
            const double bareStart = median(bareStarts);
            const double sendClose = median(sendCloses);
            const double idleClose = median(idleCloses);
            std::printf("medians of %d rounds under Xvfb (min-max):\n", rounds);
            std::printf("  start-up to window mapped: %.1f ms (%s) / bare Qt window %.1f ms (%s) = "
                        "%.2fx\n",
                        start, spread(programStarts).c_str(), bareStart, spread(bareStarts).c_str(),
                        start / bareStart);
            const double laterStart = median(laterStarts);
            std::printf("  the same, names file already there: %.1f ms (%s) / bare Qt window = "
                        "%.2fx\n",
                        laterStart, spread(laterStarts).c_str(), laterStart / bareStart);
            std::printf(
                "  close mid-send to process ended: %.1f ms (%s) / closing the idle program "
                "%.1f ms (%s) = %.2fx (bare Qt window %.1f ms)\n",
                sendClose, spread(sendCloses).c_str(), idleClose, spread(idleCloses).c_str(),
                sendClose / idleClose, median(bareCloses));
            for (int d = 0; d < 2; ++d) {
                const double cpu = median(sendCpu[d]);
                const double raw = median(rawCpu[d]);
                std::printf(
                    "  whole program's CPU during a send, delay %d, %zu sends: %.1f ms (%s) "
                    "/ raw sender process %.1f ms (%s) = %.2fx, goal %.1f ms\n",
                    delays[d], sendCpu[d].size(), cpu, spread(sendCpu[d]).c_str(), raw,
                    spread(rawCpu[d]).c_str(), cpu / raw, 1.5 * raw + 5);
                std::printf("    of it, medians:");
                for (size_t i = 0; i <= namedThreads; ++i)
                    std::printf("%s %s %.1f ms (%s)", i ? "," : "",
                                i < namedThreads ? threadTitles[i] : "the rest",
                                median(threadCpu[d][i]), spread(threadCpu[d][i]).c_str());
                std::printf("\n");
            }
        }
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return result;
}
