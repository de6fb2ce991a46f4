/*
 * Checks TextFile on real files: how it splits lines, reads integers, records failure codes and
 * replaces an old file with a new one. Tests that read go through fileWith(), which puts a row's
 * bytes in a file, and then pair each read with a skipLine(), since a read stops before the line
 * end. TextFile reports failures by a code that stays recorded until it is taken, thrown by test()
 * or replaced by a later one, so when a code is looked at matters as much as its value. The
 * full-disk tests work on a small file system of their own and skip where none can be mounted.
 */
#include "failurecodes.h"
#include "iofailure.h"
#include "testfiles.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_TextFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each starts in an empty folder;
    // assigning the new folder deletes the one before it with its files.
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }
    void lineRule_data();
    void lineRule();
    void keepLastOfLongLine();
    void keepLastAcrossBuffers_data();
    void keepLastAcrossBuffers();
    void keepFirstOfLongLine_data();
    void keepFirstOfLongLine();
    void integerRule_data();
    void integerRule();
    void integerToken_data();
    void integerToken();
    void writesCrLfLines();
    void failureCodesReplaceEachOther();
    void notOpenCodes();
    void testClearsAndThrows_data();
    void testClearsAndThrows();
    void openFailureCodes();
    void replacingKeepsOldFileUntilClose();
    void replacingDiscardedOnRelease();
    void replacingBesideOtherFiles_data();
    void replacingBesideOtherFiles();
    void createIfAbsentOnFullDisk();
    void replacingFullDiskLeavesOldFile();
    void replacingUnwritableTarget();

private:
    QString fileWith(const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_folder;
};

// The name is fixed, so a second call in one test overwrites the first file. The replacing tests
// look for this name in their folder listings.
QString tst_TextFile::fileWith(const QByteArray &bytes)
{
    const QString path = m_folder->filePath(QStringLiteral("input.txt"));
    TestFiles::write(path, bytes);
    return path;
}

// Each row gives a file's bytes and the lines read from it in turn. Many rows ask for more lines
// than the file has: the empty ones at the end show that reading past the end gives an empty line
// and no failure code.
void tst_TextFile::lineRule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << QList<QByteArray>{"ab", "cd", "", ""};
    QTest::newRow("lone LF") << QByteArray("ab\ncd\n") << QList<QByteArray>{"ab", "cd", ""};
    QTest::newRow("lone CR is no line end")
        << QByteArray("ab\rcd\r") << QList<QByteArray>{"abcd", ""};
    // The CR inside the line vanishes without splitting it: 1, CR, 2 reads as "12".
    QTest::newRow("CR between bytes dropped")
        << QByteArray("1\r2\r\n3") << QList<QByteArray>{"12", "3", ""};
    // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
    // and e and f are hex digits. The same split is needed below before b, 5 and "after".
    QTest::newRow("0x1A mid-line ends the text") << QByteArray("ab\ncd\x1A"
                                                               "ef\ngh\n")
                                                 << QList<QByteArray>{"ab", "cd", "", ""};
    QTest::newRow("missing last line end")
        << QByteArray("ab\ncd") << QList<QByteArray>{"ab", "cd", ""};
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{"", "", ""};
    QTest::newRow("blanks kept") << QByteArray("  a  \r\n") << QList<QByteArray>{"  a  "};
    // The lengths are given because a QByteArray made from a bare literal would stop at the NUL.
    QTest::newRow("NUL and high bytes pass")
        << QByteArray("a\0b\xFE\n", 5) << QList<QByteArray>{QByteArray("a\0b\xFE", 4)};
    QTest::newRow("line across buffers")
        << QByteArray(300, '7') + "\n8" << QList<QByteArray>{QByteArray(300, '7'), "8"};

    // The file is read a buffer at a time: a line end, a CR or a 0x1A on either side of a
    // buffer's edge reads as anywhere else.
    const qsizetype edge = TextFile::bufferSize;
    // A byte put after full is the first of the second buffer; one put after short1 is the last of
    // the first buffer.
    const QByteArray full(edge, 'a');
    const QByteArray short1(edge - 1, 'a');
    // The CR is held back at the very end of one buffer and its LF comes with the next; the line
    // must end once, with neither byte in it.
    QTest::newRow("CR last in a buffer, LF first in the next")
        << short1 + "\r\nb" << QList<QByteArray>{short1, "b", ""};
    QTest::newRow("LF first in a buffer") << full + "\nb" << QList<QByteArray>{full, "b", ""};
    QTest::newRow("LF last in a buffer") << short1 + "\nb" << QList<QByteArray>{short1, "b", ""};
    QTest::newRow("CR first in a buffer") << full + "\rb\n" << QList<QByteArray>{full + "b", ""};
    QTest::newRow("0x1A last in a buffer") << short1 + "\x1A"
                                                       "b\nc\n"
                                           << QList<QByteArray>{short1, "", ""};
    QTest::newRow("0x1A first in a buffer") << full + "\x1A"
                                                      "b\nc\n"
                                            << QList<QByteArray>{full, "", ""};
    // Here the LF takes the buffer's last place and 0x1A opens the next one. The first line is
    // whole, and the text ends before "b".
    QTest::newRow("0x1A after a line that ends a buffer") << short1 + "\n\x1A"
                                                                      "b\n"
                                                          << QList<QByteArray>{short1, "", ""};
    // The second line holds nothing but CRs and so reads as empty; the third is already past the
    // end.
    QTest::newRow("CRs all through a line of many buffers")
        << QByteArray("ab\r").repeated(1000) + "\n\r\r\n"
        << QList<QByteArray>{QByteArray("ab").repeated(1000), "", ""};
    // Three whole buffers give not one byte of text. The reader must go on to the x and not take a
    // buffer that yields nothing for the end of the file.
    QTest::newRow("a buffer of CRs alone") << QByteArray(3 * edge, '\r') + "x\n"
                                           << QList<QByteArray>{"x", ""};
}

