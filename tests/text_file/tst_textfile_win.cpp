/*
 * Checks what TextFile does on Windows when another handle holds the same file, and which names it
 * refuses or keeps. Each test makes a file in a fresh temporary folder, often has HeldFile keep it
 * open with chosen rights and sharing, runs TextFile and compares the failure number, the content
 * and sometimes the folder's listing. Windows checks sharing both ways: a new open must be allowed
 * by the handles already there and must itself allow what they were opened for. The order of
 * opening and the lifetime of each holder are therefore part of what is tested.
 */
#include "defaultedfile.h"
#include "failurecodes.h"
#include "heldfile_win.h"
#include "testfiles.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <windows.h>

// Lets test columns carry this enum through QVariant. It has to stand outside any namespace and
// before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(SystemFile::Sharing)

namespace
{

// Whether another program could open the file with these rights, sharing everything.
bool othersCanOpen(const QString &path, DWORD rights)
{
    return HeldFile(path, rights, sharesEverything).held();
}

} // namespace

// The text file on Windows' own calls: share modes, Windows' error numbers, device names and
// names beyond 8 bits.
class tst_TextFileWindows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well as each test. Assigning the new folder destroys the
    // previous one with its files, so the exact folder listings below see one row's files only.
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }
    void openFileIsSharedForReadingOnly_data();
    void openFileIsSharedForReadingOnly();
    void fileHeldForWritingDoesNotOpen();
    void readingBesideHolder_data();
    void readingBesideHolder();
    void readingSharedWithEveryone();
    void startUpFileHeldByEditor_data();
    void startUpFileHeldByEditor();
    void replacingHeldFile_data();
    void replacingHeldFile();
    void replacementKeepsAttributes_data();
    void replacementKeepsAttributes();
    void deviceNamesAreNotOpened_data();
    void deviceNamesAreNotOpened();
    void namesBeyondEightBits();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_TextFileWindows::openFileIsSharedForReadingOnly_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("reading") << "read";
    QTest::newRow("creating") << "create";
    QTest::newRow("replacing") << "replace";
}

