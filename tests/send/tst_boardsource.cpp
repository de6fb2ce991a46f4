/*
 * Runs readBoard on files written to disk and on bytes handed over as standard input, and compares
 * the value texts, or the message of the exception, with what a data row expects. A _data slot
 * fills the rows and the slot of the same name runs once for each, with init and cleanup around
 * every run. The file names are relative, so the process's current folder is shared state: init
 * moves it into a fresh temporary folder and cleanup moves it back. The options come from
 * parseSendOptions, so the choice between board file and table is tested along with the reading.
 */
#include "boardsource.h"
#include "boardtable.h"
#include "iofailure.h"
#include "settingsfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The board a send takes from real files in a working folder of the test's own, as the tool
// reads them in the folder it was started in.
class tst_BoardSource : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boardFile_data();
    void boardFile();
    void tableAgainstNamesFile_data();
    void tableAgainstNamesFile();
    void tableNamesWithoutNamesFile();
    void standardInput_data();
    void standardInput();
    void unreadable_data();
    void unreadable();
    void settings_data();
    void settings();
    void frames();
    void byContent_data();
    void byContent();
    void refusedInput_data();
    void refusedInput();
    void watchedFileIncomplete_data();
    void watchedFileIncomplete();

private:
    // No slot, so Qt Test does not run it as a test. The empty default input serves the tests that
    // read a file.
    BoardValueTexts read(const QString &file, bool table = false, const QByteArray &input = {});

    // Owns the folder on disk: destroying the QTemporaryDir removes it with everything the test
    // wrote.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_startFolder;
};

void tst_BoardSource::init()
{
    // Has to come before setCurrent, after which currentPath would give the temporary folder.
    m_startFolder = QDir::currentPath();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir::setCurrent(m_folder->path()));
}

void tst_BoardSource::cleanup()
{
    // Step out first: Windows does not remove a folder that is a process's current one, so the
    // reset would leave it behind.
    QDir::setCurrent(m_startFolder);
    m_folder.reset();
}

// Goes the way of the command line: the file name, with --csv before it for a table, is parsed
// into options, and readBoard turns these and the input into texts. Exceptions pass through to the
// caller.
BoardValueTexts tst_BoardSource::read(const QString &file, bool table, const QByteArray &input)
{
    SendOptions options =
        parseSendOptions(table ? QStringList{QStringLiteral("--csv"), file} : QStringList{file});
    return readBoard(options, input).texts;
}

void tst_BoardSource::boardFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("firstTexts");
    QTest::newRow("as saved") << QByteArray("   1234\r\n0000005\r\n")
                              << QByteArrayList{"   1234", "0000005", "       "};
    // Short lines are set to the right: 42 gets five blanks before it. The empty third line keeps
    // its place, so 7 is the fourth value, and it counts without an LF after it.
    QTest::newRow("short lines, LF only")
        << QByteArray("42\n9\n\n7") << QByteArrayList{"     42", "      9", "       ", "      7"};
    // Of nine digits the first two, 12, are dropped; a board file is not refused for a long line.
    QTest::newRow("the last seven of a long line")
        << QByteArray("123456789\r\n") << QByteArrayList{"3456789", "       "};
    // The 2 before 0x1A still counts, the 3 on the next line is never reached and its value stays
    // blank.
    QTest::newRow("0x1A ends the text")
        << QByteArray("1\n2\x1a\n3\n") << QByteArrayList{"      1", "      2", "       "};
    QTest::newRow("empty file, allowed") << QByteArray() << QByteArrayList{"       "};
}

void tst_BoardSource::boardFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, firstTexts);
    TestFiles::write(QStringLiteral("board.led"), content);
    const BoardValueTexts texts =
        readBoard(parseSendOptions({QStringLiteral("--allow-empty"), QStringLiteral("board.led")}),
                  {})
            .texts;
    // Goes over the whole board, not just the listed texts: value() gives seven blanks past the
    // end of firstTexts, so stray text further down fails too.
    for (int i = 0; i < BoardShape::values; ++i)
        QCOMPARE(texts[i], firstTexts.value(i, "       "));
}