void tst_TextFile::lineRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    TextFile file;
    file.openForReading(fileWith(bytes));
    for (const QByteArray &expected : lines) {
        QCOMPARE(file.readLine(), expected);
        file.skipLine();
    }
    // Looked at after close(), so that a failure of the close itself would show too.
    file.close();
    QCOMPARE(file.failureCode(), 0);
}

// With a count, readLine() keeps only the last bytes of a line: of these 100007 it returns the
// final seven. The next line is shorter than the count and comes back whole.
void tst_TextFile::keepLastOfLongLine()
{
    QByteArray line(100000, 'x');
    line.append("1234567");
    TextFile file;
    file.openForReading(fileWith(line + "\r\nnext\r\n"));
    QCOMPARE(file.readLine(7), QByteArray("1234567"));
    file.skipLine();
    QCOMPARE(file.readLine(7), QByteArray("next"));
}

void tst_TextFile::keepLastAcrossBuffers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QByteArray>("nextLine");
    const qsizetype edge = TextFile::bufferSize;
    // Ten buffers and five bytes, so the wanted tail comes after many buffers that have to be
    // dropped.
    const QByteArray longer(10 * edge + 5, 'x');
    // The first buffer has room for three more bytes, so "123" ends it and "4567" starts the
    // second; the result has to be joined from both.
    QTest::newRow("the last seven straddle a buffer's edge")
        << QByteArray(edge - 3, 'x') + "1234567\r\nnext" << QByteArray("1234567")
        << QByteArray("next");
    // CRs are dropped before the seven are counted. Counted as bytes, they would push the first
    // digits out.
    QTest::newRow("CRs among the last seven")
        << longer + "12\r34\r\r567\r\r\nnext" << QByteArray("1234567") << QByteArray("next");
    // Nothing after 0x1A is text, so skipLine() does not reach "next" and the second read is
    // empty.
    QTest::newRow("0x1A right after them") << longer + "1234567\x1A"
                                                       "\nnext"
                                           << QByteArray("1234567") << QByteArray();
    // The second read must start afresh: bytes left over from the first would give "xxxxabc".
    QTest::newRow("shorter than seven after a long line")
        << longer + "\nabc\n"
        << QByteArray("xxxxxxx") << QByteArray("abc");
}

