// Sends the ten rows from the real main window to a pseudo-terminal linked as com1 and prints,
// for each send, how long it took against its paced minimum (480·d + 20 ms) and the shortest
// and median gaps between two bytes as they arrived at the receiving end, and how many gaps were
// shorter than the byte pause less a clock tolerance.
//
//   bench_pacing [delay setting, default 1] [number of sends, default 5]

#include "linksettings.h"
#include "ptyboard.h"
#include "tform1.h"
#include "tmaskedit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Links the pseudo-terminal in a private test location, never in the user's ports folder.
    QStandardPaths::setTestModeEnabled(true);
    const qint32 delay = argc > 1 ? qint32(std::atoi(argv[1])) : 1;
    const int sends = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path());
    link = {1, delay};
    for (int i = 1; i <= TForm1::fieldCount; ++i)
        form.MaskEdit(i)->assign(QByteArray::number(i * 314159 % 10000000));
    QAction *send = form.findChild<QAction *>(QStringLiteral("YOLLA1"));

    const double nominal = 480.0 * std::max(delay, 0) + 20.0;
    const double shortestAllowed = 2.0 * std::max(delay, 0);
    // A pseudo-terminal hands bytes to its far end through a kernel work queue, which delays
    // single bytes by a few hundredths of a millisecond: gaps measured there scatter by as much.
    const double clockTolerance = 0.1;
    std::printf("delay setting %d: paced minimum %.0f ms, byte pause %.0f ms\n", delay, nominal,
                shortestAllowed);
    std::vector<double> ratios;
    for (int run = 1; run <= sends; ++run) {
        PtyBoard board(QStringLiteral("com1"), PtyBoard::Receiver::watchesClosely);
        if (!board.isValid()) {
            std::fprintf(stderr, "no pseudo-terminal\n");
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        send->trigger();
        const double took = double(clock.nsecsElapsed()) / 1e6;
        if (!board.waitForBytes(190, 5000) || board.received().size() != 190) {
            std::fprintf(stderr, "send %d: %lld bytes arrived, not 190\n", run,
                         qlonglong(board.received().size()));
            return 1;
        }
        const std::vector<qint64> arrivals = board.arrivals();
        std::vector<double> gaps;
        for (size_t i = 1; i < arrivals.size(); ++i)
            gaps.push_back(double(arrivals[i] - arrivals[i - 1]) / 1e6);
        std::sort(gaps.begin(), gaps.end());
        const auto belowTolerance = std::count_if(gaps.begin(), gaps.end(), [&](double gap) {
            return gap < shortestAllowed - clockTolerance;
        });
        ratios.push_back(took / nominal);
        std::printf("send %d: %.2f ms, ratio %.4f; gaps shortest %.3f ms, 1st percentile %.3f ms, "
                    "median %.3f ms, %d below %.1f ms\n",
                    run, took, took / nominal, gaps.front(), gaps[gaps.size() / 100],
                    gaps[gaps.size() / 2], int(belowTolerance), shortestAllowed - clockTolerance);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio best %.4f, median %.4f, worst %.4f\n", ratios.front(),
                ratios[ratios.size() / 2], ratios.back());
    return 0;
}
