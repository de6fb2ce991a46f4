/*
 * Tests saving and opening board files through the main window's SAKLA1 and AC1 actions, with real
 * files in temporary folders. Apart from the first test, which meets the real file dialog, they
 * work through Board: it gives a scripted dialog a name, or nothing for a cancel, and triggers the
 * action. A test then compares the file's bytes, the fields' texts and the captured reports, where
 * success means no report and failure exactly one. Each row makes its own Board, so no file or
 * field carries over. A saved file has twenty lines of seven bytes, each ended by CR LF.
 */
#include "boardfixture.h"

class tst_BoardFiles : public QObject
{
    Q_OBJECT

private slots:
    void menuShowsFileDialogs_data();
    void menuShowsFileDialogs();
    void save_data();
    void save();
    void cancelTouchesNothing();
    void open_data();
    void open();
    void openFailureLeavesFields_data();
    void openFailureLeavesFields();
    void readFailureAssignsNothing();
    void roundTripKeepsEveryByte();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void fullDiskKeepsOldFile();
    void saveThroughSymbolicLink();
    void hugeLineInLittleMemory();
};

void tst_BoardFiles::menuShowsFileDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QFileDialog::AcceptMode>("mode");
    QTest::newRow("SAKLA") << "SAKLA1" << QFileDialog::AcceptSave;
    QTest::newRow("AC") << "AC1" << QFileDialog::AcceptOpen;
}

void tst_BoardFiles::menuShowsFileDialogs()
{
    QFETCH(QString, command);
    QFETCH(QFileDialog::AcceptMode, mode);

    // The form is built without Board, which would replace the very dialogs this test wants to
    // see.
    QTemporaryDir workFolder;
    ReportCapture reports;
    LinkSettings link;
    TForm1 form(link, workFolder.path(), makeSerialLine);
    form.MaskEdit(1)->assign("1");
    std::optional<QFileDialog::AcceptMode> shown;
    QWidget *parent = nullptr;
    // Queued before trigger(), which does not return while the modal dialog is open; the lambda
    // then runs in the dialog's event loop. Any other modal window is closed too, so a wrong one
    // makes the test fail and not hang: shown stays empty and the comparison below catches it.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            shown = dialog->acceptMode();
            parent = dialog->parentWidget();
        }
        if (modal)
            modal->close();
    });
    form.findChild<QAction *>(command)->trigger();

    QCOMPARE(shown, std::optional(mode));
    QCOMPARE(parent, &form);
    // Cancelled: nothing changes and nothing is shown.
    QCOMPARE(reports.texts, QStringList());
    // Field texts are seven bytes aligned to the right, so "1" comes back behind six blanks.
    QCOMPARE(form.MaskEdit(1)->valueText(), QByteArray("      1"));
}

void tst_BoardFiles::save_data()
{
    QTest::addColumn<QByteArrayList>("assigned");
    QTest::addColumn<std::optional<QByteArray>>("existing");
    QTest::addColumn<QByteArray>("expected");

    const std::optional<QByteArray> noFile;
    // An empty field is still saved, as seven blanks. With CR LF a line has 9 bytes and the file
    // 20 * 9 = 180.
    QTest::newRow("all empty") << QByteArrayList() << noFile
                               << QByteArray("       \r\n").repeated(20);
    QTest::newRow("five empty then 42")
        << QByteArrayList{"42"} << noFile << fileOf(fields({"     42"}));
    QTest::newRow("field i on line i") << numberedFields() << noFile << fileOf(numberedFields());
    // These bytes are not valid UTF-8, so a detour through decoded text would change them.
    QTest::newRow("bytes above 0x7F unchanged")
        << QByteArrayList{"\x80\xC7\xDD\xFE\xFF\xA0\xF0"} << noFile
        << fileOf(fields({"\x80\xC7\xDD\xFE\xFF\xA0\xF0"}));
    // The old file has 50 * 9 = 450 bytes and the new one 180; without cutting, 270 old bytes
    // would remain at the end.
    QTest::newRow("longer file replaced and cut")
        << QByteArrayList{"1"} << std::optional(QByteArray("9999999\r\n").repeated(50))
        << fileOf(fields({"      1"}));
}

