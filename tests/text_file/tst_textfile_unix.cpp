/*
 * Runs TextFile against regular files, symbolic links, FIFOs and device nodes, and checks the
 * number that failureCodeFromErrno gives for an errno. The tests that vary their input take it
 * from rows in the function of the same name ending in _data. The file tests open, write and close
 * in that order and ask for the failure between the stages, so that a code can be tied to the
 * opening, to a line or to the closing. Afterwards they look at the file system itself: contents,
 * inode, node type and leftover names.
 */
#include "failurecodes.h"
#include "testfiles.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The text file on what only POSIX systems have: errno, symbolic links, FIFOs and device nodes.
class tst_TextFileUnix : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each row. Assigning the new
    // folder destroys the previous one, so no row meets another row's files.
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }
    void errnoCodes_data();
    void errnoCodes();
    void writeBufferFailsAtFullBuffer_data();
    void writeBufferFailsAtFullBuffer();
    void createIfAbsent_data();
    void createIfAbsent();
    void replacingThroughSymbolicLink();
    void specialFiles_data();
    void specialFiles();

private:
    QString fileWith(const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_folder;
};

// The name is fixed, so a test can have one such file at a time.
QString tst_TextFileUnix::fileWith(const QByteArray &bytes)
{
    const QString path = m_folder->filePath(QStringLiteral("input.txt"));
    TestFiles::write(path, bytes);
    return path;
}

void tst_TextFileUnix::errnoCodes_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::newRow("ENOENT") << ENOENT << 2;
    QTest::newRow("ENOTDIR") << ENOTDIR << 3;
    QTest::newRow("EMFILE") << EMFILE << 4;
    // Both this and EROFS are expected as 5, so the code does not tell which errno it came from.
    QTest::newRow("EACCES") << EACCES << 5;
    QTest::newRow("EROFS") << EROFS << 5;
    QTest::newRow("EBUSY") << EBUSY << 32;
    QTest::newRow("ENOSPC") << ENOSPC << 112;
    // Linux numbers EIO 5, which would read "File access denied".
    QTest::newRow("EIO") << EIO << 1117;
    QTest::newRow("EEXIST") << EEXIST << 80;
    // Stands for an errno without a code of its own: the number is expected back unchanged.
    QTest::newRow("ELOOP keeps its number") << ELOOP << ELOOP;
}

void tst_TextFileUnix::errnoCodes()
{
    QFETCH(int, error);
    QFETCH(int, code);
    QCOMPARE(failureCodeFromErrno(error), code);
}

void tst_TextFileUnix::writeBufferFailsAtFullBuffer_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("failingLine"); // 0: at the closing

    // Nine bytes a line: the 128th byte is written during line 15.
    QTest::newRow("past one buffer") << 20 << 15;
    // 14 lines make 126 bytes, which still fit in 128, so nothing reaches the device before the
    // closing.
    QTest::newRow("within one buffer") << 14 << 0;
}

void tst_TextFileUnix::writeBufferFailsAtFullBuffer()
{
    QFETCH(int, lines);
    QFETCH(int, failingLine);
    TextFile file;
    // Linux lets this device be opened and refuses each write with ENOSPC, so a failure shows when
    // the buffer is written out, not when a line is added.
    file.create(QStringLiteral("/dev/full"));
    QCOMPARE(file.takeFailure(), 0);
    int failedAt = -1;
    for (int line = 1; line <= lines; ++line) {
        file.writeLine("1234567");
        // takeFailure() stands left of && so that it is called after every line, also once a
        // failure was seen; failedAt keeps the first line.
        if (file.takeFailure() != 0 && failedAt < 0)
            failedAt = line;
    }
    file.close();
    // -1 means no line failed. It becomes 0 only if the closing reports a failure, so a run
    // without any failure matches neither row.
    if (failedAt < 0 && file.failureCode() != 0)
        failedAt = 0;
    QCOMPARE(failedAt, failingLine);
    if (failingLine == 0)
        QCOMPARE(file.failureCode(), 112);
}

