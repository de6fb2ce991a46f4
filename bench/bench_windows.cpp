// What the windows cost the window thread, beside a bare Qt program built here: the CPU time of
// the window thread for a round trip main window -> setup window -> main window ("SETUP", then
// "RED"; in the bare program a menu command that shows a second window and a button on it that
// hides it), and for one step of the port field's arrows against a bare QSpinBox's step, and
// against a QSpinBox beside a word-wrapped QLabel whose text changes with each step, as the setup
// window's line below its buttons does. Rounds run turn about; medians and spreads are printed.
// Runs on the offscreen platform unless another is asked for.
//
//   bench_windows [number of rounds, default 30]

#include "benchfigures.h"
#include "linksettings.h"
#include "programwindows.h"
#include "tform1.h"
#include "tform2.h"
#include "tspinedit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <time.h>

namespace
{

double threadCpuMilliseconds()
{
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// Lets the window system's events through until the window is active.
bool becomesActive(QWidget &window)
{
    for (int wait = 0; wait < 5000 && !window.isActiveWindow(); ++wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QCoreApplication::processEvents();
    return window.isActiveWindow();
}

double cpuOf(const std::function<void()> &steps)
{
    const double before = threadCpuMilliseconds();
    steps();
    return threadCpuMilliseconds() - before;
}

// A bare Qt program of the same build: a main window with a menu bar and 30 line edits, and a
// second window with two spin boxes and two buttons.
struct BareProgram {
    BareProgram()
    {
        auto *fields = new QWidget(&main);
        auto *layout = new QVBoxLayout(fields);
        for (int field = 0; field < 30; ++field)
            layout->addWidget(new QLineEdit(fields));
        main.setCentralWidget(fields);
        show = main.menuBar()->addAction(QStringLiteral("SETUP"));
        QObject::connect(show, &QAction::triggered, &second, [this] {
            second.show();
            second.raise();
            second.activateWindow();
        });
        auto *secondLayout = new QVBoxLayout(&second);
        spin = new QSpinBox(&second);
        spin->setRange(1, 20);
        secondLayout->addWidget(spin);
        secondLayout->addWidget(new QSpinBox(&second));
        secondLayout->addWidget(new QPushButton(QStringLiteral("KABUL"), &second));
        hide = new QPushButton(QStringLiteral("RED"), &second);
        secondLayout->addWidget(hide);
        QObject::connect(hide, &QPushButton::clicked, &second, [this] {
            second.hide();
            main.activateWindow();
        });

        // The spin box with a line of text beside it that tells of each number.
        auto *toldLayout = new QVBoxLayout(&told);
        toldSpin = new QSpinBox(&told);
        toldSpin->setRange(1, 20);
        toldLayout->addWidget(toldSpin);
        auto *line = new QLabel(&told);
        line->setWordWrap(true);
        line->setTextFormat(Qt::PlainText);
        line->setFixedWidth(182);
        toldLayout->addWidget(line);
        QObject::connect(toldSpin, &QSpinBox::valueChanged, line, [line](int value) {
            line->setText(QStringLiteral("com%1: /dev/ttyS%2 is the serial device this number "
                                         "reaches now")
                              .arg(value)
                              .arg(value - 1));
        });
    }

    QMainWindow main;
    QWidget second;
    QAction *show = nullptr;
    QSpinBox *spin = nullptr;
    QPushButton *hide = nullptr;
    QWidget told;
    QSpinBox *toldSpin = nullptr;
};

} // namespace

// The offscreen platform warns at every raise; the figures are what the bench prints.
void quietPlatform(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietPlatform);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));
    // The ports folder of a private location, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir folder;

    Program program(folder.path());
    BareProgram bare;
    auto *setup = program.form1.findChild<QAction *>(QStringLiteral("SETUP1"));
    auto *red = program.form2.findChild<QPushButton *>(QStringLiteral("Button2"));
    auto *portField = program.form2.findChild<TSpinEdit *>(QStringLiteral("SpinEdit1"));
    program.form1.show();
    bare.main.show();

    std::vector<double> programTrips;
    std::vector<double> bareTrips;
    std::vector<double> programSteps;
    std::vector<double> bareSteps;
    std::vector<double> toldSteps;
    bare.told.show();
    for (int round = 0; round < rounds; ++round) {
        program.form1.activateWindow();
        if (!becomesActive(program.form1))
            return std::fprintf(stderr, "the main window does not become active\n"), 1;
        programTrips.push_back(cpuOf([&] {
            setup->trigger();
            becomesActive(program.form2);
            QTest::mouseClick(red, Qt::LeftButton);
            becomesActive(program.form1);
        }));
        bare.main.activateWindow();
        if (!becomesActive(bare.main))
            return std::fprintf(stderr, "the bare window does not become active\n"), 1;
        bareTrips.push_back(cpuOf([&] {
            bare.show->trigger();
            becomesActive(bare.second);
            QTest::mouseClick(bare.hide, Qt::LeftButton);
            becomesActive(bare.main);
        }));

        // One arrow step, up and down by turns so that the field never stops at an end.
        const Qt::Key key = round % 2 == 0 ? Qt::Key_Up : Qt::Key_Down;
        setup->trigger();
        becomesActive(program.form2);
        portField->setFocus();
        programSteps.push_back(cpuOf([&] {
            QTest::keyClick(portField, key);
            QCoreApplication::processEvents();
        }));
        QTest::mouseClick(red, Qt::LeftButton);
        bare.show->trigger();
        becomesActive(bare.second);
        bare.spin->setFocus();
        bareSteps.push_back(cpuOf([&] {
            QTest::keyClick(bare.spin, key);
            QCoreApplication::processEvents();
        }));
        QTest::mouseClick(bare.hide, Qt::LeftButton);
        bare.told.activateWindow();
        becomesActive(bare.told);
        bare.toldSpin->setFocus();
        toldSteps.push_back(cpuOf([&] {
            QTest::keyClick(bare.toldSpin, key);
            QCoreApplication::processEvents();
        }));
    }

    const double trip = median(programTrips);
    const double bareTrip = median(bareTrips);
    const double step = median(programSteps);
    const double bareStep = median(bareSteps);
    const double toldStep = median(toldSteps);
    std::printf("window-thread CPU, medians of %d rounds on the %s platform (min-max):\n", rounds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  main -> setup -> main: %.3f ms (%s) / bare two windows %.3f ms (%s) = %.2fx\n",
                trip, spread(programTrips).c_str(), bareTrip, spread(bareTrips).c_str(),
                trip / bareTrip);
    std::printf("  one spin step:         %.3f ms (%s) / bare QSpinBox %.3f ms (%s) = %.2fx\n",
                step, spread(programSteps).c_str(), bareStep, spread(bareSteps).c_str(),
                step / bareStep);
    std::printf("                         / QSpinBox beside a wrapped QLabel told each step "
                "%.3f ms (%s) = %.2fx\n",
                toldStep, spread(toldSteps).c_str(), step / toldStep);
    return 0;
}