void tst_BoardSource::tableAgainstNamesFile_data()
{
    QTest::addColumn<QByteArray>("namesFile");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("refusal");
    // The encoding is worked out for each file by itself: ı is two bytes in the names file and the
    // single byte 0xFD in the table, and the names must still match. The literal is split after
    // 0xDE because the e that follows would be read as one more hex digit.
    QTest::newRow("UTF-8 names, Windows-1254 table") << QByteArray("Altın\r\nŞeker  \r\n")
                                                     << QByteArray("Alt\xFDn;1;2\n\xDE"
                                                                   "eker;3;4\n")
                                                     << QString();
    QTest::newRow("Windows-1254 names, UTF-8 table") << QByteArray("Alt\xFDn\n\xDE"
                                                                   "eker\n")
                                                     << QByteArray("\xEF\xBB\xBF"
                                                                   "Altın;1;2\r\nŞeker;3;4\r\n")
                                                     << QString();
    // 0xDD would start a two-byte sequence in UTF-8, but neither the CR nor the semicolon after it
    // can continue one, so the bytes are not valid UTF-8.
    QTest::newRow("Windows-1254 names ending in their only letter beyond ASCII")
        << QByteArray("ALTIN\r\nJAPON YEN\xDD\r\n")
        << QByteArray("ALTIN;1;2\r\nJAPON YEN\xDD;3;4\r\n") << QString();
    // The length is given because QByteArray would otherwise stop at the first NUL, right after
    // the A. It is 2 bytes of mark and 14 units of 2 bytes: 2 + 28 = 30.
    QTest::newRow("UTF-16 names, as Notepad saves Unicode")
        << QByteArray("\xFF\xFE"
                      "A\0l\0t\0\x31\x01n\0\r\0\n\0\x5E\x01"
                      "e\0k\0e\0r\0\r\0\n\0",
                      30)
        << QByteArray("Altın;1;2\nŞeker;3;4\n") << QString();
    // Şeker is in the names file too, but in its second line: names are compared by position, not
    // looked up.
    QTest::newRow("a mismatch") << QByteArray("Altın\nŞeker\n") << QByteArray("Şeker;3;4\n")
                                << "line 1: the table names row 1 \"Şeker\", isimler.txt names it "
                                   "\"Altın\"";
}

void tst_BoardSource::tableAgainstNamesFile()
{
    QFETCH(QByteArray, namesFile);
    QFETCH(QByteArray, table);
    QFETCH(QString, refusal);
    TestFiles::write(QStringLiteral("isimler.txt"), namesFile);
    TestFiles::write(QStringLiteral("rates"), table);
    try {
        const BoardValueTexts texts = read(QStringLiteral("rates"), true);
        // Both outcomes are checked: a table taken against expectation fails here, and an
        // unexpected refusal fails below, where its message is compared with an empty text.
        QVERIFY(refusal.isEmpty());
        // Two values to a row, left then right: index 0 is the left one of the first row, index 3
        // the right one of the second.
        QCOMPARE(texts[0], QByteArray("      1"));
        QCOMPARE(texts[3], QByteArray("      4"));
    } catch (const TableRefused &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), refusal);
    }
    QCOMPARE(TestFiles::read(QStringLiteral("isimler.txt")), namesFile);
}

void tst_BoardSource::tableNamesWithoutNamesFile()
{
    TestFiles::write(QStringLiteral("rates.csv"), "1;2\nDolar;3;4\n");
    QVERIFY_THROWS_EXCEPTION(TableRefused, read(QStringLiteral("rates.csv"), true));
    // The refused table must not have made a names file on its way.
    QVERIFY(!QFile::exists(QStringLiteral("isimler.txt")));
    // Without names the names file is not needed.
    TestFiles::write(QStringLiteral("plain.csv"), "1;2\n3;4\n");
    QCOMPARE(read(QStringLiteral("plain.csv"), true)[3], QByteArray("      4"));
    QVERIFY(!QFile::exists(QStringLiteral("isimler.txt")));
}