void tst_BoardFiles::save()
{
    QFETCH(QByteArrayList, assigned);
    QFETCH(std::optional<QByteArray>, existing);
    QFETCH(QByteArray, expected);

    Board board;
    // Without a value no file is written beforehand, and the save has to create it.
    if (existing)
        TestFiles::write(board.path(), *existing);
    board.assign(assigned);
    const QByteArrayList before = board.valueTexts();
    board.save(board.path());

    QCOMPARE(board.reports.texts, QStringList());
    QCOMPARE(TestFiles::read(board.path()), expected);
    // The folder must hold the board file alone, so a temporary or backup file left behind would
    // show here.
    QCOMPARE(board.fileNames(), QStringList{"board.led"});
    QCOMPARE(board.valueTexts(), before);
}

void tst_BoardFiles::cancelTouchesNothing()
{
    Board board;
    TestFiles::write(board.path(), "1\r\n");
    board.assign({"7654321"});
    // A missing name makes the scripted dialog return false, as a cancelled one does. Any write,
    // any read into the fields or any report would show in the checks below.
    board.save(std::nullopt);
    board.open(std::nullopt);
    QCOMPARE(board.reports.texts, QStringList());
    QCOMPARE(TestFiles::read(board.path()), QByteArray("1\r\n"));
    QCOMPARE(board.fileNames(), QStringList{"board.led"});
    QCOMPARE(board.valueTexts(), fields({"7654321"}));
}

void tst_BoardFiles::open_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArrayList>("expected");

    QTest::newRow("CR LF") << "crlf.led" << numberedFields();
    QTest::newRow("LF only, as CR LF") << "lf.led" << numberedFields();
    // A CR without LF does not end a line and is not kept as text either, so everything runs
    // together into one line, of which the last seven characters remain.
    QTest::newRow("lone CRs: one line") << "lone-cr.led" << fields({"2345678"});
    QTest::newRow("three lines") << "three-lines.led" << fields({"1111111", "2222222", "3333333"});
    // Fields without a line of their own become blank; they do not keep what they held.
    QTest::newRow("empty file") << "empty.led" << fields();
    QTest::newRow("no final line end") << "no-final-line-end.led" << fields({"      1", "      2"});
    // Lines after the twentieth have no field and are ignored without a report.
    QTest::newRow("more than twenty lines") << "more-than-twenty.led" << numberedFields();
    // A line that is too long keeps its end, so nine digits come out as 3456789, while shorter
    // ones are filled with blanks on the left. Letters are accepted like digits.
    QTest::newRow("nine digits, two, letters")
        << "long-short-letters.led" << fields({"3456789", "     42", "   AB-1"});
    // The byte 0x1A ends the whole text and not just its line: field 5 keeps the 55 before it and
    // the later fields are blank.
    QTest::newRow("0x1A in line 5")
        << "end-of-text-in-line-5.led"
        << fields({"      1", "      2", "      3", "      4", "     55"});
    QTest::newRow("CR between digits") << "cr-between-digits.led" << fields({"   1234"});
    // NUL bytes are bytes like any other: they neither end a line nor the text.
    QTest::newRow("NUL bytes") << "nul-bytes.led"
                               << fields({QByteArray("  1.2.3").replace('.', '\0'),
                                          QByteArray(7, '\0'), "     42"});
}

void tst_BoardFiles::open()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArrayList, expected);

    Board board;
    // Filling every field first shows up any that opening leaves untouched, since no expected text
    // holds an 8888888.
    board.assign(QByteArrayList(TForm1::fieldCount, "8888888"));
    board.open(QStringLiteral(LEDBOARD_FIXTURES "/") + fixture);
    QCOMPARE(board.reports.texts, QStringList());
    QCOMPARE(board.valueTexts(), expected);
}

void tst_BoardFiles::openFailureLeavesFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("report");
    QTest::newRow("missing file") << "missing.led"
                                  << "File not found.";
    QTest::newRow("missing folder") << "missing/board.led"
                                    << "Invalid filename.";
    QTest::newRow("a folder") << "folder.led"
                              << "File access denied.";
    // Neither ever comes to an end; reading them must not hold the program.
    QTest::newRow("a FIFO") << "fifo.led"
                            << "File access denied.";
    QTest::newRow("a link to /dev/zero") << "zero.led"
                                         << "File access denied.";
}

void tst_BoardFiles::openFailureLeavesFields()
{
    QFETCH(QString, name);
    QFETCH(QString, report);

    Board board;
    // The folder and special files are prepared for every row, and the row then picks one by name.
    // The missing file and the missing folder are simply never made.
    QDir(board.files.path()).mkdir("folder.led");
    if (TestFiles::specialFilesPossible()) {
        QVERIFY(TestFiles::makeFifo(board.path("fifo.led")));
        QVERIFY(TestFiles::linkToEndlessDevice(board.path("zero.led")));
    } else if (name == "fifo.led" || name == "zero.led") {
        QSKIP("no FIFOs or links to devices on this system");
    }
    board.assign(numberedFields());
    board.open(board.path(name));
    QCOMPARE(board.reports.texts, QStringList{report});
    QCOMPARE(board.valueTexts(), numberedFields());

    // The failure let the file go: the next command works as usual.
    TestFiles::write(board.path(), "5\r\n");
    board.open(board.path());
    // The other fields turn blank as well, so this is a complete reading of the new one-line file
    // over the numbers.
    QCOMPARE(board.valueTexts(), fields({"      5"}));
}

