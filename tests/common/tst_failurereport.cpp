/*
 * Checks what the user gets to see when something fails: the wording of the message, the title
 * made from the program's path, and the handling of an exception thrown inside a command. The
 * first two tests call the static functions directly, one table row at a time. The last one goes
 * through a real QAction, so the exception arises within a signal delivery, where
 * FailureReport::run has to stop it before it reaches Qt.
 */
#include "failurereport.h"
#include "reportcapture.h"

#include <QAction>
#include <QTest>

#include <stdexcept>

class tst_FailureReport : public QObject
{
    Q_OBJECT

private slots:
    void fullStop_data();
    void fullStop();
    void title_data();
    void title();
    void failureInCommandIsShownAndProgramGoesOn();
};

void tst_FailureReport::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("digit") << "I/O error 103"
                           << "I/O error 103.";
    QTest::newRow("closing parenthesis") << "Unable to open com port (win error code: 2)"
                                         << "Unable to open com port (win error code: 2)";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    // With the next row this pins the rule to character order, not to the kind of character: "/"
    // (0x2F) gets a full stop added, while "-" (0x2D), "." (0x2E) and ")" (0x29) do not.
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("minus sorts before") << "a-"
                                        << "a-";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_FailureReport::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(FailureReport::textFor(message), shown);
}

void tst_FailureReport::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/ledboard"
                           << "ledboard";
    QTest::newRow("Windows program") << "C:/Program Files/ledboard/ledboard.exe"
                                     << "ledboard";
    QTest::newRow("extension") << "C:/Program Files/LED/LEDBOARD.EXE"
                               << "Ledboard";
    // The title stops at the first dot of the file name, so tarv.v2.exe gives tarv and not
    // tarv.v2.
    QTest::newRow("first dot") << "/opt/tarv.v2.exe"
                               << "tarv";
    QTest::newRow("mixed case") << "ProJect1.exe"
                                << "Project1";
    // The first character keeps its case and the rest are lowered: p stays small, ROJECT1 becomes
    // roject1.
    QTest::newRow("lower case first") << "pROJECT1.exe"
                                      << "project1";
}

void tst_FailureReport::title()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(FailureReport::applicationTitle(path), title);
}

void tst_FailureReport::failureInCommandIsShownAndProgramGoesOn()
{
    ReportCapture reports;
    QAction command;
    int runs = 0;
    QObject::connect(&command, &QAction::triggered, [&] {
        FailureReport::run([&] {
            ++runs;
            throw std::runtime_error("Invalid numeric input");
        });
    });
    command.trigger();
    // The second trigger proves that the first exception did not break the connection: the command
    // runs and reports again.
    command.trigger();
    QCOMPARE(runs, 2);
    QCOMPARE(reports.texts, (QStringList{"Invalid numeric input.", "Invalid numeric input."}));
    QCOMPARE(reports.captions.first(), QStringLiteral("tst_failurereport"));
}

QTEST_MAIN(tst_FailureReport)
#include "tst_failurereport.moc"
