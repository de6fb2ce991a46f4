#include "boardsender.h"
#include "expectedboard.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace
{

// What happened to the one line a sender made, kept by the test beyond the line's life.
struct LineRecord {
    QThread *madeOn = nullptr;
    QThread *destroyedOn = nullptr;
    QStringList events;
    QByteArray bytes;
};

// A line that records what the send does with it, and fails its open when told to.
class RecordingLine : public BoardLine
{
public:
    RecordingLine(LineRecord &record, bool openFails) : m_record(record), m_openFails(openFails)
    {
        m_record.madeOn = QThread::currentThread();
    }
    ~RecordingLine() override { m_record.destroyedOn = QThread::currentThread(); }
    RecordingLine(const RecordingLine &) = delete;
    RecordingLine &operator=(const RecordingLine &) = delete;

    void openFor(const LinkSettings &settings) override
    {
        m_record.events.append(QStringLiteral("open %1").arg(settings.portNumber));
        if (m_openFails)
            throw std::runtime_error("no line");
    }
    void writeByte(char byte) override { m_record.bytes.append(byte); }
    void finish() override { m_record.events.append(QStringLiteral("finish")); }
    void close() override { m_record.events.append(QStringLiteral("close")); }
    std::chrono::milliseconds longestStop() const override
    {
        return std::chrono::milliseconds(250);
    }

private:
    LineRecord &m_record;
    bool m_openFails = false;
};

} // namespace

// Sends through BoardSender on a line that records them: the bytes, the order of the line's
// steps, what the sender tells, and the thread the line lives on.
class tst_BoardSender : public QObject
{
    Q_OBJECT

private slots:
    void send_data();
    void send();
};

void tst_BoardSender::send_data()
{
    QTest::addColumn<BoardValueTexts>("texts");
    QTest::addColumn<bool>("openFails");
    QTest::addColumn<QStringList>("events");

    const BoardValueTexts typed = ExpectedBoard::valueTexts(
        {"1234567", "",  "   1234", "0000005", "7", "42", "9999999", "1", "", "",
         "100",     "2", "3",       "4",       "5", "6",  "12 34",   "8", "", "0000000"});
    QTest::newRow("typed values") << typed << false << QStringList{"open 4", "finish"};
    QTest::newRow("empty fields") << ExpectedBoard::valueTexts({}) << false
                                  << QStringList{"open 4", "finish"};
    QTest::newRow("line that does not open") << typed << true << QStringList{"open 4"};
}

void tst_BoardSender::send()
{
    QFETCH(BoardValueTexts, texts);
    QFETCH(bool, openFails);
    QFETCH(QStringList, events);

    LineRecord record;
    {
        BoardSender sender(
            [&record, openFails] { return std::make_unique<RecordingLine>(record, openFails); });
        QVERIFY(record.madeOn != QThread::currentThread());
        QCOMPARE(sender.longestStop(), std::chrono::milliseconds(250));
        QSignalSpy opened(&sender, &BoardSender::opened);
        QSignalSpy rows(&sender, &BoardSender::rowsSent);
        QSignalSpy ended(&sender, &BoardSender::ended);

        sender.start(LinkSettings{4, 0}, texts);
        QVERIFY(sender.busy());
        QVERIFY(ended.wait(10'000));
        QVERIFY(!sender.busy());
        QCOMPARE(record.events, events);
        const auto failure = ended.at(0).at(1).value<std::exception_ptr>();
        if (openFails) {
            QCOMPARE(ended.at(0).at(0).toBool(), false);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(failure));
            QCOMPARE(opened.count(), 0);
            QCOMPARE(record.bytes, QByteArray());
        } else {
            QCOMPARE(ended.at(0).at(0).toBool(), true);
            QVERIFY(!failure);
            QCOMPARE(opened.count(), 1);
            QCOMPARE(rows.last().at(0).toInt(), BoardShape::rows);
            QCOMPARE(record.bytes, ExpectedBoard::frames(texts));
        }
    }
    // Made and destroyed on the sending thread, never on the one that asked for the send.
    QVERIFY(record.destroyedOn);
    QCOMPARE(record.destroyedOn, record.madeOn);
}

QTEST_GUILESS_MAIN(tst_BoardSender)
#include "tst_boardsender.moc"
