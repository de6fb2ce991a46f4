/*
 * Checks what a save on a Unix system does to the file under its name: its bytes, inode, owner,
 * group, mode, attributes and links, and the names beside it. Some tests save through the main
 * window that Board holds; others start the separate save program, so that a save can run as
 * another user, race a second one or be killed midway. Most tests read their rows from a _data
 * function, and a string or flag in the row picks the setup, which must be complete before the
 * state to compare with is recorded. Where root rights, strace or file system support is lacking,
 * the test concerned skips.
 */
#include "boardfixture.h"
#include "fileprogramrun.h"

#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

// The user nobody, whom the files' permissions bind (we run as root).
constexpr uid_t nobody = 65534;

// Follows a symbolic link, so the numbers are those of the file it leads to. The braces zero the
// struct first, so no field is indeterminate should the call fail.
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
    // The prefix leads, so the command to start is setpriv when there is one and the save program
    // itself when there is none.
    QStringList arguments = prefix;
    arguments << QStringLiteral(LEDBOARD_FILE_PROGRAM) << QStringLiteral("save") << path
              << QString(QLatin1Char(digit)) << QString::number(seconds);
    // takeFirst shortens the list that is then passed by reference, so start gets only what
    // follows the command.
    process.start(arguments.takeFirst(), arguments);
}

// The user nobody's command line prefix, for a save made by a user whom permissions bind.
const QStringList asNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

// A group nobody is not in.
constexpr gid_t sharedGroup = 50;

// Twenty old values, longer than the new ones, so that a file cut too late would show it.
QByteArray oldBoard()
{
    QByteArray bytes;
    for (int i = 1; i <= BoardShape::values; ++i)
        bytes += "old value " + QByteArray::number(i) + "\r\n";
    return bytes;
}

// The outcome of one finished save: killed separates a run ended by the injected signal from one
// that came to its own end, and only in the latter case do the tests look at output.
struct SaveRun {
    bool killed = false;
    QByteArray output;
};

// Runs one save in another process, its command line led by prefix (a tracer, another user).
SaveRun runSave(const QStringList &save, const QStringList &prefix)
{
    // save holds the program's own arguments from the verb on, for example "save", path, "7", "0"
    // or "settings", path, "2", "20".
    const FileProgramRun run = runFileProgram(QStringLiteral(LEDBOARD_FILE_PROGRAM), save, prefix);
    return {run.killed, run.output};
}

// Sets owner and mode as well as group, and needs root to give a file away. The mode comes last
// because a change of owner can clear mode bits; if chown fails, the mode is left alone and the
// result is false.
bool setGroup(const QString &path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

// Qt Test runs the slots in this order, and a test with a _data slot once for each of its rows.
// Every run makes its own temporary folders, so no row sees the files of another.
class tst_BoardFilesUnix : public QObject
{
    Q_OBJECT

private slots:
    void saveKeepsWhatTheFileIs_data();
    void saveKeepsWhatTheFileIs();
    void saveAsAnotherUser_data();
    void saveAsAnotherUser();
    void twoProgramsSavingOneName();
    void saveKilledAtEachCall_data();
    void saveKilledAtEachCall();
    void replacementKeepsWhatTheFileIs_data();
    void replacementKeepsWhatTheFileIs();
    void leftoverTemporaries_data();
    void leftoverTemporaries();
    void saveOntoLink_data();
    void saveOntoLink();
};

// kind is matched by its text in the test below. A new kind needs its own branch there, since an
// unknown string sets up nothing and the row would test a plain file.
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
    // With a second name on the same inode, a save that replaced the file would leave the old
    // bytes under "other.led" and drop the link count from 2 to 1. Both are compared further down.
    if (kind == "hard link")
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(board.path("other.led")).constData()),
                 0);
    // The chown is tried only as root. If the save then made a new file in place of this one, the
    // new file would start out as root's, which the comparison of st_uid would show.
    if (kind == "owned by nobody" &&
        (::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0))
        QSKIP("giving a file to another user needs root");
    if (kind == "locked folder" && !TestFiles::makeUnwritable(board.files.path()))
        QSKIP("cannot make a folder unwritable here");
    // Recorded after the setup above, because a hard link raises st_nlink and adds a name, and
    // chown changes st_uid.
    const struct stat before = statOf(path);
    const QStringList namesBefore = board.fileNames();
    board.assign(numberedFields());
    board.save(path);
    // Undone before the first comparison: a failed QCOMPARE returns at once, and the temporary
    // folder would then have to be removed while still locked.
    if (kind == "locked folder")
        TestFiles::makeWritable(board.files.path());

    QCOMPARE(board.reports.texts, QStringList());
    QCOMPARE(TestFiles::read(path), fileOf(numberedFields()));
    QCOMPARE(board.fileNames(), namesBefore);
    const struct stat after = statOf(path);
    // The long name, 251 letters and ".led" for 255 bytes, is the one row whose file is replaced,
    // so only there may the inode change. In the other rows an equal inode proves writing in
    // place. Owner and link count must hold either way.
    if (kind != "long name")
        QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_nlink, before.st_nlink);
    if (kind == "hard link")
        QCOMPARE(TestFiles::read(board.path("other.led")), fileOf(numberedFields()));
}