void tst_BoardSource::standardInput_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("board file") << false << QByteArray("   1234\r\n0000005\r\n");
    QTest::newRow("table") << true << QByteArray("1234;5\n");
}

void tst_BoardSource::standardInput()
{
    QFETCH(bool, table);
    QFETCH(QByteArray, input);
    const BoardValueTexts texts = read(QStringLiteral("-"), table, input);
    QCOMPARE(texts[0], QByteArray("   1234"));
    // The board line keeps its zeros as written, while the table's cell 5 is filled up with blanks
    // on the left.
    QCOMPARE(texts[1], table ? QByteArray("      5") : QByteArray("0000005"));
    QCOMPARE(texts[2], QByteArray("       "));
    // Nothing may be left in the folder, not even a file named "-".
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_BoardSource::unreadable_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing board file") << false << "gone.led"
                                        << "File not found";
    QTest::newRow("missing table") << true << "gone.csv"
                                   << "File not found";
    QTest::newRow("a folder as a board file") << false << "folder"
                                              << "File access denied";
    QTest::newRow("a folder as a table") << true << "folder"
                                         << "File access denied";
}

void tst_BoardSource::unreadable()
{
    QFETCH(bool, table);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QVERIFY(QDir().mkdir(QStringLiteral("folder")));
    // Just IoFailure is caught; an exception of an unrelated type leaves the slot and fails the
    // test.
    try {
        read(file, table);
        QFAIL("the file was read");
    } catch (const IoFailure &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), message);
    }
}

void tst_BoardSource::settings_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("delay");
    // A missing file and an empty one differ: the first gives 1 for both numbers, the second 0.
    QTest::newRow("no file: 1 and 1") << false << QByteArray() << 1 << 1;
    QTest::newRow("as written") << true << QByteArray("3\r\n7\r\n") << 3 << 7;
    // The empty first line, the blanks before 12 and the text after it are passed over, and 4
    // counts without a line end.
    QTest::newRow("leniently read") << true << QByteArray("\r\n  12  xyz\r\n4") << 12 << 4;
    QTest::newRow("empty file") << true << QByteArray() << 0 << 0;
}

void tst_BoardSource::settings()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(int, port);
    QFETCH(int, delay);
    if (present)
        TestFiles::write(settingsFileName, content);
    LinkSettings settings;
    readSettingsFile(settingsFileName, settings);
    QCOMPARE(settings.portNumber, port);
    QCOMPARE(settings.delay, delay);
    // Read only: the file stays as it was, and none is made.
    QCOMPARE(QFile::exists(settingsFileName), present);
    if (present)
        QCOMPARE(TestFiles::read(settingsFileName), content);
}

void tst_BoardSource::frames()
{
    TestFiles::write(QStringLiteral("board.led"), "   1234\r\n0000005\r\n");
    const QByteArrayList lines = frameListing(read(QStringLiteral("board.led"))).split('\n');
    // Each frame in the listing ends with a line feed, so split gives one piece more than there
    // are rows, the last one empty.
    QCOMPARE(lines.size(), BoardShape::rows + 1);
    // 30 30 is the row number as two digits counted from 00, 2f 2f 2f the three blanks of "
    // 1234", 31 to 34 its digits, and the rest up to 0a the text 0000005.
    QCOMPARE(lines[0], QByteArray("0d 0b 30 30 2f 2f 2f 31 32 33 34 30 30 30 30 30 30 35 0a"));
    QCOMPARE(lines[9], QByteArray("0d 0b 30 39 2f 2f 2f 2f 2f 2f 2f 2f 2f 2f 2f 2f 2f 2f 0a"));
    QCOMPARE(lines[10], QByteArray());
}