void tst_TextFileUnix::createIfAbsent_data()
{
    QTest::addColumn<QString>("present"); // what has the name before
    QTest::addColumn<int>("openCode");
    QTest::addColumn<bool>("created");

    // A null string matches none of the branches that make something, so the name stays free.
    QTest::newRow("nothing") << QString() << 0 << true;
    QTest::newRow("a file") << "file" << 5 << false;
    QTest::newRow("a link to nothing") << "dangling link" << 5 << false;
    QTest::newRow("a FIFO") << "fifo" << 5 << false;
    QTest::newRow("a folder") << "folder" << 5 << false;
    // Made by another program while this one wrote: that file is kept, and that is no failure.
    QTest::newRow("a file made meanwhile") << "file made meanwhile" << 0 << false;
}

void tst_TextFileUnix::createIfAbsent()
{
    QFETCH(QString, present);
    QFETCH(int, openCode);
    QFETCH(bool, created);
    const QString path = m_folder->filePath(QStringLiteral("new.txt"));
    const QByteArray name = QFile::encodeName(path);
    // The comparison is exact, so "file made meanwhile" makes nothing here; its file comes later,
    // between writing and closing.
    if (present == "file")
        TestFiles::write(path, "theirs\r\n");
    else if (present == "dangling link")
        QVERIFY(QFile::link(m_folder->filePath(QStringLiteral("nowhere")), path));
    else if (present == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
    else if (present == "folder")
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("new.txt")));
    struct stat before {
    };
    // lstat looks at the link itself. With stat, a link to nothing would count as absent. When
    // this fails, "before" is not filled in, and it is read only where existed is true.
    const bool existed = ::lstat(name.constData(), &before) == 0;

    TextFile file;
    file.createIfAbsent(path);
    QCOMPARE(file.takeFailure(), openCode);
    // 202 bytes with the line ending, more than the 128-byte buffer, so data has been written out
    // before the name is checked.
    file.writeLine(QByteArray(200, '1'));
    // Nothing has the name until the file is complete.
    if (!existed)
        QVERIFY(!QFileInfo::exists(path));
    if (present == "file made meanwhile")
        TestFiles::write(path, "theirs\r\n");
    // Takes whatever writing to a file that did not open has left, so that the next call reports
    // the closing alone.
    file.takeFailure();
    file.close();
    // A refused opening, code 5, makes the closing report 103. The file made meanwhile expects 0
    // although its content is not ours.
    QCOMPARE(file.takeFailure(), openCode ? 103 : 0);

    struct stat after {
    };
    QCOMPARE(::lstat(name.constData(), &after) == 0, true);
    if (created) {
        QCOMPARE(TestFiles::read(path), QByteArray(200, '1') + "\r\n");
    } else {
        // The same inode shows that the node was left alone, not removed and made again under the
        // same name.
        if (existed)
            QCOMPARE(after.st_ino, before.st_ino);
        if (present.contains("file"))
            QCOMPARE(TestFiles::read(path), QByteArray("theirs\r\n"));
    }
    // QDir::System is needed to list FIFOs and links to nothing, and QDir::Hidden to show a
    // leftover temporary file whose name starts with a dot.
    const QStringList left =
        QDir(m_folder->path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QCOMPARE(left, QStringList{"new.txt"});
}

void tst_TextFileUnix::replacingThroughSymbolicLink()
{
    const QString target = fileWith("old\r\n");
    const QString link = m_folder->filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(target, link));
    TextFile file;
    // The new content must arrive in the target. A plain rename over the link would turn it into a
    // regular file and leave "old" in the target.
    file.createReplacing(link);
    file.writeLine("new");
    file.close();
    QCOMPARE(file.failureCode(), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestFiles::read(target), QByteArray("new\r\n"));
    QFile::remove(link);
}