// output is the program's whole standard output, compared byte for byte. A refused save prints its
// failure line before the counts.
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
    // QTemporaryDir makes a folder for its owner alone. With 0755 nobody can reach the file but
    // cannot create a temporary beside it, so the save has to write in place, and a mode of 0444
    // forbids that too.
    QCOMPARE(::chmod(QFile::encodeName(board.files.path()).constData(), 0755), 0);
    const QString path = board.path();
    TestFiles::write(path, "old\r\n");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chown(name.constData(), nobody, nobody), 0);
    QCOMPARE(::chmod(name.constData(), mode), 0);

    QProcess process;
    // 0 seconds means a single save, so the two counts in the output add up to 1.
    startSaving(process, path, '5', 0,
                {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardOutput(), output);
    // A refused save must leave the old bytes whole, not an emptied file.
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
    // A complete board is there from the start, since the first reading may come before either
    // program has saved.
    TestFiles::write(path, boardOf('1'));
    QProcess first;
    QProcess second;
    startSaving(first, path, '1', 3);
    startSaving(second, path, '2', 3);
    QVERIFY(first.waitForStarted() && second.waitForStarted());
    QSet<QByteArray> seen;
    int readings = 0;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        // Reads without agreeing on a turn with the savers. A file caught while being emptied or
        // half written would match neither board, and the message would give its size and the
        // number of the reading.
        const QByteArray content = TestFiles::read(path);
        ++readings;
        QVERIFY2(
            content == boardOf('1') || content == boardOf('2'),
            qPrintable(QStringLiteral("%1 bytes at reading %2").arg(content.size()).arg(readings)));
        seen.insert(content);
        // Besides pausing for up to a millisecond, waitForFinished lets QProcess notice the end of
        // its program. No event loop runs here, so without it state() would not change and the
        // loop would not end.
        first.waitForFinished(1);
        second.waitForFinished(1);
    }
    for (QProcess *process : {&first, &second}) {
        const QByteArray output = process->readAllStandardOutput();
        QVERIFY2(output.startsWith("saved ") && output.endsWith(" failed 0\n"), output.constData());
        // For "saved 57 failed 0" the split gives "saved", "57", "failed", "0", and entry 1 is the
        // count. A missing entry would turn into 0 and fail, as would a program that never saved.
        QVERIFY2(output.split(' ').value(1).toInt() > 0, output.constData());
    }
    // Both contents must have been met, so the readings did overlap with saves; a run that only
    // ever saw the '1' it started with proves nothing.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(board.fileNames(), QStringList{"board.led"});
}
// save lists the program's arguments with the bare file name in second place, which the test
// exchanges for the full path in its temporary folder. newBytes is what that command leaves when
// it runs to its end.
void tst_BoardFilesUnix::saveKilledAtEachCall_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("oldBytes");
    QTest::addColumn<QStringList>("save");
    QTest::addColumn<QByteArray>("newBytes");
    const QStringList board{"save", "board.led", "7", "0"};
    const QStringList settings{"settings", "tarvsetup.txt", "2", "20"};
    // 9 bytes, where the new settings have 7, so this file too needs a cut after being written in
    // place.
    const QByteArray oldSettings = "12\r\n345\r\n";
    const QByteArray newSettings = "2\r\n20\r\n";
    QTest::newRow("board file replaced") << "board.led"
                                         << "plain" << oldBoard() << board << boardOf('7');
    QTest::newRow("board file of a shared group") << "board.led"
                                                  << "group" << oldBoard() << board << boardOf('7');
    QTest::newRow("board file with a second name")
        << "board.led"
        << "hard link" << oldBoard() << board << boardOf('7');
    QTest::newRow("board file through the user's own link")
        << "board.led"
        << "own link" << oldBoard() << board << boardOf('7');
    QTest::newRow("another user's board file")
        << "board.led"
        << "owned by nobody" << oldBoard() << board << boardOf('7');
    QTest::newRow("board file in a folder the user may not write")
        << "board.led"
        << "locked folder" << oldBoard() << board << boardOf('7');
    QTest::newRow("settings file replaced") << "tarvsetup.txt"
                                            << "plain" << oldSettings << settings << newSettings;
    QTest::newRow("settings file with a second name")
        << "tarvsetup.txt"
        << "hard link" << oldSettings << settings << newSettings;
}

