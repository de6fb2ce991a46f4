#include "boardfixture.h"

#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The user nobody, whom the files' permissions bind (we run as root).
constexpr uid_t nobody = 65534;

struct stat statOf(const QString &path)
{
    struct stat st {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Starts the program that saves board files as "SAKLA" does: digit is what all twenty values
// hold, seconds how long it goes on saving (0: once).
void startSaving(QProcess &process, const QString &path, char digit, int seconds,
                 const QStringList &prefix = {})
{
    QStringList arguments = prefix;
    arguments << QStringLiteral(LEDBOARD_FILE_PROGRAM) << QStringLiteral("save") << path
              << QString(QLatin1Char(digit)) << QString::number(seconds);
    process.start(arguments.takeFirst(), arguments);
}

} // namespace

class tst_BoardFilesUnix : public QObject
{
    Q_OBJECT

private slots:
    void saveKeepsWhatTheFileIs_data();
    void saveKeepsWhatTheFileIs();
    void saveAsAnotherUser_data();
    void saveAsAnotherUser();
    void twoProgramsSavingOneName();
};

void tst_BoardFilesUnix::saveKeepsWhatTheFileIs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // Each is written in place, as the one file it is.
    QTest::newRow("a hard link kept") << "board.led"
                                      << "hard link";
    QTest::newRow("another user's file keeps its owner") << "board.led"
                                                         << "owned by nobody";
    QTest::newRow("a writable file in a folder that may not be written") << "board.led"
                                                                         << "locked folder";
    // Replaced, beside a temporary of a name of its own.
    QTest::newRow("a name of 255 bytes") << QString(251, 'b') + ".led"
                                         << "long name";
}

void tst_BoardFilesUnix::saveKeepsWhatTheFileIs()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    Board board;
    const QString path = board.path(name);
    TestFiles::write(path, "old\r\n");
    if (kind == "hard link")
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(board.path("other.led")).constData()),
                 0);
    if (kind == "owned by nobody" &&
        (::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0))
        QSKIP("giving a file to another user needs root");
    if (kind == "locked folder" && !TestFiles::makeUnwritable(board.files.path()))
        QSKIP("cannot make a folder unwritable here");
    const struct stat before = statOf(path);
    const QStringList namesBefore = board.fileNames();
    board.assign(numberedFields());
    board.save(path);
    if (kind == "locked folder")
        TestFiles::makeWritable(board.files.path());

    QCOMPARE(board.reports.texts, QStringList());
    QCOMPARE(TestFiles::read(path), fileOf(numberedFields()));
    QCOMPARE(board.fileNames(), namesBefore);
    const struct stat after = statOf(path);
    if (kind != "long name")
        QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_nlink, before.st_nlink);
    if (kind == "hard link")
        QCOMPARE(TestFiles::read(board.path("other.led")), fileOf(numberedFields()));
}

void tst_BoardFilesUnix::saveAsAnotherUser_data()
{
    QTest::addColumn<mode_t>("mode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("saved");
    // The folder is root's and may not be written by the user; the file is the user's.
    QTest::newRow("writable file") << mode_t(0644) << QByteArray("saved 1 failed 0\n") << true;
    QTest::newRow("read-only file")
        << mode_t(0444) << QByteArray("failure File access denied\nsaved 0 failed 1\n") << false;
}

void tst_BoardFilesUnix::saveAsAnotherUser()
{
    QFETCH(mode_t, mode);
    QFETCH(QByteArray, output);
    QFETCH(bool, saved);
    if (::geteuid() != 0)
        QSKIP("saving as another user needs root");
    Board board;
    QCOMPARE(::chmod(QFile::encodeName(board.files.path()).constData(), 0755), 0);
    const QString path = board.path();
    TestFiles::write(path, "old\r\n");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chown(name.constData(), nobody, nobody), 0);
    QCOMPARE(::chmod(name.constData(), mode), 0);

    QProcess process;
    startSaving(process, path, '5', 0,
                {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardOutput(), output);
    QCOMPARE(TestFiles::read(path), saved ? boardOf('5') : QByteArray("old\r\n"));
    QCOMPARE(statOf(path).st_uid, nobody);
    QCOMPARE(board.fileNames(), QStringList{"board.led"});
}

void tst_BoardFilesUnix::twoProgramsSavingOneName()
{
    // Two programs save the same name over and over while this one reads it: every reading finds
    // one complete save, and each program's every save succeeds.
    Board board;
    const QString path = board.path();
    TestFiles::write(path, boardOf('1'));
    QProcess first;
    QProcess second;
    startSaving(first, path, '1', 3);
    startSaving(second, path, '2', 3);
    QVERIFY(first.waitForStarted() && second.waitForStarted());
    QSet<QByteArray> seen;
    int readings = 0;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        const QByteArray content = TestFiles::read(path);
        ++readings;
        QVERIFY2(
            content == boardOf('1') || content == boardOf('2'),
            qPrintable(QStringLiteral("%1 bytes at reading %2").arg(content.size()).arg(readings)));
        seen.insert(content);
        first.waitForFinished(1);
        second.waitForFinished(1);
    }
    for (QProcess *process : {&first, &second}) {
        const QByteArray output = process->readAllStandardOutput();
        QVERIFY2(output.startsWith("saved ") && output.endsWith(" failed 0\n"), output.constData());
        QVERIFY2(output.split(' ').value(1).toInt() > 0, output.constData());
    }
    QCOMPARE(seen.size(), 2);
    QCOMPARE(board.fileNames(), QStringList{"board.led"});
}
QTEST_MAIN(tst_BoardFilesUnix)
#include "tst_boardfiles_unix.moc"