void tst_TextFileWindows::openFileIsSharedForReadingOnly()
{
    QFETCH(QString, operation);
    const QString board = path(QStringLiteral("board.led"));
    TestFiles::write(board, "1234567\r\n");

    TextFile file;
    if (operation == "read")
        file.openForReading(board);
    else if (operation == "create")
        file.create(board);
    else
        file.createReplacing(board);
    QCOMPARE(file.takeFailure(), 0);
    // A replacement is written to a temporary file beside it, which is the one held.
    QString held = board;
    if (operation == "replace") {
        // The replacement's name is not known here, so it is found by elimination: of the two
        // entries, the one that is not board.led. If board.led sorts first, index 1 is taken,
        // otherwise index 0. Hidden files are listed too, so that a hidden temporary file is
        // counted.
        const QStringList beside = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(beside.size(), 2);
        held = m_folder->filePath(beside.value(beside.value(0) == "board.led" ? 1 : 0));
    }
    QVERIFY(othersCanOpen(held, GENERIC_READ));
    QVERIFY(!othersCanOpen(held, GENERIC_WRITE));
    // Reads the thread's last error as the refused open just above left it. Another Windows call
    // in between could overwrite it.
    QCOMPARE(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    file.close();
    QCOMPARE(file.takeFailure(), 0);
    // Once closed, nothing may still hold the file: a leftover handle that shares reading only
    // would refuse this writer.
    QVERIFY(othersCanOpen(board, GENERIC_WRITE));
}

void tst_TextFileWindows::fileHeldForWritingDoesNotOpen()
{
    const QString board = path(QStringLiteral("board.led"));
    TestFiles::write(board, "1234567\r\n");
    // This holder shares both reading and writing, so it would let TextFile in. The refusals below
    // come from the other direction: TextFile does not share writing, and a writer is already
    // there.
    const HeldFile other(board, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    QVERIFY(other.held());

    TextFile file;
    file.openForReading(board);
    QCOMPARE(file.takeFailure(), FailureCode::SharingViolation);
    QVERIFY(!file.isOpen());
    file.create(board);
    QCOMPARE(file.takeFailure(), FailureCode::SharingViolation);
    // The refused create must not have emptied the file on its way to failing.
    QCOMPARE(TestFiles::read(board), QByteArray("1234567\r\n"));
}

void tst_TextFileWindows::readingBesideHolder_data()
{
    QTest::addColumn<SystemFile::Sharing>("sharing");
    QTest::addColumn<uint>("holderRights");
    // The Windows values are cast to uint in the rows because a column accepts only its declared
    // type, and constants such as GENERIC_WRITE have another one.
    QTest::addColumn<uint>("holderSharing");
    QTest::addColumn<int>("code");
    using SystemFile::Sharing;
    // The window's "AC": a file held for writing may be half written.
    QTest::newRow("readers only, beside an editor")
        << Sharing::Readers << uint(GENERIC_WRITE) << uint(sharesReadingAndWriting)
        << FailureCode::SharingViolation;
    QTest::newRow("readers only, beside a viewer")
        << Sharing::Readers << uint(GENERIC_READ) << uint(sharesReading) << 0;
    // The tool and the start-up files: an editor or a spreadsheet keeps its file open, sharing.
    QTest::newRow("everyone, beside an editor sharing writing")
        << Sharing::Everyone << uint(GENERIC_WRITE) << uint(sharesReadingAndWriting) << 0;
    QTest::newRow("everyone, beside an editor sharing everything")
        << Sharing::Everyone << uint(GENERIC_READ | GENERIC_WRITE) << uint(sharesEverything) << 0;
    // Sharing reading is enough here, since TextFile asks only to read. The holder's own write
    // access is what Everyone has to allow.
    QTest::newRow("everyone, beside a writer sharing reading")
        << Sharing::Everyone << uint(GENERIC_WRITE) << uint(sharesReading) << 0;
    // The holder only reads, so the reader's sharing is no obstacle; the holder's refusal to share
    // decides, whatever the reader allows.
    QTest::newRow("everyone, beside a holder sharing nothing")
        << Sharing::Everyone << uint(GENERIC_READ) << uint(sharesNothing)
        << FailureCode::SharingViolation;
}

void tst_TextFileWindows::readingBesideHolder()
{
    QFETCH(SystemFile::Sharing, sharing);
    QFETCH(uint, holderRights);
    QFETCH(uint, holderSharing);
    QFETCH(int, code);
    const QString board = path(QStringLiteral("board.led"));
    TestFiles::write(board, "1234567\r\n");
    // The holder must be open before TextFile tries, and stay open to the end of the test.
    const HeldFile other(board, DWORD(holderRights), DWORD(holderSharing));
    QVERIFY(other.held());

    TextFile file;
    file.openForReading(board, sharing);
    QCOMPARE(file.takeFailure(), code);
    QCOMPARE(file.isOpen(), code == 0);
    if (code == 0)
        QCOMPARE(file.readLine(), QByteArray("1234567"));
}

void tst_TextFileWindows::readingSharedWithEveryone()
{
    // While the tool reads, the editor may still save, or the user delete the file.
    const QString board = path(QStringLiteral("board.led"));
    TestFiles::write(board, "1234567\r\n");
    TextFile file;
    file.openForReading(board, SystemFile::Sharing::Everyone);
    QCOMPARE(file.takeFailure(), 0);
    QVERIFY(othersCanOpen(board, GENERIC_WRITE));
    // DELETE is the right that removing or renaming a file needs, and it is granted only if the
    // open handle shares deletion.
    QVERIFY(othersCanOpen(board, DELETE));
    QCOMPARE(file.readLine(), QByteArray("1234567"));
}

void tst_TextFileWindows::startUpFileHeldByEditor_data()
{
    QTest::addColumn<uint>("holderSharing");
    QTest::addColumn<int>("code");
    QTest::newRow("sharing writing") << uint(sharesReadingAndWriting) << 0;
    QTest::newRow("sharing everything") << uint(sharesEverything) << 0;
    // Neither read nor replaced by the default lines.
    QTest::newRow("sharing nothing") << uint(sharesNothing) << FailureCode::SharingViolation;
}

void tst_TextFileWindows::startUpFileHeldByEditor()
{
    QFETCH(uint, holderSharing);
    QFETCH(int, code);
    const QString names = path(QStringLiteral("isimler.txt"));
    TestFiles::write(names, "DOLAR\r\nEURO\r\n");
    {
        // The inner block ends this hold before the file is read back below; with the "sharing
        // nothing" row, that read would otherwise be refused too.
        const HeldFile editor(names, GENERIC_READ | GENERIC_WRITE, DWORD(holderSharing));
        QVERIFY(editor.held());
        TextFile file;
        // The default lines differ from the file's own, so a file wrongly replaced by them would
        // show in the content check.
        openOrCreateWithDefaults(file, names, {"1", "1"});
        if (code == 0) {
            QCOMPARE(file.readLine(), QByteArray("DOLAR"));
            file.close();
        }
        QCOMPARE(file.takeFailure(), code);
    }
    QCOMPARE(TestFiles::read(names), QByteArray("DOLAR\r\nEURO\r\n"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"isimler.txt"});
}

void tst_TextFileWindows::replacingHeldFile_data()
{
    QTest::addColumn<uint>("sharing");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("content");
    // A holder that lets no one write keeps the file as it was, with Windows' own number, where
    // the C library's would read "I/O error 13".
    QTest::newRow("shared for reading")
        << uint(FILE_SHARE_READ) << FailureCode::SharingViolation << QByteArray("old value\r\n");
    // One that lets others write, but not replace it (a viewer, an indexer, a virus scanner, a
    // sync client), has the file written in place.
    QTest::newRow("shared for reading and writing")
        << uint(FILE_SHARE_READ | FILE_SHARE_WRITE) << 0 << QByteArray("new\r\n");
    QTest::newRow("shared for everything")
        << uint(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) << 0
        << QByteArray("new\r\n");
}

void tst_TextFileWindows::replacingHeldFile()
{
    QFETCH(uint, sharing);
    QFETCH(int, code);
    QFETCH(QByteArray, content);
    const QString board = path(QStringLiteral("board.led"));
    TestFiles::write(board, "old value\r\n");
    const HeldFile other(board, GENERIC_READ, DWORD(sharing));
    QVERIFY(other.held());

    // As "SAKLA" does, the failure is taken as soon as there is one.
    TextFile file;
    file.createReplacing(board);
    // The failure may come now or only at close, so the variable keeps whichever comes first, and
    // nothing is written after an early one.
    int failure = file.takeFailure();
    if (failure == 0) {
        file.writeLine("new");
        file.close();
        failure = file.takeFailure();
    }
    QCOMPARE(failure, code);
    // The holder is still open at this point. Reading works because each row includes
    // FILE_SHARE_READ.
    QCOMPARE(TestFiles::read(board), content);
    // No temporary file may be left beside the board, whether it was replaced, written in place or
    // refused.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"board.led"});
}

void tst_TextFileWindows::replacementKeepsAttributes_data()
{
    QTest::addColumn<uint>("attributes");
    QTest::newRow("hidden") << uint(FILE_ATTRIBUTE_HIDDEN);
    QTest::newRow("system") << uint(FILE_ATTRIBUTE_SYSTEM);
    QTest::newRow("hidden and system") << uint(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

void tst_TextFileWindows::replacementKeepsAttributes()
{
    QFETCH(uint, attributes);
    const QString board = path(QStringLiteral("board.led"));
    // wchar_t is 16 bits wide on Windows, as QString's units are. The pointer belongs to board,
    // which must stay alive and unchanged while name is used.
    const auto name = reinterpret_cast<const wchar_t *>(board.utf16());
    TestFiles::write(board, "old\r\n");
    QVERIFY(SetFileAttributesW(name, DWORD(attributes)));
    if ((GetFileAttributesW(name) & attributes) != attributes)
        QSKIP("this file system keeps no such attributes");

    TextFile file;
    file.createReplacing(board);
    file.writeLine("new");
    file.close();
    QCOMPARE(file.takeFailure(), 0);
    QCOMPARE(TestFiles::read(board), QByteArray("new\r\n"));
    // Only the requested bits are compared, as Windows may add others such as the archive bit: for
    // hidden and system, 0x26 & 0x06 gives 0x06 and passes, while 0x22 gives 0x02 and fails.
    QCOMPARE(GetFileAttributesW(name) & DWORD(attributes), DWORD(attributes));
}

void tst_TextFileWindows::deviceNamesAreNotOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("NUL") << "NUL";
    QTest::newRow("a serial port") << "COM7";
    QTest::newRow("a device in a folder") << "folder/nul";
}

void tst_TextFileWindows::deviceNamesAreNotOpened()
{
    QFETCH(QString, name);
    TextFile file;
    // Bare names go in as they are, because a folder in front would make them another case.
    // "folder/nul" is put below the temporary folder, where "folder" is never made, yet the
    // expected answer is still AccessDenied and not a missing path.
    file.openForReading(name.contains(u'/') ? path(name) : name);
    QCOMPARE(file.takeFailure(), FailureCode::AccessDenied);
    QVERIFY(!file.isOpen());
}

void tst_TextFileWindows::namesBeyondEightBits()
{
    // The checks and the opening use the same wide name.
    const QString board = path(QStringLiteral("İşğĞ€.led"));
    TextFile file;
    file.createReplacing(board);
    file.writeLine("1234567");
    file.close();
    QCOMPARE(file.takeFailure(), 0);
    // The first round had no file to replace; this one does, so both paths meet the wide name.
    file.createReplacing(board);
    file.writeLine("7654321");
    file.close();
    QCOMPARE(file.takeFailure(), 0);
    file.openForReading(board);
    QCOMPARE(file.takeFailure(), 0);
    QCOMPARE(file.readLine(), QByteArray("7654321"));
    file.close();
    // One entry with exactly this name shows that neither round made a second file under a garbled
    // name.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"İşğĞ€.led"});
}

// Supplies a main with no GUI application. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_TextFileWindows)
#include "tst_textfile_win.moc"