// Runs the same save again and again under strace, which kills it at the nth use of one system
// call, and looks at the file each time. If a save uses a call twice, n = 1 and n = 2 are kill
// points, and the run with n = 3 ends normally and moves on to the next call. Old or new bytes
// must be found whole, whichever point was hit.
void tst_BoardFilesUnix::saveKilledAtEachCall()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QStringList, save);
    QFETCH(QByteArray, newBytes);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
    if (::geteuid() != 0)
        QSKIP("files of other users and groups need root");
    // Every kind of call a save makes, each killed at its first, second, ... use until a save
    // runs to its end without meeting that many.
    const QStringList calls{"openat",     "newfstatat", "statx",     "fcntl",        "getrandom",
                            "getdents64", "flock",      "fstat",     "fchown",       "listxattr",
                            "flistxattr", "getxattr",   "fsetxattr", "fremovexattr", "fchmod",
                            "pwrite64",   "write",      "ftruncate", "fsync",        "close",
                            "rename",     "renameat2",  "unlink",    "readlink"};
    int killPoints = 0;
    for (const QString &call : calls) {
        for (int n = 1; n < 1000; ++n) {
            // A new folder for each run, so that a temporary left by one killed save cannot
            // influence the next.
            QTemporaryDir folder;
            const QString path = folder.filePath(name);
            const QString otherName = folder.filePath(QStringLiteral("second name"));
            TestFiles::write(path, oldBytes);
            // -f follows threads and child processes, and -o sends the trace to /dev/null, away
            // from the output compared below. Only the call named in trace= is watched, and when=
            // picks its nth use.
            QStringList prefix{"strace",
                               "-f",
                               "-qq",
                               "-o",
                               "/dev/null",
                               "-e",
                               "trace=" + call,
                               "-e",
                               QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n)};
            if (kind == "hard link")
                QCOMPARE(::link(QFile::encodeName(path).constData(),
                                QFile::encodeName(otherName).constData()),
                         0);
            if (kind == "group")
                QVERIFY(setGroup(path, 0, sharedGroup, 0664));
            if (kind == "owned by nobody")
                QVERIFY(setGroup(path, nobody, nobody, 0644));
            // The real file moves to the second name and the link takes the name that is saved to.
            // The link is made by root, who also runs the save.
            if (kind == "own link") {
                QVERIFY(QFile::rename(path, otherName));
                QVERIFY(QFile::link(otherName, path));
            }
            if (kind == "locked folder") {
                QVERIFY(setGroup(path, nobody, nobody, 0644));
                QVERIFY(setGroup(folder.path(), 0, 0, 0755));
                // setpriv goes after strace, so the tracer keeps root's rights and only the save
                // loses them. Uses of the call by setpriv itself are counted too; a kill there
                // must leave the old bytes.
                prefix += asNobody;
            }
            // Turns "save", "board.led", "7", "0" into the same list with the full path in second
            // place.
            const QStringList here = QStringList(save.first()) << path << save.mid(2);
            const SaveRun run = runSave(here, prefix);
            const QByteArray after = TestFiles::read(path);
            const QString where = QStringLiteral("killed at %1 number %2: %3 bytes")
                                      .arg(call)
                                      .arg(n)
                                      .arg(after.size());
            // Only between the write and the cut may new bytes be followed by old ones, after
            // the last line, where reading never looks.
            const bool cutPending = call == "ftruncate" && run.killed &&
                                    after == newBytes + oldBytes.mid(newBytes.size());
            QVERIFY2(after == oldBytes || after == newBytes || cutPending, qPrintable(where));
            // Both names must show the same bytes even after a kill, which would fail if the save
            // put a new file under one of them.
            if (kind == "hard link")
                QVERIFY2(TestFiles::read(otherName) == after, qPrintable(where));
            // symLinkTarget is empty for an ordinary file, so this also fails if the link itself
            // was replaced.
            if (kind == "own link")
                QVERIFY2(QFileInfo(path).symLinkTarget() == otherName, qPrintable(where));
            // Holds at each kill point, so a replacement must have its group before it takes over
            // the name.
            if (kind == "group")
                QVERIFY2(statOf(path).st_gid == sharedGroup, qPrintable(where));
            // The nth use was never reached, so this save is complete: no further n can hit
            // anything. The output begins with "saved" for boards, which add counts, and for
            // settings alike.
            if (!run.killed) {
                QVERIFY2(run.output.startsWith("saved"), run.output.constData());
                QCOMPARE(after, newBytes);
                break;
            }
            ++killPoints;
        }
    }
    qInfo("%s: %d kill points, none tore the file", QTest::currentDataTag(), killPoints);
    // Without this the test would pass even if no signal was ever delivered, since each call's
    // first run would then simply finish.
    QVERIFY(killPoints > 0);
}

