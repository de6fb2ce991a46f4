/*
 * Feeds prepared driver answers to two decisions and checks the results: whether the line settings
 * count as applied although the driver refused them, and which error number a write ends with.
 * Each _data method fills a table, and the method of the same name runs once per row and fetches
 * the columns by name, so names and types must agree in both. No port is opened, because the
 * answers are passed in as plain values.
 */
#include "commanswers.h"

#include <QTest>

#include <optional>

using CommAnswers::LineState;

// QTest keeps column values by meta type, so the optional types are declared to it before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(std::optional<LineState>)
Q_DECLARE_METATYPE(std::optional<quint32>)

namespace
{

// What the port asks for: 9600 bits per second, 8 data bits, no parity (0), 1 stop bit (0), no
// flow control.
constexpr LineState asked{9600, 8, 0, 0, false, false, false, false};
// Windows' error numbers of the drivers' other answers.
constexpr quint32 invalidParameter = 87;
constexpr quint32 generalFailure = 31;
constexpr quint32 accessDenied = 5;

// Takes the state by value and returns the changed copy, so asked stays untouched and a row can
// differ from it in a single field.
LineState with(LineState state, void (*change)(LineState &))
{
    change(state);
    return state;
}

} // namespace

// The port's decisions on what Windows' calls answered, for the answers of every kind of driver.
class tst_CommAnswers : public QObject
{
    Q_OBJECT

private slots:
    void lineSettingsTook_data();
    void lineSettingsTook();
    void writeFailure_data();
    void writeFailure();
};

void tst_CommAnswers::lineSettingsTook_data()
{
    QTest::addColumn<quint32>("refusal");
    QTest::addColumn<std::optional<LineState>>("readBack");
    QTest::addColumn<bool>("took");

    // Differs from asked in speed, frame and three of the four flags; only the sixth value is the
    // same.
    const LineState before{38400, 7, 2, 2, true, false, true, true};
    QTest::newRow("DTR and RTS refused, the rest applied")
        << CommAnswers::notSupported << std::optional(asked) << true;
    QTest::newRow("refused and nothing applied")
        << CommAnswers::notSupported << std::optional(before) << false;
    QTest::newRow("refused, the speed applied but not the parity")
        << CommAnswers::notSupported
        << std::optional(with(asked, [](LineState &s) { s.parity = 2; })) << false;
    QTest::newRow("refused, the frame applied but not the stop bits")
        << CommAnswers::notSupported
        << std::optional(with(asked, [](LineState &s) { s.stopBits = 2; })) << false;
    QTest::newRow("refused, hardware flow control left on")
        << CommAnswers::notSupported
        << std::optional(with(asked, [](LineState &s) { s.ctsFlow = true; })) << false;
    QTest::newRow("refused, XON/XOFF left on")
        << CommAnswers::notSupported
        << std::optional(with(asked, [](LineState &s) { s.xonXoffIn = true; })) << false;
    // Without settings to compare there is no proof that they were applied, so the refusal stands.
    QTest::newRow("refused, the state cannot be read back")
        << CommAnswers::notSupported << std::optional<LineState>() << false;
    // The settings read back equal those asked for, yet the result is false: a match outweighs the
    // refusal only when that is notSupported.
    QTest::newRow("invalid parameter, though applied")
        << invalidParameter << std::optional(asked) << false;
    QTest::newRow("general failure") << generalFailure << std::optional(asked) << false;
    QTest::newRow("access denied") << accessDenied << std::optional<LineState>() << false;
}

void tst_CommAnswers::lineSettingsTook()
{
    QFETCH(quint32, refusal);
    QFETCH(std::optional<LineState>, readBack);
    QFETCH(bool, took);
    QCOMPARE(CommAnswers::lineSettingsTook(asked, refusal, readBack), took);
}

void tst_CommAnswers::writeFailure_data()
{
    QTest::addColumn<bool>("endedInTime");
    QTest::addColumn<std::optional<quint32>>("resultError");
    QTest::addColumn<quint32>("taken");
    QTest::addColumn<quint32>("handed");
    QTest::addColumn<quint32>("failure");

    constexpr quint32 handleGone = 6;
    constexpr quint32 aborted = 995;
    // A failure of 0 means that the write succeeded.
    QTest::newRow("every byte taken") << true << std::optional<quint32>() << 1u << 1u << 0u;
    QTest::newRow("not ended in time")
        << false << std::optional<quint32>() << 0u << 1u << CommAnswers::timedOut;
    // The missed deadline decides before the count does: 1 of 1 bytes taken is still a time-out.
    QTest::newRow("not in time, though taken")
        << false << std::optional<quint32>() << 1u << 1u << CommAnswers::timedOut;
    QTest::newRow("result failed")
        << true << std::optional(accessDenied) << 0u << 1u << accessDenied;
    QTest::newRow("device gone") << true << std::optional(handleGone) << 0u << 1u << handleGone;
    QTest::newRow("aborted") << true << std::optional(aborted) << 0u << 1u << aborted;
    // The driver reports no error here, but 3 of 4 bytes is not a complete write, so it counts as
    // a time-out.
    QTest::newRow("fewer bytes taken than handed")
        << true << std::optional<quint32>() << 3u << 4u << CommAnswers::timedOut;
}

void tst_CommAnswers::writeFailure()
{
    QFETCH(bool, endedInTime);
    QFETCH(std::optional<quint32>, resultError);
    QFETCH(quint32, taken);
    QFETCH(quint32, handed);
    QFETCH(quint32, failure);
    QCOMPARE(CommAnswers::writeFailure(endedInTime, resultError, taken, handed), failure);
}

QTEST_APPLESS_MAIN(tst_CommAnswers)
#include "tst_commanswers.moc"