void tst_TextFile::keepLastAcrossBuffers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, nextLine);
    TextFile file;
    file.openForReading(fileWith(bytes));
    QCOMPARE(file.readLine(7), kept);
    file.skipLine();
    QCOMPARE(file.readLine(7), nextLine);
    file.close();
    QCOMPARE(file.failureCode(), 0);
}

void tst_TextFile::keepFirstOfLongLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    const QByteArray longLine = "1234567" + QByteArray(300000, 'x');
    // The read takes four bytes of the line, and skipLine() has to pass the other 300003, over
    // many buffers, to reach "next".
    QTest::newRow("long line, then another") << longLine + "\r\nnext\r\n"
                                             << QList<QByteArray>{"1234", "next", ""};
    QTest::newRow("long line to the end") << longLine << QList<QByteArray>{"1234", ""};
    QTest::newRow("0x1A far into a long line") << longLine + "\x1A"
                                                             "after\n"
                                               << QList<QByteArray>{"1234", ""};
    // Counting the CRs, the first four bytes would give only "12".
    QTest::newRow("CRs are not counted")
        << QByteArray("1\r2\r3\r4\r5\n6") << QList<QByteArray>{"1234", "6"};
    QTest::newRow("short lines whole")
        << QByteArray("ab\n\ncd") << QList<QByteArray>{"ab", "", "cd"};
}

void tst_TextFile::keepFirstOfLongLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    TextFile file;
    file.openForReading(fileWith(bytes));
    for (const QByteArray &expected : lines) {
        QCOMPARE(file.readLineStart(4), expected);
        file.skipLine();
    }
    file.close();
    QCOMPARE(file.failureCode(), 0);
}

// first and second are what two reads return, with a skipLine() after each; code is the failure
// recorded after the first. Blanks, control bytes and line ends before a number are passed over.
// At the end of the text the result is 0 without a failure, while a malformed number gives code
// 106 and the caller's fallback, here -1.
void tst_TextFile::integerRule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint32>("first");
    QTest::addColumn<qint32>("second");
    QTest::addColumn<int>("code");

    QTest::newRow("two lines") << QByteArray("1\r\n1\r\n") << 1 << 1 << 0;
    // The 7 is on the rest of the first line, which skipLine() drops, so the second read meets the
    // end and gives 0.
    QTest::newRow("second on first line skipped") << QByteArray("3 7\r\n") << 3 << 0 << 0;
    QTest::newRow("blank line first") << QByteArray("\r\n5\r\n2\r\n") << 5 << 2 << 0;
    QTest::newRow("text after blank") << QByteArray("  12  xyz\r\n4\r\n") << 12 << 4 << 0;
    // A number runs up to the next blank, so "12abc" is refused as a whole instead of read as 12.
    // The failure does not stop the file: the 4 on the next line is still read.
    QTest::newRow("text glued to number") << QByteArray("12abc\r\n4\r\n") << -1 << 4 << 106;
    QTest::newRow("negative") << QByteArray("-3\r\n2\r\n") << -3 << 2 << 0;
    QTest::newRow("plus sign") << QByteArray("+8\n9\n") << 8 << 9 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << 0;
    QTest::newRow("one number") << QByteArray("6") << 6 << 0 << 0;
    QTest::newRow("0x1A before the number") << QByteArray("\x1A"
                                                          "5\n6\n")
                                            << 0 << 0 << 0;
    QTest::newRow("tabs and control bytes") << QByteArray("\t\x01 7\n\x02 8\n") << 7 << 8 << 0;
    QTest::newRow("number on later line") << QByteArray("\n\n\n4\n\n5") << 4 << 5 << 0;
}

void tst_TextFile::integerRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint32, first);
    QFETCH(qint32, second);
    QFETCH(int, code);
    TextFile file;
    file.openForReading(fileWith(bytes));
    QCOMPARE(file.readInteger(-1), first);
    file.skipLine();
    // Taken before the second read, whose own failure would replace it. It also shows that a
    // skipLine() that succeeds leaves an earlier code standing.
    const int afterFirst = file.failureCode();
    QCOMPARE(file.readInteger(-1), second);
    file.skipLine();
    file.close();
    QCOMPARE(afterFirst, code);
}