namespace
{

// A POSIX access list as the system stores it: the file's owner, group and others with the
// permissions of mode 0664, the user nobody with reading, and the mask.
QByteArray accessList()
{
    // One entry takes 8 bytes: tag, permissions and id. With the 4 bytes of the version, the five
    // entries make 44 bytes.
    const auto entry = [](quint16 tag, quint16 permissions, quint32 id) {
        QByteArray bytes;
        bytes.append(reinterpret_cast<const char *>(&tag), 2);
        bytes.append(reinterpret_cast<const char *>(&permissions), 2);
        bytes.append(reinterpret_cast<const char *>(&id), 4);
        return bytes;
    };
    constexpr quint32 version = 2;
    constexpr quint32 none = 0xFFFFFFFF;
    // The entries stand in rising order of tag, as the kernel demands. Only the entry for nobody
    // names an id; the others carry none. The mask of 6 agrees with mode 0664, because the group
    // bits of a file with a list show the mask.
    return QByteArray(reinterpret_cast<const char *>(&version), 4) + entry(0x01, 6, none) +
           entry(0x02, 4, nobody) + entry(0x04, 6, none) + entry(0x10, 6, none) +
           entry(0x20, 4, none);
}

// Nothing is returned when the attribute is absent or longer than the buffer; an attribute that
// exists but is empty gives an empty array instead. The 44 bytes of accessList and the short user
// value fit well within 256.
std::optional<QByteArray> attributeOf(const QString &path, const char *attribute)
{
    char value[256];
    const ssize_t size =
        ::getxattr(QFile::encodeName(path).constData(), attribute, value, sizeof value);
    return size < 0 ? std::nullopt : std::optional(QByteArray(value, size));
}

} // namespace

// sameFile says whether the inode must survive, that is, whether writing in place is expected. An
// empty value means the attribute is not set beforehand and must not be there afterwards.
void tst_BoardFilesUnix::replacementKeepsWhatTheFileIs_data()
{
    QTest::addColumn<bool>("byNobody");
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("folderDefaultList");
    const QByteArray user = "user.origin";
    const QByteArray list = "system.posix_acl_access";
    // Root can give the replacement the file's group: the file is replaced. Nobody, who is not in
    // the group, cannot: the file is written in place.
    QTest::newRow("saved by root") << false << false << user << QByteArray("scanner") << false;
    QTest::newRow("saved by a user outside the group")
        << true << true << user << QByteArray("scanner") << false;
    QTest::newRow("an access list, saved by root")
        << false << false << list << accessList() << false;
    QTest::newRow("an access list, saved by a user outside the group")
        << true << true << list << accessList() << false;
    // A new file would take on the folder's default list, which the file has not.
    QTest::newRow("no access list in a folder with a default one")
        << false << false << list << QByteArray() << true;
}

