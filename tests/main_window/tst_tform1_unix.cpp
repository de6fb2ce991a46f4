/*
 * Puts folders, FIFOs, devices and write-only files where start-up looks for its settings and
 * names, and kills first starts part-way, to check that the files end up as they were or complete.
 * The special files are tried on a TForm1 in this process, whose labels are read directly. The
 * other two tests start a separate program, because they need another user or a process that can
 * be killed, and compare its printed lines with those startOutput builds. Lines must match in
 * order and number, so a change to what the program prints has to be made in startOutput too.
 */
#include "fileprogramrun.h"
#include "tform1fixture.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The user nobody, for a start by a user whom the files' permissions bind (we run as root).
constexpr uid_t nobody = 65534;

// After a deliberate kill the two flags are read together: crashed is acceptable there if killed
// is set as well.
struct Run {
    bool killed = false; // by SIGKILL
    bool crashed = false;
    QStringList lines;
};

// Runs the program that reads the start-up files as start-up does, in folder, its command line
// led by prefix (another user, a tracer).
Run startInOtherProcess(const QString &folder, const QStringList &prefix = {})
{
    const FileProgramRun run = runFileProgram(QStringLiteral(LEDBOARD_FILE_PROGRAM),
                                              {QStringLiteral("start"), folder}, prefix);
    // Skipping empty parts drops the piece after the last newline. A line for an empty name
    // survives, as it still holds "name 0 ".
    return {run.killed, run.crashed, QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts)};
}

// Builds the expected lines in the order the program prints them, with the names numbered from 0:
// "7 3" with the names A and B gives "settings 7 3", "name 0 A", "name 1 B". An empty report adds
// no line.
QStringList startOutput(const QString &settings, const QStringList &names,
                        const QString &report = {})
{
    QStringList lines{QStringLiteral("settings ") + settings};
    // The name is filled in last, so a percent sign and digit inside it would not be taken for a
    // place marker.
    for (int k = 0; k < names.size(); ++k)
        lines.append(QStringLiteral("name %1 %2").arg(k).arg(names[k]));
    if (!report.isEmpty())
        lines.append(QStringLiteral("report ") + report);
    return lines;
}

// Sets owner and group to the same number, then the mode. It needs root for the chown, and if that
// fails the mode is not touched and the result is false.
bool giveToNobody(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), nobody, nobody) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

class tst_TForm1Unix : public QObject
{
    Q_OBJECT

private slots:
    void specialFilesAtStartup_data();
    void specialFilesAtStartup();
    void unreadableFileLeftAsItWas_data();
    void unreadableFileLeftAsItWas();
    void firstStartKilledAtEachFileCall();

private:
    // Searches the form's children by object name. An unknown name gives null, so pass a name the
    // form has set.
    QLabel *label(TForm1 &form, const char *name)
    {
        return form.findChild<QLabel *>(QLatin1String(name));
    }
};

// An empty node stands for an ordinary file with the default content, so each row disturbs one
// file. With bad settings the names are not taken either, although their file is in order: the
// rows keep Label4. With bad names the settings still count, hence com1, and the rows are empty.
void tst_TForm1Unix::specialFilesAtStartup_data()
{
    QTest::addColumn<QString>("settingsNode");
    QTest::addColumn<QString>("namesNode");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QStringList>("rows");

    // Neither read nor created: as in a folder that may not be written.
    QTest::newRow("settings file is a folder")
        << "folder" << QString() << "COM NO :com0" << repeated("Label4");
    QTest::newRow("settings file is a FIFO")
        << "fifo" << QString() << "COM NO :com0" << repeated("Label4");
    QTest::newRow("names file is a FIFO") << QString() << "fifo"
                                          << "COM NO :com1" << repeated("");
    QTest::newRow("names file is /dev/zero") << QString() << "zero"
                                             << "COM NO :com1" << repeated("");
    // The defaults are never written to a device of that name.
    QTest::newRow("settings file is a terminal")
        << "terminal" << QString() << "COM NO :com0" << repeated("Label4");
    QTest::newRow("names file is a terminal") << QString() << "terminal"
                                              << "COM NO :com1" << repeated("");
}