// A decimal number has to fit a signed 32-bit integer, but a hex one only has to fit 32 bits and
// may come out negative. The value of a row that is not valid is not compared.
void tst_TextFile::integerToken_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");

    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("past max") << QByteArray("2147483648") << false << 0;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is no
    // part of the literal.
    QTest::newRow("min") << QByteArray("-2147483648") << true << qint32(-2147483647 - 1);
    QTest::newRow("past min") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("leading zeros") << QByteArray("0000012") << true << 12;
    QTest::newRow("dollar") << QByteArray("$1F") << true << 31;
    QTest::newRow("x") << QByteArray("xff") << true << 255;
    // Prefix and digits may be in either case: A is 10 and B is 11, so 10 * 16 + 11 = 171.
    QTest::newRow("X") << QByteArray("XaB") << true << 171;
    QTest::newRow("0x") << QByteArray("0x10") << true << 16;
    QTest::newRow("0X") << QByteArray("0X7fffffff") << true << 2147483647;
    // The 32 bits are taken as they are, and all ones is -1. One more bit, in the next row, is
    // refused.
    QTest::newRow("hex all bits") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex 33 bits") << QByteArray("$100000000") << false << 0;
    QTest::newRow("hex with sign") << QByteArray("-$1") << false << 0;
    QTest::newRow("hex prefix alone") << QByteArray("$") << false << 0;
    QTest::newRow("0x alone") << QByteArray("0x") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("decimal separator") << QByteArray("1.5") << false << 0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
}

void tst_TextFile::integerToken()
{
    QFETCH(QByteArray, token);
    QFETCH(bool, valid);
    QFETCH(qint32, value);
    const std::optional<qint32> result = parseInteger(token);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);

    // Through a file the same token gives the same value, or code 106.
    TextFile file;
    file.openForReading(fileWith(token + "\r\n"));
    // The fallback -7 is the value of no row, so getting it back can only mean a refused token.
    const qint32 read = file.readInteger(-7);
    // The empty token is the exception: parseInteger() refuses it, but in a file it is just a
    // blank line, so the read runs on to the end and gives 0 with no failure.
    QCOMPARE(file.takeFailure(), valid || token.isEmpty() ? 0 : 106);
    QCOMPARE(read, valid ? value : token.isEmpty() ? 0 : -7);
}

void tst_TextFile::writesCrLfLines()
{
    const QString path = m_folder->filePath(QStringLiteral("out.txt"));
    TextFile file;
    file.create(path);
    file.writeLine("1");
    // write() ends no line, so the empty writeLine() after it only adds the CR LF to "ab".
    file.write("ab");
    file.writeLine("");
    file.close();
    QCOMPARE(file.failureCode(), 0);
    QCOMPARE(TestFiles::read(path), QByteArray("1\r\nab\r\n"));
}

// One object goes through four failures with no clearing between them: a missing file, then a
// read, a write and a close with nothing open. failureCode() only looks at the code; takeFailure()
// also clears it.
void tst_TextFile::failureCodesReplaceEachOther()
{
    TextFile file;
    file.openForReading(m_folder->filePath(QStringLiteral("missing.txt")));
    QCOMPARE(file.failureCode(), 2);
    // Later operations still run, each replacing the code.
    QCOMPARE(file.readInteger(), 0);
    QCOMPARE(file.failureCode(), 104);
    file.write("x");
    QCOMPARE(file.failureCode(), 105);
    file.close();
    QCOMPARE(file.takeFailure(), 103);
    QCOMPARE(file.failureCode(), 0);
}

// With no file open, reading and skipping give 104, writing 105 and closing 103. A file open in
// the other direction gives the same codes for reading and writing.
void tst_TextFile::notOpenCodes()
{
    TextFile file;
    QCOMPARE(file.readLine(), QByteArray());
    QCOMPARE(file.takeFailure(), 104);
    file.skipLine();
    QCOMPARE(file.takeFailure(), 104);
    file.writeLine("1");
    QCOMPARE(file.takeFailure(), 105);
    file.close();
    QCOMPARE(file.takeFailure(), 103);

    // Writing to a file open for reading, and reading one open for writing.
    file.openForReading(fileWith("1\n"));
    file.write("x");
    QCOMPARE(file.takeFailure(), 105);
    // The same object is opened again without a close() in between.
    file.create(m_folder->filePath(QStringLiteral("w.txt")));
    file.readLine();
    QCOMPARE(file.takeFailure(), 104);
}