void tst_TextFileUnix::specialFiles_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("withReader"); // another program has the FIFO open for reading
    QTest::addColumn<int>("openCode");
    QTest::addColumn<int>("closeCode");

    // Reading would never end, or never begin: refused.
    QTest::newRow("read a FIFO") << "fifo"
                                 << "read" << false << 5 << 103;
    QTest::newRow("read /dev/zero through a link") << "zero"
                                                   << "read" << false << 5 << 103;
    QTest::newRow("read a character device") << "null"
                                             << "read" << false << 5 << 103;
    // Nobody reads the FIFO: no waiting for one.
    QTest::newRow("create on a FIFO") << "fifo"
                                      << "create" << false << ENXIO << 103;
    // ENXIO is the POSIX answer to a non-blocking open for writing on a FIFO without a reader; a
    // blocking one would wait. It is expected unchanged, as ELOOP is above.
    QTest::newRow("replace a FIFO") << "fifo"
                                    << "replace" << false << ENXIO << 103;
    // Written in place; the node stays what it was.
    QTest::newRow("replace a FIFO that has a reader") << "fifo"
                                                      << "replace" << true << 0 << 0;
    QTest::newRow("replace a character device") << "null"
                                                << "replace" << false << 0 << 0;
    // The opening succeeds and the nine bytes wait in the buffer, so ENOSPC, as 112, appears only
    // at the closing.
    QTest::newRow("replace a full device") << "full"
                                           << "replace" << false << 0 << 112;
}

void tst_TextFileUnix::specialFiles()
{
    QFETCH(QString, node);
    QFETCH(QString, operation);
    QFETCH(bool, withReader);
    QFETCH(int, openCode);
    QFETCH(int, closeCode);

    const QString path = m_folder->filePath(QStringLiteral("node"));
    const QByteArray name = QFile::encodeName(path);
    if (node == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
    } else if (node == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        // The system's own null (1, 3) and full (1, 7) devices, made here, where replacing them
        // by mistake harms nothing.
        const dev_t device = ::makedev(1, node == "full" ? 7 : 3);
        // Making a device node usually takes root's rights, so without them these rows are skipped
        // rather than failed.
        if (::mknod(name.constData(), S_IFCHR | 0666, device) != 0)
            QSKIP("cannot make a device node here");
    }
    struct stat before {
    };
    // stat follows links, so for "zero" the device behind the link is compared, before and after.
    QCOMPARE(::stat(name.constData(), &before), 0);
    // Must come before the file is opened, so that the FIFO already has its reader. O_NONBLOCK
    // lets this open return although nobody writes yet.
    const int reader = withReader ? ::open(name.constData(), O_RDONLY | O_NONBLOCK) : -1;
    QCOMPARE(reader >= 0, withReader);

    TextFile file;
    if (operation == "read") {
        file.openForReading(path);
        QCOMPARE(file.takeFailure(), openCode);
        // A refused file gives an empty line at once instead of waiting for data.
        QCOMPARE(file.readLine(), QByteArray());
    } else {
        if (operation == "create")
            file.create(path);
        else
            file.createReplacing(path);
        QCOMPARE(file.takeFailure(), openCode);
        file.writeLine("1234567");
    }
    // As in createIfAbsent, clears the way so that the next call tells only what the closing
    // found.
    file.takeFailure();
    file.close();
    QCOMPARE(file.takeFailure(), closeCode);

    // Read after the closing, when the line has left the buffer; the FIFO keeps it because the
    // reader is still open. A failed read gives -1, for which QByteArray measures the zeroed array
    // and gets an empty string, so the comparison fails.
    if (reader >= 0) {
        char received[16] = {};
        const ssize_t count = ::read(reader, received, sizeof received);
        ::close(reader);
        QCOMPARE(QByteArray(received, count), QByteArray("1234567\r\n"));
    }
    struct stat after {
    };
    QCOMPARE(::stat(name.constData(), &after), 0);
    // A regular file put in the node's place would change the type bits; another device would
    // change st_rdev.
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(
        QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList{"node"});
}

QTEST_GUILESS_MAIN(tst_TextFileUnix)
#include "tst_textfile_unix.moc"