void tst_BoardFilesUnix::replacementKeepsWhatTheFileIs()
{
    QFETCH(bool, byNobody);
    QFETCH(bool, sameFile);
    QFETCH(QByteArray, attribute);
    QFETCH(QByteArray, value);
    QFETCH(bool, folderDefaultList);
    if (::geteuid() != 0)
        QSKIP("files of other groups need root");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.led"));
    const QByteArray name = QFile::encodeName(path);
    TestFiles::write(path, oldBoard());
    const uid_t owner = byNobody ? nobody : 0;
    // The folder belongs to the saver, who may therefore create files in it. What keeps nobody
    // from replacing the file is its group alone.
    QVERIFY(setGroup(folder.path(), owner, owner, 0755));
    QVERIFY(setGroup(path, owner, sharedGroup, 0664));
    // Set after the mode, since a chmod on a file with an access list would change the list's
    // mask.
    if (!value.isEmpty() && ::setxattr(name.constData(), attribute.constData(), value.constData(),
                                       size_t(value.size()), 0) != 0)
        QSKIP("this file system keeps no such attribute");
    // The default list is given to the folder only now, when the file already exists; a file
    // created later would have inherited it.
    if (folderDefaultList &&
        ::setxattr(QFile::encodeName(folder.path()).constData(), "system.posix_acl_default",
                   accessList().constData(), size_t(accessList().size()), 0) != 0)
        QSKIP("this file system keeps no access lists");
    const struct stat before = statOf(path);

    const SaveRun run = runSave({"save", path, "4", "0"}, byNobody ? asNobody : QStringList());
    QCOMPARE(run.output, QByteArray("saved 1 failed 0\n"));
    QCOMPARE(TestFiles::read(path), boardOf('4'));
    const struct stat after = statOf(path);
    QCOMPARE(after.st_ino == before.st_ino, sameFile);
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, sharedGroup);
    QCOMPARE(after.st_mode, before.st_mode);
    // An absent attribute counts as empty, so the last row passes only if the saved file took no
    // list from its folder.
    QCOMPARE(attributeOf(path, attribute.constData()).value_or(QByteArray()), value);
    // Hidden names are listed too, because the temporaries start with a dot.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"board.led"});
}

// The ages of 11 and 9 minutes lie on either side of the limit beyond which a save clears a
// leftover away. Age alone is not enough: a lock on the file keeps it.
void tst_BoardFilesUnix::leftoverTemporaries_data()
{
    QTest::addColumn<int>("ageMinutes");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("removed");
    QTest::newRow("old leftover") << 11 << false << true;
    QTest::newRow("recent temporary") << 9 << false << false;
    QTest::newRow("old temporary a save holds") << 11 << true << false;
}

void tst_BoardFilesUnix::leftoverTemporaries()
{
    QFETCH(int, ageMinutes);
    QFETCH(bool, held);
    QFETCH(bool, removed);
    Board board;
    // Has to be a name that a save takes for one of its own temporaries, or the old leftover would
    // not be removed.
    const QString leftover = board.path(QStringLiteral(".ledsave-k1ll3d00"));
    // 100 of 180 bytes, which is eleven whole lines of 9 bytes and one digit, as after a save
    // stopped midway.
    TestFiles::write(leftover, boardOf('1').left(100));
    QFile file(leftover);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Set after the writing, which would renew the time; 11 minutes become 660 seconds back.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * ageMinutes),
                             QFileDevice::FileModificationTime));
    // As a save that is still writing holds its temporary.
    QProcess holder;
    if (held) {
        holder.start(QStringLiteral("flock"), {"--exclusive", leftover, "sleep", "30"});
        QVERIFY(holder.waitForStarted());
        // waitForStarted only tells that flock runs, not that it has the lock yet, so it gets a
        // moment to take it. The sleep of 30 seconds keeps the lock held while the board is saved.
        QTest::qWait(200);
    }
    board.assign(numberedFields());
    board.save(board.path());
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(board.reports.texts, QStringList());
    QCOMPARE(TestFiles::read(board.path()), fileOf(numberedFields()));
    QCOMPARE(QFile::exists(leftover), !removed);
}