// Codes without a text of their own, here 103, 112 and 32, fall back to "I/O error" and the
// number. That includes 112, which the full-disk tests expect, while 101 is the code with the
// words "Disk full".
void tst_TextFile::testClearsAndThrows_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("101") << 101 << "Disk full";
    QTest::newRow("103") << 103 << "I/O error 103";
    QTest::newRow("106") << 106 << "Invalid numeric input";
    QTest::newRow("112") << 112 << "I/O error 112";
    QTest::newRow("32") << 32 << "I/O error 32";
}

void tst_TextFile::testClearsAndThrows()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(QString::fromStdString(IoFailure(code).what()), message);
    QCOMPARE(IoFailure(code).code(), code);

    TextFile file;
    // Closing a file that was never opened is a simple way to record a code, 103.
    file.close();
    try {
        file.test();
        QFAIL("test() did not throw");
    } catch (const IoFailure &failure) {
        QCOMPARE(failure.code(), 103);
    }
    // Throwing has cleared the code, which is why the second test() below passes quietly.
    QCOMPARE(file.failureCode(), 0);
    file.test(); // nothing recorded: no throw
}

// A missing file in an existing folder gives 2, and a path whose folder does not exist gives 3. A
// folder named where a file is wanted gives 5, for reading and writing alike.
void tst_TextFile::openFailureCodes()
{
    const QString plain = fileWith("x");
    TextFile file;
    file.openForReading(m_folder->filePath(QStringLiteral("nothing.txt")));
    QCOMPARE(file.takeFailure(), 2);
    file.openForReading(m_folder->filePath(QStringLiteral("no-folder/x.txt")));
    QCOMPARE(file.takeFailure(), 3);
    file.create(m_folder->filePath(QStringLiteral("no-folder/x.txt")));
    QCOMPARE(file.takeFailure(), 3);
    // This path leads through a plain file as if it were a folder, which counts as a missing
    // folder.
    file.create(plain + QStringLiteral("/x.txt"));
    QCOMPARE(file.takeFailure(), 3);
    file.openForReading(m_folder->path());
    QCOMPARE(file.takeFailure(), 5);
    file.create(m_folder->path());
    QCOMPARE(file.takeFailure(), 5);
}

void tst_TextFile::replacingKeepsOldFileUntilClose()
{
    const QString path = fileWith("old content that is longer\r\n");
    TextFile file;
    file.createReplacing(path);
    file.writeLine("new");
    // The line is already written, yet the target still has its old bytes: they change only at
    // close().
    QCOMPARE(TestFiles::read(path), QByteArray("old content that is longer\r\n"));
    file.close();
    QCOMPARE(file.failureCode(), 0);
    QCOMPARE(TestFiles::read(path), QByteArray("new\r\n"));
    // Nothing but the target is left, so whatever held the new text until then is gone as well.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"input.txt"});
}

// release() in place of close() gives up the new text. The inner block destroys the object before
// the checks, so its destructor must not put the text in place either.
void tst_TextFile::replacingDiscardedOnRelease()
{
    const QString path = fileWith("old\r\n");
    {
        TextFile file;
        file.createReplacing(path);
        file.writeLine(QByteArray(500, '1'));
        file.release();
    }
    QCOMPARE(TestFiles::read(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"input.txt"});
}

void tst_TextFile::replacingBesideOtherFiles_data()
{
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<bool>("isFolder");
    // What a killed save leaves behind, and the user's own files whatever their names.
    QTest::newRow("temporary of a killed save") << ".ledsave-abcd1234" << false;
    QTest::newRow("a file named like a temporary") << "input.txt.ledtmp" << false;
    QTest::newRow("a folder named like a temporary") << "input.txt.ledtmp" << true;
}