void tst_TForm1Unix::specialFilesAtStartup()
{
    QFETCH(QString, settingsNode);
    QFETCH(QString, namesNode);
    QFETCH(QString, label1);
    QFETCH(QStringList, rows);

    // The folder and terminal rows need neither FIFOs nor links to endless devices, so they run
    // where these cannot be made.
    const QStringList special{"fifo", "zero"};
    if ((special.contains(settingsNode) || special.contains(namesNode)) &&
        !TestFiles::specialFilesPossible())
        QSKIP("no FIFOs or links to devices on this system");
    QTemporaryDir folder;
    int terminal = -1;
    // Kept open until after the poll below: once the last holder of the device end is gone, poll
    // reports a hang-up on terminal, which would look like written data.
    int terminalDevice = -1;
    // The lambda must return nothing, because QCOMPARE and QVERIFY leave it with a bare return.
    const auto make = [&](const QString &name, const QString &node) {
        const QString path = folder.filePath(name);
        char device[256] = {};
        if (node == "terminal") {
            QCOMPARE(::openpty(&terminal, &terminalDevice, device, nullptr, nullptr), 0);
            QVERIFY(QFile::link(QString::fromLocal8Bit(device), path));
        } else if (node == "folder")
            QDir(folder.path()).mkdir(name);
        else if (node == "fifo")
            TestFiles::makeFifo(path);
        else if (node == "zero")
            TestFiles::linkToEndlessDevice(path);
        else
            TestFiles::write(path, name == "tarvsetup.txt" ? defaultSettings : defaultNames);
    };
    make(QStringLiteral("tarvsetup.txt"), settingsNode);
    make(QStringLiteral("isimler.txt"), namesNode);
    const QFileInfo settings(folder.filePath(QStringLiteral("tarvsetup.txt")));
    const QFileInfo names(folder.filePath(QStringLiteral("isimler.txt")));
    const QFileInfo before[] = {settings, names};

    ReportCapture capture;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    form.FormActivate();
    // The whole list is compared, so a second message would fail the test as well.
    QCOMPARE(capture.texts, QStringList{"I/O error 103."});
    QCOMPARE(label(form, "Label1")->text(), label1);
    QCOMPARE(rowNames(form), rows);
    // Each stays what it was.
    for (QFileInfo info : before) {
        const bool wasFile = info.isFile();
        const bool wasLink = info.isSymLink();
        info.refresh();
        QCOMPARE(info.isFile(), wasFile);
        QCOMPARE(info.isSymLink(), wasLink);
    }
    if (terminal >= 0) {
        // Whatever was written to the terminal would be there to read by now.
        pollfd watch{terminal, POLLIN, 0};
        // Poll gives 0 when 200 ms pass with nothing to read. The result is kept and both ends are
        // closed before the comparison, since a failed QCOMPARE returns at once.
        const int ready = ::poll(&watch, 1, 200);
        ::close(terminal);
        ::close(terminalDevice);
        QCOMPARE(ready, 0);
    }
}

// Without settings no name lines are expected at all, while unreadable names leave the 7 and 3
// from the settings file standing and print as empty.
void tst_TForm1Unix::unreadableFileLeftAsItWas_data()
{
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QStringList>("output");
    QTest::newRow("write-only settings file")
        << "tarvsetup.txt" << startOutput("0 0", {}, "I/O error 103");
    QTest::newRow("write-only names file")
        << "isimler.txt" << startOutput("7 3", repeated(""), "I/O error 103");
}

