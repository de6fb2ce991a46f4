/*
 * Checks how a send is logged: first the text of one line and its time stamp, then the appending
 * of lines to a file. The text tests compare what sendLogLine and localTimeStamp return and need
 * no disk. The file tests hand appendToLog a path in a temporary folder and read the bytes back
 * through contentOf, for a new file, a growing one and two threads at once. A folder that does not
 * exist must end in SendLogFailure.
 */
#include "sendlog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

// The send log's lines, and their appending to a real file in a folder of the test's own.
class tst_SendLog : public QObject
{
    Q_OBJECT

private slots:
    void line();
    void timeStamp();
    void appended();
    void appendedAtOnce();
    void unwritable();
};

namespace
{

// A file that cannot be opened gives a text of its own, so a log that was never created does not
// pass for an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

} // namespace

void tst_SendLog::line()
{
    SendLogEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.port = QStringLiteral("com3 /dev/ttyUSB0");
    // A file name with a line end in it still gives one line.
    entry.source =
        QStringLiteral("today.xml, the central bank's bulletin 2026/252 of 31.12.2026\n");
    entry.outcome = QStringLiteral("sent");
    BoardValueTexts texts;
    texts.fill("       ");
    texts[0] = "   3392";
    texts[19] = "  02173";
    entry.texts = texts;
    const QList<QByteArray> fields = sendLogLine(entry).split('\t');
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields[0], localTimeStamp(entry.time).toUtf8());
    QCOMPARE(fields[1], "com3 /dev/ttyUSB0");
    QCOMPARE(fields[2], "today.xml, the central bank's bulletin 2026/252 of 31.12.2026 ");
    // The 20 texts share one field, with a bar between neighbours: text 0, then 18 blank ones,
    // then text 19 with no bar after it.
    QCOMPARE(fields[3], "   3392|" + QByteArray("       |").repeated(18) + "  02173");
    QCOMPARE(fields[4], "sent\n");

    // Without texts their field stays, but empty, so two tabs meet and the outcome is still the
    // fifth field.
    entry.texts.reset();
    entry.outcome = QStringLiteral("Unable to open com port (win error code: 2)");
    QVERIFY(sendLogLine(entry).endsWith("\t\tUnable to open com port (win error code: 2)\n"));
}

void tst_SendLog::timeStamp()
{
    const QDateTime instant(QDate(2026, 12, 31), QTime(12, 45, 2), Qt::UTC);
    const QString stamp = localTimeStamp(instant);
    // The offset must be in digits even where local time is UTC: +00:00 matches, a Z does not.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)"))
                 .match(stamp)
                 .hasMatch(),
             qPrintable(stamp));
    // The local time and its offset name the same instant.
    QCOMPARE(QDateTime::fromString(stamp, Qt::ISODate).toUTC(), instant);
}

void tst_SendLog::appended()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gönderim.log"));
    appendToLog(path, "first\n");
    QCOMPARE(contentOf(path), "first\n");
    appendToLog(path, "second\n");
    QCOMPARE(contentOf(path), "first\nsecond\n");
}

void tst_SendLog::appendedAtOnce()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shared.log"));
    constexpr int lines = 400;
    const auto writer = [&path](char letter) {
        const QByteArray line = QByteArray(300, letter) + '\n';
        for (int i = 0; i < lines; ++i)
            appendToLog(path, line);
    };
    // Nothing in the threads catches a SendLogFailure, so one thrown there ends the whole test
    // program.
    std::thread first(writer, 'a');
    std::thread second(writer, 'b');
    first.join();
    second.join();
    const QList<QByteArray> written = contentOf(path).split('\n');
    // 2 * 400 lines split at their line ends give 800 pieces and an empty one after the last, 801.
    // Lines mixed into each other would leave pieces that are not 300 equal letters, and the
    // counts below would fall short.
    QCOMPARE(written.size(), 2 * lines + 1);
    QCOMPARE(written.count(QByteArray(300, 'a')), lines);
    QCOMPARE(written.count(QByteArray(300, 'b')), lines);
}

void tst_SendLog::unwritable()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("missing/send.log"));
    try {
        appendToLog(path, "line\n");
        QFAIL("a log in a missing folder was written");
    } catch (const SendLogFailure &failure) {
        QVERIFY2(QString::fromStdString(failure.what())
                     .startsWith(QStringLiteral("the log %1 cannot be written").arg(path)),
                 failure.what());
    }
    QVERIFY(!QFile::exists(path));
}

QTEST_APPLESS_MAIN(tst_SendLog)
#include "tst_sendlog.moc"
