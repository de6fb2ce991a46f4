/*
 * Checks when a SendSchedule calls for the next send and when it wants to look at the file again.
 * The schedule is told what happened, by sendStarted, fileSeen and sendFailed, and is then asked
 * through due or nextLook. Times are passed in as arguments, so the tests lay out whole histories
 * as offsets from one origin and never wait. The file is likewise only a FileStamp made from a
 * letter.
 */
#include "sendschedule.h"

#include <QTest>

using namespace std::chrono_literals;

class tst_SendSchedule : public QObject
{
    Q_OBJECT

private slots:
    void decisions_data();
    void decisions();
    void nextLook_data();
    void nextLook();
};

namespace
{

// A file's state by a letter: A, B, C … are different contents, "-" no file.
FileStamp stampOf(const QString &state)
{
    // A FileStamp left at its defaults stands for a missing file.
    FileStamp stamp;
    if (state == QLatin1String("-"))
        return stamp;
    stamp.exists = true;
    // The letter's code serves as the size, 65 for A and 66 for B, so different letters give
    // stamps that differ.
    stamp.size = state.at(0).unicode();
    return stamp;
}

} // namespace

// Each step: "start MS STATE" (a send begins, reading the file in that state), "seen MS STATE"
// (a look at the file), "failed MS" (the send that began last failed for the port), "due MS" or
// "idle MS" (whether a send is to begin then).
void tst_SendSchedule::decisions_data()
{
    QTest::addColumn<bool>("watch");
    QTest::addColumn<int>("every"); // milliseconds, 0 for none
    QTest::addColumn<QStringList>("steps");
    // Nothing has been sent yet, so the first send does not wait for the file to settle.
    QTest::newRow("the first send at once") << true << 0 << QStringList{"seen 0 A", "due 0"};
    // A change must stand for 500 ms: B is seen at 100, so 599 is too early and 600 is due.
    QTest::newRow("a change once it has settled")
        << true << 0
        << QStringList{"start 0 A", "seen 50 A", "idle 5000", "seen 100 B", "idle 599", "due 600"};
    // Each new state starts the 500 ms again, so C at 300 and D at 700 move the send to 1200.
    // Seeing D once more at 1199 is no change and must not delay it.
    QTest::newRow("a burst gives one send after its last change")
        << true << 0 << QStringList{"start 0 A",    "seen 100 B",  "seen 300 C",  "idle 700",
                                    "seen 700 D",   "idle 1199",   "seen 1199 D", "due 1200",
                                    "start 1200 D", "seen 1250 D", "idle 9000"};
    // The wait runs from the look that found the change, 4000 + 500, since the schedule cannot
    // know when during the send it happened.
    QTest::newRow("a change during a send is served after it")
        << true << 0 << QStringList{"start 0 A", "seen 4000 B", "idle 4499", "due 4500"};
    QTest::newRow("a file emptied and written again waits for the last write")
        << true << 0 << QStringList{"start 0 A",  "seen 100 E", "idle 599",
                                    "seen 599 F", "idle 1098",  "due 1099"};
    QTest::newRow("a file gone is waited for")
        << true << 0 << QStringList{"start 0 A",   "seen 100 -", "idle 5000",
                                    "seen 5000 B", "idle 5499",  "due 5500"};
    // The file is compared with what was sent last, not with the look before, so the return to A
    // cancels the wait that B began.
    QTest::newRow("back as it was sent: nothing to send")
        << true << 0 << QStringList{"start 0 A", "seen 100 B", "seen 200 A", "idle 9000"};
    QTest::newRow("without watching, changes are not sent")
        << false << 0 << QStringList{"start 0 A", "seen 100 B", "idle 9000"};
    // The second send began 30 ms late, and the period counts from there: 1030 + 1000 is 2030, not
    // 2000.
    QTest::newRow("a period from each send's beginning")
        << false << 1000 << QStringList{"start 0 A",    "idle 999",  "due 1000",
                                        "start 1030 A", "idle 2029", "due 2030"};
    // The time overrun is not made up for: after the late start at 1500 the next send waits a full
    // period, until 2500.
    QTest::newRow("a send longer than the period: the next at once")
        << false << 1000 << QStringList{"start 0 A", "due 1500", "start 1500 A", "idle 2499"};
    // The two seconds count from the failure, not from the start: 100 + 2000, then 2200 + 2000. A
    // start drops the pending retry, so without another failure nothing is due at 9000.
    QTest::newRow("a send the port failed is tried every two seconds")
        << true << 0 << QStringList{"start 0 A", "failed 100",   "seen 150 A",  "idle 2099",
                                    "due 2100",  "start 2100 A", "failed 2200", "idle 4199",
                                    "due 4200",  "start 4200 A", "idle 9000"};
    // The change is due at 300 + 500, before the retry at 2100. Starting that send also drops the
    // retry, hence idle at 2700.
    QTest::newRow("a port failure, then a change: the change is sent once settled")
        << true << 0 << QStringList{"start 0 A", "failed 100",  "seen 300 B", "idle 799",
                                    "due 800",   "start 800 B", "idle 2700"};
    QTest::newRow("a port failure on a period: tried again before the period ends")
        << false << 60000 << QStringList{"start 0 A", "failed 50", "idle 2049", "due 2050"};
    // The change brings the send forward to 600, and the period starts afresh from it, ending at
    // 2600.
    QTest::newRow("a change and a period: whichever comes first")
        << true << 2000 << QStringList{"start 0 A",   "seen 100 B", "due 600",
                                       "start 600 B", "idle 2599",  "due 2600"};
}