void tst_TForm1Unix::unreadableFileLeftAsItWas()
{
    QFETCH(QString, unreadable);
    QFETCH(QStringList, output);
    if (::geteuid() != 0)
        QSKIP("starting as another user needs root");
    QTemporaryDir folder;
    // These values differ from the defaults, so a file rewritten with defaults would show in the
    // comparison at the end.
    const QMap<QString, QByteArray> files{{"tarvsetup.txt", "7\r\n3\r\n"},
                                          {"isimler.txt", "A\r\nB\r\n"}};
    // The other user owns the folder and may create and replace files in it, so an unchanged file
    // is the program's doing and not that of the permissions.
    QVERIFY(giveToNobody(folder.path(), 0700));
    for (auto file = files.begin(); file != files.end(); ++file) {
        TestFiles::write(folder.filePath(file.key()), file.value());
        QVERIFY(giveToNobody(folder.filePath(file.key()), file.key() == unreadable ? 0200 : 0600));
    }

    // The two ids repeat the number in nobody and must change along with it. Clearing the groups
    // takes away those inherited from root.
    const Run run = startInOtherProcess(
        folder.path(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    QVERIFY(!run.crashed);
    QCOMPARE(run.lines, output);
    // Reading back works for the write-only file too, as this process is root.
    for (auto file = files.begin(); file != files.end(); ++file)
        QCOMPARE(TestFiles::read(folder.filePath(file.key())), file.value());
    // Hidden entries are listed so that a leftover temporary file would show, even one with a
    // leading dot. The list comes sorted by name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"isimler.txt", "tarvsetup.txt"}));
}

void tst_TForm1Unix::firstStartKilledAtEachFileCall()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
    // Every kind of call start-up makes on files, each killed at its first, second, ... use
    // until a start runs to its end without meeting that many.
    const QStringList calls{"openat", "newfstatat", "statx", "fcntl", "getrandom", "getdents64",
                            "flock",  "read",       "lseek", "write", "fsync",     "close",
                            "fchmod", "renameat2",  "link",  "unlink"};
    int kills = 0;
    for (const QString &call : calls) {
        for (int n = 1; n < 1000; ++n) {
            QTemporaryDir folder;
            // With read and 3 the option becomes inject=read:signal=KILL:when=3, which kills at
            // the third read. strace then ends by the same signal as the program it ran, so the
            // kill shows in killedRun.
            const Run killedRun = startInOtherProcess(
                folder.path(),
                {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                 QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n)});
            const QByteArray settings = TestFiles::read(folder.filePath("tarvsetup.txt"));
            const QByteArray names = TestFiles::read(folder.filePath("isimler.txt"));
            const QString where = QStringLiteral("killed at %1 number %2").arg(call).arg(n);
            // SIGKILL is the one abnormal end accepted; a crash of any other kind fails here.
            QVERIFY2(killedRun.killed || !killedRun.crashed, qPrintable(where));
            QVERIFY2(!QFile::exists(folder.filePath("tarvsetup.txt")) ||
                         settings == defaultSettings,
                     qPrintable(where));
            QVERIFY2(!QFile::exists(folder.filePath("isimler.txt")) || names == defaultNames,
                     qPrintable(where));
            // The next start finds either no file or a complete one, and so starts as the first.
            const Run next = startInOtherProcess(folder.path());
            QVERIFY2(next.lines == startOutput("1 1", repeated("1")), qPrintable(where));
            QCOMPARE(TestFiles::read(folder.filePath("tarvsetup.txt")), defaultSettings);
            QCOMPARE(TestFiles::read(folder.filePath("isimler.txt")), defaultNames);
            // Reached after the checks, so the undisturbed start is checked too. If a start makes
            // three such calls, n = 1, 2 and 3 are killed and n = 4 ends the loop.
            if (!killedRun.killed)
                break;
            ++kills;
        }
    }
    qInfo("first start: %d kill points, none tore a file", kills);
    // Without this the test would also pass if no kill had ever taken place.
    QVERIFY(kills > 0);
}
QTEST_MAIN(tst_TForm1Unix)
#include "tst_tform1_unix.moc"