void tst_BoardFiles::readFailureAssignsNothing()
{
    // This file opens, but its first bytes cannot be read.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    if (!QFileInfo(unreadable).isReadable())
        QSKIP("no /proc here");
    Board board;
    board.assign(numberedFields());
    board.open(unreadable);
    QCOMPARE(board.reports.texts.size(), 1);
    // The first line's failure comes before its field is assigned.
    QCOMPARE(board.valueTexts(), numberedFields());
}

void tst_BoardFiles::roundTripKeepsEveryByte()
{
    // Every byte a field can come to hold: a line read from a board file never holds LF or CR,
    // and 0x1A ends its text.
    QByteArray bytes;
    // The counter is an int because an unsigned char could never exceed 0xFF and the loop would
    // not end. Of the 256 values three are left out, which gives 253 bytes; the six digits added
    // below make 259, or 37 texts of seven.
    for (int b = 0; b <= 0xFF; ++b) {
        if (b != '\n' && b != '\r' && b != 0x1A)
            bytes.append(char(b));
    }
    bytes += "123456"; // whole texts of seven
    Board board;
    // Each round takes 7 * 20 = 140 bytes, one board full. The first round fills all twenty
    // fields; the second has 119 bytes left for 17 fields, and fields() makes the last three
    // blank.
    for (qsizetype start = 0; start < bytes.size(); start += 7 * TForm1::fieldCount) {
        QByteArrayList texts;
        for (qsizetype at = start; at < bytes.size() && texts.size() < TForm1::fieldCount; at += 7)
            texts.append(bytes.mid(at, 7));
        const QByteArrayList saved = fields(texts);
        board.assign(saved);
        // A field given "_" yields a blank, as for any empty position.
        QCOMPARE(board.valueTexts().join(), saved.join().replace('_', ' '));
        board.save(board.path());
        // Overwrites the fields between saving and opening, so that the texts compared below can
        // only have come from the file.
        board.assign(QByteArrayList(TForm1::fieldCount, "0000000"));
        board.open(board.path());
        QCOMPARE(board.reports.texts, QStringList());
        QCOMPARE(board.valueTexts().join(), saved.join().replace('_', ' '));
    }
}

void tst_BoardFiles::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    // Names what is write-protected before the save, relative to the files folder: "." is the
    // folder itself, and an empty string leaves everything writable.
    QTest::addColumn<QString>("unwritable");
    QTest::addColumn<QString>("report");
    QTest::newRow("read-only file") << "board.led"
                                    << "board.led"
                                    << "File access denied.";
    // No file of that name yet: there is nowhere to put one. (A file that is there is saved in
    // place: saveKeepsWhatTheFileIs.)
    QTest::newRow("folder may not be written") << "new.led"
                                               << "."
                                               << "File access denied.";
    QTest::newRow("a folder") << "folder.led" << QString() << "File access denied.";
    QTest::newRow("missing folder") << "missing/board.led" << QString() << "Invalid filename.";
    // Nobody reads it: no waiting for a reader, and the FIFO is not replaced by a file.
    QTest::newRow("a FIFO") << "fifo.led" << QString() << "I/O error 6.";
}

void tst_BoardFiles::saveFailureKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, unwritable);
    QFETCH(QString, report);

    Board board;
    const QByteArray old = "1234567\r\n";
    // The old board exists in every row, even where another name is saved, so damage to a file
    // that was not chosen is noticed too.
    TestFiles::write(board.path(), old);
    QDir(board.files.path()).mkdir("folder.led");
    if (TestFiles::specialFilesPossible())
        QVERIFY(TestFiles::makeFifo(board.path("fifo.led")));
    else if (name == "fifo.led")
        QSKIP("no FIFOs on this system");
    // Taken once the folder and the FIFO are in place. An equal list afterwards means that the
    // failed save neither left a file behind nor removed one.
    const QStringList before = board.fileNames();
    board.assign(numberedFields());
    if (!unwritable.isEmpty() && !TestFiles::makeUnwritable(board.path(unwritable)))
        QSKIP("cannot make a file unwritable here");
    board.save(board.path(name));
    // Writing is allowed again before the first check, because a failed QCOMPARE leaves the
    // function at once and the temporary folder could then not be cleared away.
    if (!unwritable.isEmpty())
        TestFiles::makeWritable(board.path(unwritable));

    QCOMPARE(board.reports.texts, QStringList{report});
    QCOMPARE(TestFiles::read(board.path()), old);
    QCOMPARE(board.fileNames(), before);
    QCOMPARE(board.valueTexts(), numberedFields());
}