void tst_SendSchedule::decisions()
{
    QFETCH(bool, watch);
    QFETCH(int, every);
    QFETCH(QStringList, steps);
    // The table's 0 becomes an empty optional; passed on as it is, it would be a period of no
    // length.
    SendSchedule schedule(watch, every > 0 ? std::optional(std::chrono::milliseconds(every))
                                           : std::nullopt);
    const SendSchedule::Time origin = SendSchedule::Clock::now();
    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        const SendSchedule::Time at = origin + std::chrono::milliseconds(words[1].toInt());
        // Steps run in order on one schedule, so each check depends on those before it. start and
        // seen need a third word; a first word other than the three handled here is a check, where
        // due expects true and anything else false.
        if (words[0] == QLatin1String("start"))
            schedule.sendStarted(stampOf(words[2]), at);
        else if (words[0] == QLatin1String("seen"))
            schedule.fileSeen(stampOf(words[2]), at);
        else if (words[0] == QLatin1String("failed"))
            schedule.sendFailed(at);
        else
            QVERIFY2(schedule.due(at) == (words[0] == QLatin1String("due")), qPrintable(step));
    }
}

void tst_SendSchedule::nextLook_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("startedAt");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("look");
    QTest::newRow("watching only: the poll time") << 0 << 0 << 300 << 350;
    // The next poll would be at 980 + 50 = 1030, but the period ends at 1000, and the earlier of
    // the two counts.
    QTest::newRow("the period ends before the next poll") << 1000 << 0 << 980 << 1000;
    QTest::newRow("the period ends later") << 1000 << 0 << 500 << 550;
    // The period ended at 1000, before now. The answer is now itself, so a caller is not given a
    // time in the past.
    QTest::newRow("the period is over: now") << 1000 << 0 << 1200 << 1200;
}

void tst_SendSchedule::nextLook()
{
    QFETCH(int, every);
    QFETCH(int, startedAt);
    QFETCH(int, now);
    QFETCH(int, look);
    SendSchedule schedule(true, every > 0 ? std::optional(std::chrono::milliseconds(every))
                                          : std::nullopt);
    const SendSchedule::Time origin = SendSchedule::Clock::now();
    schedule.sendStarted(stampOf(QStringLiteral("A")),
                         origin + std::chrono::milliseconds(startedAt));
    QCOMPARE(schedule.nextLook(origin + std::chrono::milliseconds(now), 50ms),
             origin + std::chrono::milliseconds(look));
}

QTEST_APPLESS_MAIN(tst_SendSchedule)
#include "tst_sendschedule.moc"