void tst_BoardSource::byContent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("firstTexts"); // empty: refused as a table
    // A table fills the board row by row, so 6 becomes the third value; a board file gives one
    // value per line.
    QTest::newRow("a tab-separated .txt export is a table")
        << QStringList{"kurlar.txt"} << QByteArray("1234\t5\r\n6\t7\r\n")
        << QByteArrayList{"   1234", "      5", "      6", "      7"};
    // A lone CR inside a board line is dropped, which joins the two 5s; in a table it would end
    // the line.
    QTest::newRow("a .txt of digits and blanks is a board file")
        << QStringList{"kurlar.txt"} << QByteArray("   1234\r\n5\r5\n")
        << QByteArrayList{"   1234", "     55", "       "};
    // The semicolon makes it a table though no option says so: 1,5 loses its mark and becomes 15.
    QTest::newRow("a table on standard input without --csv")
        << QStringList{"-"} << QByteArray("1,5;2\n") << QByteArrayList{"     15", "      2"};
    QTest::newRow("a header-shaped board line is refused, never sent")
        << QStringList{"-"} << QByteArray("s\tSatis\t346000\n") << QByteArrayList{};
    // The file's ending decides, not its content: the semicolon stays in the text, and 0x1A still
    // ends the reading before junk.
    QTest::newRow("a .led file is a board file whatever it holds")
        << QStringList{"kurlar.led"} << QByteArray("1;2\n\x1ajunk")
        << QByteArrayList{"    1;2", "       "};
    QTest::newRow("--board forces the board-file reading")
        << QStringList{"--board", "kurlar.csv"} << QByteArray("1;2\n")
        << QByteArrayList{"    1;2", "       "};
    // The mark does not turn the file into a table: a table of one column would leave the second
    // value blank, but 0000005 is expected there.
    QTest::newRow("a board file saved as UTF-8 with a byte-order mark")
        << QStringList{"kurlar.txt"} << QByteArray("\xEF\xBB\xBF   1234\r\n0000005\r\n")
        << QByteArrayList{"   1234", "0000005", "       "};
    QTest::newRow("a board file saved as Unicode")
        << QStringList{"-"} << QByteArray("\xFF\xFE\x31\0\r\0\n\0\x32\0\r\0\n\0", 14)
        << QByteArrayList{"      1", "      2", "       "};
    QTest::newRow(".tsv is a table")
        << QStringList{"kurlar.tsv"} << QByteArray("12\n") << QByteArrayList{"     12", "       "};
}

void tst_BoardSource::byContent()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, firstTexts);
    const SendOptions options = parseSendOptions(arguments);
    if (!options.fromStandardInput())
        TestFiles::write(options.file, content);
    try {
        const BoardValueTexts texts = readBoard(options, content).texts;
        QVERIFY2(!firstTexts.isEmpty(), "a table was read as a board file");
        for (qsizetype i = 0; i < firstTexts.size(); ++i)
            QCOMPARE(texts[size_t(i)], firstTexts[i]);
    } catch (const TableRefused &) {
        // A refusal is right just for the row with the empty list.
        QVERIFY2(firstTexts.isEmpty(), "the table was refused");
    }
}