void tst_BoardFiles::fullDiskKeepsOldFile()
{
    Board board;
    const QString disk = board.files.path();
    // The small disk is mounted over the board's own files folder, so board.path() lies on it from
    // here on.
    if (!TestFiles::mountSmallDisk(disk, 64))
        QSKIP("mounting a small file system needs root");
    const QByteArray old = QByteArray("1111111\r\n").repeated(20);
    TestFiles::write(board.path(), old);
    // The order matters: the old board must be written while there is still room, and the disk
    // filled before the save.
    TestFiles::fillDisk(disk);
    board.assign(numberedFields());
    board.save(board.path());
    // The results are only collected here and compared after the unmounting, since a failed
    // QCOMPARE would return and leave the disk mounted.
    const QByteArray after = TestFiles::read(board.path());
    const QStringList left = board.fileNames();

    // Once there is room again, the same name saves: the failure let the file go.
    QFile::remove(board.path("filler"));
    board.save(board.path());
    const QByteArray saved = TestFiles::read(board.path());
    TestFiles::unmount(disk);

    // Two saves but one report: the second save, with room again, went through without a word.
    QCOMPARE(board.reports.texts, QStringList{"I/O error 112."});
    QCOMPARE(after, old);
    QCOMPARE(left, (QStringList{"board.led", "filler"}));
    QCOMPARE(saved, fileOf(numberedFields()));
}

void tst_BoardFiles::saveThroughSymbolicLink()
{
    if (!TestFiles::specialFilesPossible())
        QSKIP("symbolic links need a privilege on this system");
    Board board;
    QDir(board.files.path()).mkdir("boards");
    const QString target = board.path("boards/real.led");
    TestFiles::write(target, "old\r\n");
    QVERIFY(QFile::link(target, board.path("link.led")));
    board.assign(numberedFields());
    board.save(board.path("link.led"));

    QCOMPARE(board.reports.texts, QStringList());
    // The save has to follow the link. Had it put a new file in the link's place, this check would
    // fail and the target would still hold its old line.
    QVERIFY(QFileInfo(board.path("link.led")).isSymLink());
    QCOMPARE(TestFiles::read(target), fileOf(numberedFields()));
    // The target's folder is looked at as well, because a temporary file could have been left
    // beside the real file and not beside the link.
    QCOMPARE(QDir(board.path("boards")).entryList(QDir::Files), QStringList{"real.led"});
}

void tst_BoardFiles::hugeLineInLittleMemory()
{
    // Far longer than the memory the reading may take; a longer line only takes longer.
    constexpr qint64 lineLength = qint64(64) << 20;
    Board board;
    {
        // A sparse file: one line of NUL bytes that ends with the digits, then a short line.
        QFile file(board.path());
        // The block around the file is needed: leaving it destroys the QFile, which flushes and
        // closes it, so the digits are there when the board is opened.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing the file without writing leaves a hole that reads as NUL bytes. The seven digits
        // written after it bring the first line to exactly 64 MiB, or 67,108,864 bytes, before its
        // CR LF.
        QVERIFY(file.resize(lineLength - 7));
        QVERIFY(file.seek(lineLength - 7));
        file.write("1234567\r\n42\r\n");
    }
    // A peak never falls, so the difference shows only memory taken beyond the earlier peak. It is
    // read directly before and after the opening to keep other work out of the figure.
    const qint64 peakBefore = TestFiles::peakMemoryKilobytes();
    board.open(board.path());
    const qint64 growth = TestFiles::peakMemoryKilobytes() - peakBefore;

    QCOMPARE(board.reports.texts, QStringList());
    QCOMPARE(board.valueTexts(), fields({"1234567", "     42"}));
    // The limit of 16 * 1024 kB is 16 MiB, a quarter of the line, so holding the whole line in
    // memory even once would exceed it.
    QVERIFY2(growth < 16 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(growth)));
}

QTEST_MAIN(tst_BoardFiles)
#include "tst_boardfiles.moc"