// Saving must neither trip over a neighbour that has a likely temporary's name nor overwrite or
// remove it.
void tst_TextFile::replacingBesideOtherFiles()
{
    QFETCH(QString, neighbour);
    QFETCH(bool, isFolder);
    const QString path = fileWith("old\r\n");
    const QString other = m_folder->filePath(neighbour);
    if (isFolder)
        QVERIFY(QDir(m_folder->path()).mkdir(neighbour));
    else
        TestFiles::write(other, QByteArray(300, '9'));
    TextFile file;
    file.createReplacing(path);
    file.writeLine("new");
    file.close();
    QCOMPARE(file.failureCode(), 0);
    QCOMPARE(TestFiles::read(path), QByteArray("new\r\n"));
    QCOMPARE(QFileInfo(other).isDir(), isFolder);
    if (!isFolder)
        QCOMPARE(TestFiles::read(other), QByteArray(300, '9'));
    // Hidden entries are included because one neighbour's name starts with a dot; folders are
    // included because another is one.
    QStringList left =
        QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Both lists are sorted, since whether the neighbour comes before "input.txt" depends on its
    // name.
    left.sort();
    QStringList expected{neighbour, "input.txt"};
    expected.sort();
    QCOMPARE(left, expected);
}

void tst_TextFile::createIfAbsentOnFullDisk()
{
    // A folder apart from m_folder, so that only the small file system is filled.
    QTemporaryDir mountPoint;
    if (!TestFiles::mountSmallDisk(mountPoint.path(), 64))
        QSKIP("mounting a small file system needs root");
    TestFiles::fillDisk(mountPoint.path());
    const QString path = mountPoint.filePath(QStringLiteral("new.txt"));
    TextFile file;
    file.createIfAbsent(path);
    file.writeLine("1");
    file.close();
    const int code = file.takeFailure();
    // The listing has to be made before the unmount takes the files out of sight, and the
    // comparisons come after it: a failed QCOMPARE returns at once and would leave the disk
    // mounted.
    const QStringList left =
        QDir(mountPoint.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    TestFiles::unmount(mountPoint.path());
    QCOMPARE(code, 112);
    // The file that could not be filled must not stay behind, empty or cut off.
    QCOMPARE(left, QStringList{"filler"});
}

void tst_TextFile::replacingFullDiskLeavesOldFile()
{
    QTemporaryDir mountPoint;
    if (!TestFiles::mountSmallDisk(mountPoint.path(), 64))
        QSKIP("mounting a small file system needs root");
    const QString path = mountPoint.filePath(QStringLiteral("board.txt"));
    // The old file has to be there before the disk is filled; afterwards there would be no room
    // for its bytes.
    TestFiles::write(path, "old\r\n");
    TestFiles::fillDisk(mountPoint.path());

    TextFile file;
    file.createReplacing(path);
    // Starting the replacement succeeds even with no byte free; it is the text that does not fit.
    QCOMPARE(file.takeFailure(), 0);
    // 200 lines of nine bytes each, 1800 bytes in all. The failure has to show while writing,
    // before close().
    for (int i = 0; i < 200; ++i)
        file.writeLine("1234567");
    QCOMPARE(file.takeFailure(), 112);
    // Taking the code has cleared it, yet close() must still know that the text is incomplete and
    // leave the old file alone.
    file.close();
    const QByteArray after = TestFiles::read(path);
    const QStringList left = QDir(mountPoint.path()).entryList(QDir::Files);
    TestFiles::unmount(mountPoint.path());
    QCOMPARE(after, QByteArray("old\r\n"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(left, (QStringList{"board.txt", "filler"}));
}

void tst_TextFile::replacingUnwritableTarget()
{
    const QString path = fileWith("old\r\n");
    if (!TestFiles::makeUnwritable(path))
        QSKIP("cannot make a file unwritable here");
    TextFile file;
    file.createReplacing(path);
    // Taken at once, because the write and the close that follow may replace it. The refusal has
    // to come from createReplacing() itself, before any text is written.
    const int code = file.takeFailure();
    file.writeLine("new");
    file.close();
    // Undone before the comparisons, which may return early, so that the temporary folder can
    // still be deleted.
    TestFiles::makeWritable(path);
    QCOMPARE(code, 5);
    QCOMPARE(TestFiles::read(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"input.txt"});
}

// Needs no display: the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_textfile.moc"