void tst_BoardSource::refusedInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // empty: taken, as a blank board
    const QString empty = QStringLiteral("nothing to send: the input is empty");
    const QString large = QStringLiteral("the input is larger than 1 MiB, which no board needs");
    QTest::newRow("an empty file") << QStringList{"kurlar.csv"} << QByteArray() << empty;
    QTest::newRow("an empty board file") << QStringList{"kurlar.led"} << QByteArray() << empty;
    QTest::newRow("empty standard input") << QStringList{"-"} << QByteArray() << empty;
    QTest::newRow("empty, allowed")
        << QStringList{"--allow-empty", "-"} << QByteArray() << QString();
    // The file has bytes, but none is left as a row once the header is taken off, which has a
    // message of its own.
    QTest::newRow("a table of a header only")
        << QStringList{"kurlar.csv"} << QByteArray("Kur;Alış;Satış\n")
        << QStringLiteral("nothing to send: the table gives no row");
    QTest::newRow("a table of a header only, allowed")
        << QStringList{"--allow-empty", "kurlar.csv"} << QByteArray("Kur;Alış;Satış\n")
        << QString();
    // The limit itself is allowed: largestInput - 2 ones and the two bytes of CR LF make exactly
    // largestInput.
    QTest::newRow("just 1 MiB") << QStringList{"kurlar.led"}
                                << QByteArray(largestInput - 2, '1') + "\r\n"
                                << QString();
    // So many digits are no table value either, but the message wanted is the one about size, so
    // size has to be checked before the cells.
    QTest::newRow("a file over 1 MiB")
        << QStringList{"kurlar.csv"} << QByteArray(largestInput + 1, '1') << large;
    QTest::newRow("standard input over 1 MiB")
        << QStringList{"-"} << QByteArray(largestInput + 1, ';') << large;
}

void tst_BoardSource::refusedInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const SendOptions options = parseSendOptions(arguments);
    if (!options.fromStandardInput())
        TestFiles::write(options.file, content);
    try {
        const BoardValueTexts texts = readBoard(options, content).texts;
        QVERIFY2(message.isEmpty(), "the input was taken");
        // The row of just 1 MiB is left out, as its line of ones does not give a blank text.
        if (content.size() < largestInput)
            QCOMPARE(texts[0], QByteArray("       "));
    } catch (const std::runtime_error &refusal) {
        QCOMPARE(QString::fromStdString(refusal.what()), message);
    }
}

void tst_BoardSource::watchedFileIncomplete_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("complete");
    // Without a line end the writer may not be done: 3;4 could still grow into 3;45.
    QTest::newRow("a table cut inside a number") << "kurlar.csv" << QByteArray("1;2\n3;4") << false;
    // A CR at the very end is enough of a line end, so this file counts as complete; the next one,
    // ending in a digit, does not.
    QTest::newRow("a board file cut inside a line")
        << "kurlar.led" << QByteArray("1\r\n2\r") << true;
    QTest::newRow("a board file without its last LF")
        << "kurlar.led" << QByteArray("1\r\n2") << false;
    QTest::newRow("an emptied file") << "kurlar.csv" << QByteArray() << false;
    QTest::newRow("whole") << "kurlar.csv" << QByteArray("1;2\r\n3;4\r\n") << true;
    QTest::newRow("UTF-16, whole") << "kurlar.csv" << QByteArray("\xFF\xFE\x31\0\n\0", 6) << true;
    // Five bytes stop halfway through the two-byte LF, so the text has no line end yet.
    QTest::newRow("UTF-16, cut") << "kurlar.csv" << QByteArray("\xFF\xFE\x31\0\n", 5) << false;
}

void tst_BoardSource::watchedFileIncomplete()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, complete);
    TestFiles::write(file, content);
    const SendOptions watching = parseSendOptions({QStringLiteral("--watch"), file});
    try {
        readBoard(watching, {});
        QVERIFY(complete);
    } catch (const InputIncomplete &) {
        QVERIFY(!complete);
    }
    // A one-shot send reads such a file as it is.
    try {
        // --allow-empty keeps the emptied file from being refused. A TableRefused is let pass
        // below, as the check is just that InputIncomplete stays away without --watch.
        readBoard(parseSendOptions({QStringLiteral("--allow-empty"), file}), {});
    } catch (const InputIncomplete &) {
        QFAIL("a one-shot send waited for a line end");
    } catch (const TableRefused &) {
    }
}

// Runs the tests with a QCoreApplication and no GUI. As the Q_OBJECT class stands in a .cpp file,
// its moc output is included after it.
QTEST_GUILESS_MAIN(tst_BoardSource)
#include "tst_boardsource.moc"