// Gives ten rows for each of the two files. The link's folder is root's, so "folder owner" means
// root, and for a save by root the user's own link is the folder owner's as well.
void tst_BoardFilesUnix::saveOntoLink_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("byNobody");
    QTest::addColumn<QString>("linkOwner");
    QTest::addColumn<bool>("sharedFolder");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("followed");
    // A link in a folder everyone may write, with the sticky bit (/tmp, a shared folder), is
    // followed only when it is the saving user's own or the folder owner's, as the kernel's guard
    // would have it, whether the machine has that guard on or not (here it is off).
    for (const char *file : {"board.led", "tarvsetup.txt"}) {
        for (const bool byNobody : {false, true}) {
            const char *user = byNobody ? "nobody" : "root";
            for (const bool dangling : {false, true}) {
                const char *to = dangling ? "a name not yet there" : "the user's file";
                QTest::addRow("%s by %s: a stranger's link to %s", file, user, to)
                    << file << byNobody << "stranger" << true << dangling << false;
                QTest::addRow("%s by %s: the user's own link to %s", file, user, to)
                    << file << byNobody << "saver" << true << dangling << true;
            }
        }
        QTest::addRow("%s by nobody: the folder owner's link", file)
            << file << true << "folder owner" << true << false << true;
        QTest::addRow("%s by nobody: a stranger's link in a folder of one user", file)
            << file << true << "stranger" << false << false << true;
    }
}

void tst_BoardFilesUnix::saveOntoLink()
{
    QFETCH(QString, file);
    QFETCH(bool, byNobody);
    QFETCH(QString, linkOwner);
    QFETCH(bool, sharedFolder);
    QFETCH(bool, dangling);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("links and files of other users need root");
    const uid_t saver = byNobody ? nobody : 0;
    constexpr uid_t stranger = 4242;
    // The link's folder is root's; the file the link leads to lies in a folder of the saver's.
    QTemporaryDir linkFolder;
    QTemporaryDir victimFolder;
    QVERIFY(linkFolder.isValid() && victimFolder.isValid());
    // 01777 is the shared folder with its sticky bit; 0755 is a folder only root may write, where
    // a link is followed whoever owns it.
    QVERIFY(setGroup(linkFolder.path(), 0, 0, sharedFolder ? 01777 : 0755));
    QVERIFY(setGroup(victimFolder.path(), saver, saver, 0755));
    const QString victim = victimFolder.filePath(QStringLiteral("victim"));
    const QByteArray victimBytes("victim's bytes\n");
    TestFiles::write(victim, victimBytes);
    QVERIFY(setGroup(victim, saver, saver, 0644));
    // The name for a dangling link is never created here, so it can exist afterwards only if a
    // save followed the link.
    const QString target = dangling ? victimFolder.filePath(QStringLiteral("nologin")) : victim;
    const QString link = QDir(linkFolder.path()).filePath(file);
    const QByteArray linkName = QFile::encodeName(link);
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), linkName.constData()), 0);
    const uid_t owner = linkOwner == "saver" ? saver : linkOwner == "stranger" ? stranger : 0;
    // lchown changes the link itself, where chown would follow it to the target, which may not
    // exist.
    QCOMPARE(::lchown(linkName.constData(), owner, owner), 0);
    const QStringList victimNames =
        QDir(victimFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    const bool board = file == "board.led";
    const QStringList save =
        board ? QStringList{"save", link, "4", "0"} : QStringList{"settings", link, "3", "12"};
    const SaveRun run = runSave(save, byNobody ? asNobody : QStringList());
    QVERIFY(!run.killed);
    const QByteArray refused("failure File access denied\n");
    if (!followed) {
        // The board command adds its counts after the failure line; the settings command prints
        // the failure alone.
        QCOMPARE(run.output, board ? refused + "saved 0 failed 1\n" : refused);
        QCOMPARE(TestFiles::read(victim), victimBytes);
        // The unchanged list of names shows that a refused save made no file through a dangling
        // link and left no temporary.
        QCOMPARE(
            QDir(victimFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System),
            victimNames);
    } else {
        QCOMPARE(run.output, board ? QByteArray("saved 1 failed 0\n") : QByteArray("saved\n"));
        QCOMPARE(TestFiles::read(target), board ? boardOf('4') : QByteArray("3\r\n12\r\n"));
        // Also covers the dangling case, where the save has created the target and the new file
        // must be the saver's.
        QCOMPARE(statOf(target).st_uid, saver);
    }
    // The link stays as it was, and nothing else comes beside it.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    // QDir::System is needed for a link whose target does not exist, which QDir would otherwise
    // leave out.
    QCOMPARE(QDir(linkFolder.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{file});
}

// The moc file is included below because the class with Q_OBJECT is defined in this source and not
// in a header.
QTEST_MAIN(tst_BoardFilesUnix)
#include "tst_boardfiles_unix.moc"
