/*
 * Feeds tables to readBoardTable as bytes in memory and checks the rows, names and value texts
 * that come back, or the exact message of the TableRefused. checkRowNames is tested on the table
 * that readBoardTable returns, and tableValue on single cells, with and without a fixed number of
 * decimal places. The later tests pass TableOptions, which set the places or pick columns by their
 * header. No files are involved, so the tests share no state and can run in any order.
 */
#include "boardtable.h"
#include "testfiles.h"

#include <QTest>

// A row as the test writes it: the two value texts, and the name the line gives (null for none).
struct Row {
    QByteArray left;
    QByteArray right;
    // Null and empty differ: a null string expects no name at all, "" a name cell that is there
    // but empty. accepted() tells them apart with isNull().
    QString name;
};
// Makes QList<Row> a metatype, as a column type of QTest::addColumn has to be.
Q_DECLARE_METATYPE(QList<Row>)

class tst_BoardTable : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void names_data();
    void names();
    void values_data();
    void values();
    void places_data();
    void places();
    void columns_data();
    void columns();
};

void tst_BoardTable::accepted_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QList<Row>>("rows");
    const QString none;
    // Leading zeros are kept and leading blanks do not count, so "  1234" is set anew into seven
    // places; the empty last cell gives seven blanks.
    QTest::newRow("semicolons, CR LF")
        << QByteArray("Dolar;  1234;0000005\r\nEuro;12;\r\n")
        << QList<Row>{{"   1234", "0000005", "Dolar"}, {"     12", "       ", "Euro"}};
    // The empty first cell of the second line is a blank left value, not a name, as the table has
    // just two columns of values.
    QTest::newRow("tabs, LF, no names")
        << QByteArray("1234\t5\n\t7654321\n")
        << QList<Row>{{"   1234", "      5", none}, {"       ", "7654321", none}};
    QTest::newRow("commas") << QByteArray("1,2\n3,4")
                            << QList<Row>{{"      1", "      2", none},
                                          {"      3", "      4", none}};
    // The semicolon wins as separator although the comma comes first in the line, so "Dolar, ABD"
    // stays one name.
    QTest::newRow("semicolon before comma")
        << QByteArray("Dolar, ABD;1;2\n")
        << QList<Row>{{"      1", "      2", QStringLiteral("Dolar, ABD")}};
    QTest::newRow("tab before comma")
        << QByteArray("Dolar, ABD\t1\t2\n") << QList<Row>{{"      1", "      2", "Dolar, ABD"}};
    // A doubled quote stands for one, a separator inside quotes belongs to the text, and blanks
    // around the quotes are passed over: the third cell gives 3.
    QTest::newRow("quotes") << QByteArray("\"Ak \"\"Çay\"\"\";\"12\"; \" 3\" \r\n\"a;b\";\"\";9\n")
                            << QList<Row>{{"     12", "      3", QStringLiteral("Ak \"Çay\"")},
                                          {"       ", "      9", QStringLiteral("a;b")}};
    QTest::newRow("header") << QByteArray("Kur;Alış;Satış\r\nDolar;1;2\r\n")
                            << QList<Row>{{"      1", "      2", "Dolar"}};
    QTest::newRow("header without names")
        << QByteArray("Alış,Satış\n5,6\n") << QList<Row>{{"      5", "      6", none}};
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "Altın;1;2\nŞeker;3;4\n")
        << QList<Row>{{"      1", "      2", QStringLiteral("Altın")},
                      {"      3", "      4", QStringLiteral("Şeker")}};
    QTest::newRow("Windows-1254") << QByteArray("Alt\xFDn;1;2\n\xDE"
                                                "eker;3;4\n")
                                  << QList<Row>{{"      1", "      2", QStringLiteral("Altın")},
                                                {"      3", "      4", QStringLiteral("Şeker")}};
    // A line that is empty or holds just blanks gives no row, unlike the line of empty cells
    // further down.
    QTest::newRow("empty lines skipped")
        << QByteArray("\n1;2\n\r\n   \n3;4\n\n")
        << QList<Row>{{"      1", "      2", none}, {"      3", "      4", none}};
    // Blanks at the ends go, those inside stay and take up places: "1 2" is three characters, so
    // four blanks come before it.
    QTest::newRow("blanks inside a value")
        << QByteArray("12 345 ; 1 2 \n") << QList<Row>{{" 12 345", "    1 2", none}};
    QTest::newRow("ten rows") << QByteArray("1;1\n2;2\n3;3\n4;4\n5;5\n6;6\n7;7\n8;8\n9;9\n0;0\n")
                              << QList<Row>{
                                     {"      1", "      1", none}, {"      2", "      2", none},
                                     {"      3", "      3", none}, {"      4", "      4", none},
                                     {"      5", "      5", none}, {"      6", "      6", none},
                                     {"      7", "      7", none}, {"      8", "      8", none},
                                     {"      9", "      9", none}, {"      0", "      0", none}};
    QTest::newRow("empty table") << QByteArray() << QList<Row>{};
    QTest::newRow("one value") << QByteArray("1234567\n")
                               << QList<Row>{{"1234567", "       ", none}};
    // The marks are dropped and the digits run together: 34,4820 gives 344820 and 2.954,30 gives
    // 295430.
    QTest::newRow("LibreOffice, Turkish, as shown")
        << QByteArray("Kur;Alış;Satış\nDOLAR;34,4820;2.954,30\n")
        << QList<Row>{{" 344820", " 295430", "DOLAR"}};
    // With the comma as separator, a value that holds one has to be quoted to remain a single
    // cell.
    QTest::newRow("English, as shown, quoted")
        << QByteArray("Rate,Buy,Sell\nDOLAR,34.4820,\"2,954.30\"\n")
        << QList<Row>{{" 344820", " 295430", "DOLAR"}};
    QTest::newRow("thousands only")
        << QByteArray("4.830;1.234.567\n") << QList<Row>{{"   4830", "1234567", none}};
    // Marks do not turn a line into a header, so both lines count as rows.
    QTest::newRow("a first line of marked values is data")
        << QByteArray("2.450;2.480\n1;2\n")
        << QList<Row>{{"   2450", "   2480", none}, {"      1", "      2", none}};
    // Empty cells past the third column are ignored. The last line still has a name cell, so its
    // name is "" and not null.
    QTest::newRow("Excel pads every row to the used width")
        << QByteArray("DOLAR;1;2;;\r\nEURO;12;;;\r\n;;;;\r\n")
        << QList<Row>{{"      1", "      2", "DOLAR"},
                      {"     12", "       ", "EURO"},
                      {"       ", "       ", ""}};
    // The separator alone makes this a row, which keeps 3;4 in the third place on the board.
    QTest::newRow("a line of empty cells is a blank row")
        << QByteArray("1;2\n;\n3;4\n")
        << QList<Row>{{"      1", "      2", none},
                      {"       ", "       ", none},
                      {"      3", "      4", none}};
    // Everything down to the header is skipped, the line ;; included. The same ;; below the header
    // is a blank row, and GÜMÜŞ is a row with a name and no values.
    QTest::newRow("title lines above the header")
        << QByteArray("DÖVİZ KURLARI 31.12.2026;;\r\n;;\r\nKur;Alış;Satış\r\n"
                      "DOLAR;34,48;35,12\r\n;;\r\nGÜMÜŞ;;\r\n")
        << QList<Row>{{"   3448", "   3512", "DOLAR"},
                      {"       ", "       ", ""},
                      {"       ", "       ", QStringLiteral("GÜMÜŞ")}};
    QTest::newRow("lone CR line ends")
        << QByteArray("Kur;Alış;Satış\rDOLAR;1;2\rEURO;3;4\r")
        << QList<Row>{{"      1", "      2", "DOLAR"}, {"      3", "      4", "EURO"}};
    QTest::newRow("UTF-16 LE with its byte-order mark")
        << TestFiles::notepadUnicode(QStringLiteral("Altın;1;2\r\nŞeker;3;4\r\n"))
        << QList<Row>{{"      1", "      2", QStringLiteral("Altın")},
                      {"      3", "      4", QStringLiteral("Şeker")}};
    // The false asks for the other byte order. D1 is taken as a name although it holds a digit.
    QTest::newRow("UTF-16 BE with its byte-order mark")
        << TestFiles::notepadUnicode(QStringLiteral("D1;2;3\n"), false)
        << QList<Row>{{"      2", "      3", "D1"}};
}

void tst_BoardTable::accepted()
{
    QFETCH(QByteArray, table);
    QFETCH(QList<Row>, rows);
    const BoardTable read = readBoardTable(table);
    QCOMPARE(read.rowCount, rows.size());
    const BoardValueTexts texts = read.texts();
    // Goes over the whole board: rows past the expected ones must be blank and have no name.
    for (int row = 0; row < BoardShape::rows; ++row) {
        const Row expected = row < rows.size() ? rows[row] : Row{"       ", "       ", {}};
        QCOMPARE(texts[BoardShape::valueIndex(row, 0)], expected.left);
        QCOMPARE(texts[BoardShape::valueIndex(row, 1)], expected.right);
        QCOMPARE(read.rows[row].name.has_value(), !expected.name.isNull());
        if (!expected.name.isNull())
            QCOMPARE(*read.rows[row].name, expected.name);
    }
}

void tst_BoardTable::refused_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("message");
    // Lines and cells are counted from 1, and the name is a cell too: 12345678 stands after Dolar,
    // in cell 2.
    QTest::newRow("eight digits")
        << QByteArray("1;2\r\nDolar;12345678;3\r\n")
        << "line 2, cell 2: \"12345678\" is not a value of up to 7 digits";
    QTest::newRow("a letter") << QByteArray("Dolar;1;2a\n")
                              << "line 1, cell 3: \"2a\" is not a value of up to 7 digits";
    QTest::newRow("marks out of place")
        << QByteArray("1;2\n3;1.2.3,4,5\n")
        << "line 2, cell 2: \"1.2.3,4,5\" is not a value of up to 7 digits";
    QTest::newRow("a sign") << QByteArray("\n\n1\t-5\n")
                            << "line 3, cell 2: \"-5\" is not a value of up to 7 digits";
    QTest::newRow("a first line of signs is no header")
        << QByteArray("-;-\n1;2\n") << "line 1, cell 2: \"-\" is not a value of up to 7 digits";
    QTest::newRow("a first line of eight digits is no header")
        << QByteArray("12345678;12345678\n1;2\n")
        << "line 1, cell 1: \"12345678\" is not a value of up to 7 digits";
    // Words in place of values make a header just above the rates; after four rows of data the
    // same shape is a bad value.
    QTest::newRow("words after the rates are no header")
        << QByteArray("DOLAR;1;2\nEURO;3;4\nALTIN;5;6\nGÜMÜŞ;7;8\nGÜMÜŞ;yok;yok\n")
        << "line 5, cell 2: \"yok\" is not a value of up to 7 digits";
    // The mark has no visible shape, so the message spells it out as U+FEFF. The literal is split
    // because 4 would be read as one more hex digit.
    QTest::newRow("a byte-order mark inside the file")
        << QByteArray("1;2\n3;\xEF\xBB\xBF"
                      "4\n")
        << "line 2, cell 2: \"U+FEFF4\" is not a value of up to 7 digits";
    QTest::newRow("a NUL in a cell")
        << QByteArray("1;2\x00"
                      "3\n",
                      7)
        << "line 1, cell 2: \"2\\x003\" is not a value of up to 7 digits";
    // Just the start of the 5000 characters is quoted, with an ellipsis, which keeps the message
    // short.
    QTest::newRow("a long cell is quoted by its start")
        << QByteArray("1;") + QByteArray(5000, 'x') + '\n'
        << "line 1, cell 2: \"xxxxxxxxxxxxxxxxxxxx…\" is not a value of up to 7 digits";
    QTest::newRow("lone CR line ends count lines")
        << QByteArray("1;2\r3;4\r5;x\r")
        << "line 3, cell 2: \"x\" is not a value of up to 7 digits";
    // The empty fourth cell is passed over; it is the x in the fifth that is refused.
    QTest::newRow("a cell beyond the columns")
        << QByteArray("DOLAR;1;2;;x\n")
        << "line 1, cell 5: \"x\" stands beyond the table's 3 columns";
    QTest::newRow("a bad value after the header")
        << QByteArray("Kur;Alış;Satış\nDolar;x;1\n")
        << "line 2, cell 2: \"x\" is not a value of up to 7 digits";
    QTest::newRow("eleven rows") << QByteArray(
                                        "1;1\n2;2\n3;3\n4;4\n5;5\n6;6\n7;7\n8;8\n9;9\n0;0\n\n1;1\n")
                                 << "line 12: more than 10 rows";
    // The first line alone has two columns, but the name in the second makes it a table of three,
    // and the limit in the message follows that.
    QTest::newRow("four cells") << QByteArray("1;2\na;1;2;3\n")
                                << "line 2, cell 4: \"3\" stands beyond the table's 3 columns";
    // A number in front is not taken for a name, so the table has two columns and the third value
    // is one too many.
    QTest::newRow("three values") << QByteArray("1;2;3\n")
                                  << "line 1, cell 3: \"3\" stands beyond the table's 2 columns";
    QTest::newRow("quote not closed")
        << QByteArray("\"Dolar;1;2\n") << "line 1, cell 1: the quote is not closed";
    QTest::newRow("text after a quote")
        << QByteArray("\"Dolar\" ABD;1;2\n") << "line 1, cell 1: text follows the closing quote";
}

void tst_BoardTable::refused()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, message);
    try {
        readBoardTable(table);
        // Reached when nothing is thrown; without it a table wrongly taken would pass unnoticed.
        QFAIL("the table was taken");
    } catch (const TableRefused &refusal) {
        QCOMPARE(QString::fromStdString(refusal.what()), message);
    }
}

void tst_BoardTable::names_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("namesFile");
    QTest::addColumn<QString>("message");
    const QStringList names{QStringLiteral("Dolar"), QStringLiteral("Euro"),
                            QStringLiteral("Altın")};
    // Blanks around the table's names do not count; the next row shows the same for the file's
    // names.
    QTest::newRow("the same names")
        << QByteArray("Dolar;1;2\n Euro ;3;4\nAltın;5;6\n") << names << QString();
    QTest::newRow("blanks around the file's names")
        << QByteArray("Dolar;1;2\n") << QStringList{QStringLiteral("  Dolar  ")} << QString();
    // Euro makes the first column one of names, so the 1 above it is read as a name and not as a
    // value.
    QTest::newRow("a line without a name in a table of names")
        << QByteArray("1;2\nEuro;3;4\n") << names
        << "line 1: the table names row 1 \"1\", isimler.txt names it \"Dolar\"";
    QTest::newRow("rows sorted otherwise")
        << QByteArray("Euro;3;4\nDolar;1;2\n") << names
        << "line 1: the table names row 1 \"Euro\", isimler.txt names it \"Dolar\"";
    // The second row is blank and agrees with the file's Euro although its own name is empty;
    // Altın is still matched as the third row.
    QTest::newRow("blank rows of a padded export name nothing")
        << QByteArray("Kur;Alış;Satış;\r\nDolar;1;2;\r\n;;;\r\nAltın;5;6;\r\n;;;\r\n") << names
        << QString();
    // The length keeps QByteArray from ending at the NUL: 11 bytes, the NUL and the LF included.
    // The message shows the NUL as \x00.
    QTest::newRow("a NUL in a name")
        << QByteArray("Dol\x00"
                      "ar;1;2\n",
                      11)
        << names << "line 1: the table names row 1 \"Dol\\x00ar\", isimler.txt names it \"Dolar\"";
    QTest::newRow("letter case counts")
        << QByteArray("Dolar;1;2\nEURO;3;4\n") << names
        << "line 2: the table names row 2 \"EURO\", isimler.txt names it \"Euro\"";
    QTest::newRow("a row the names file leaves empty")
        << QByteArray("Kur;Alış;Satış\n\nDolar;1;2\nEuro;2;3\nAltın;3;4\nGümüş;5;6\n") << names
        << "line 6: the table names row 4 \"Gümüş\", isimler.txt names it \"\"";
}

void tst_BoardTable::names()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, namesFile);
    QFETCH(QString, message);
    try {
        checkRowNames(readBoardTable(table), namesFile);
        QVERIFY2(message.isEmpty(), "the names were taken");
    } catch (const TableRefused &refusal) {
        QCOMPARE(QString::fromStdString(refusal.what()), message);
    }
}

void tst_BoardTable::values_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("places"); // -1: as the sheet shows it
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refusal");
    // The two helpers fill the same four columns: a taken cell has an empty refusal, a refused one
    // an empty text, and values() goes by the refusal.
    const auto taken = [](const char *name, const QString &cell, int places, const char *text) {
        QTest::newRow(name) << cell << places << QByteArray(text) << QString();
    };
    const auto refused = [](const char *name, const QString &cell, int places,
                            const QString &refusal) {
        QTest::newRow(name) << cell << places << QByteArray() << refusal;
    };
    const QString notAValue = QStringLiteral("\"%1\" is not a value of up to 7 digits");
    taken("empty", QString(), -1, "       ");
    taken("plain", QStringLiteral(" 1234 "), -1, "   1234");
    taken("a blank inside a plain value", QStringLiteral("12 34"), -1, "  12 34");
    taken("Turkish decimals", QStringLiteral("34,4820"), -1, " 344820");
    taken("Turkish thousands and decimals", QStringLiteral("2.954,30"), -1, " 295430");
    taken("English decimals", QStringLiteral("34.4820"), -1, " 344820");
    taken("English thousands and decimals", QStringLiteral("2,954.30"), -1, " 295430");
    // Whether the mark is for decimals or thousands need not be settled here, as the digits are
    // the same either way.
    taken("a lone mark", QStringLiteral("4.830"), -1, "   4830");
    taken("thousands twice", QStringLiteral("1,234,567"), -1, "1234567");
    // Five digits before the mark are too many for a group of thousands, yet fine before a decimal
    // mark.
    taken("a long whole part before the decimal mark", QStringLiteral("12345,6"), -1, " 123456");
    // Filled up to four places: 34,4 becomes 34,4000 and so 344000.
    taken("places padded", QStringLiteral("34,4"), 4, " 344000");
    // A number without a mark gets its places as well: 34 with 2 places is 3400.
    taken("places of a whole number", QStringLiteral("34"), 2, "   3400");
    taken("places as shown", QStringLiteral("2.954,30"), 2, " 295430");
    // A mark that comes twice separates thousands, so there are no decimals and 0 places fit.
    taken("places of thousands only", QStringLiteral("1.234.000"), 0, "1234000");
    refused("marks mixed badly", QStringLiteral("1.2.3,4,5"), -1, notAValue.arg("1.2.3,4,5"));
    refused("a short group", QStringLiteral("1.234.5"), -1, notAValue.arg("1.234.5"));
    refused("groups of two", QStringLiteral("12,34,56"), -1, notAValue.arg("12,34,56"));
    refused("a mark first", QStringLiteral(",5"), -1, notAValue.arg(",5"));
    refused("a mark last", QStringLiteral("5."), -1, notAValue.arg("5."));
    // The comma after it makes the point a thousands mark, and then 1234 is one digit too long for
    // the first group.
    refused("a long first group", QStringLiteral("1234.567,8"), -1, notAValue.arg("1234.567,8"));
    refused("a thousands mark after the decimal mark", QStringLiteral("1,234.5,6"), -1,
            notAValue.arg("1,234.5,6"));
    // Blanks are accepted inside a plain number only; together with a mark the cell is refused.
    refused("marks and blanks", QStringLiteral("1 234,5"), -1, notAValue.arg("1 234,5"));
    refused("eight digits with marks", QStringLiteral("12.345.678"), -1,
            notAValue.arg("12.345.678"));
    // The limit of seven applies after the filling: 12345 with 3 places would be 12345000, eight
    // digits.
    refused("too many digits once padded", QStringLiteral("12345"), 3, notAValue.arg("12345"));
    // Digits are not cut off or rounded to fit; the message names both counts.
    refused("more places than the board shows", QStringLiteral("34,4820"), 2,
            QStringLiteral("\"34,4820\" has 4 digits after the decimal mark; --places gives 2"));
}

void tst_BoardTable::values()
{
    QFETCH(QString, cell);
    QFETCH(int, places);
    QFETCH(QByteArray, text);
    QFETCH(QString, refusal);
    try {
        // The data's -1 becomes an empty optional here, which asks for the value as the sheet
        // shows it.
        const QByteArray read =
            tableValue(cell, places < 0 ? std::nullopt : std::optional<int>(places));
        QVERIFY2(refusal.isEmpty(), qPrintable(QStringLiteral("taken as \"%1\"").arg(read)));
        QCOMPARE(read, text);
    } catch (const TableRefused &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), refusal);
    }
}

void tst_BoardTable::places_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QList<int>>("places");
    QTest::addColumn<QByteArrayList>("texts");
    // A single entry holds for both rows, and 34,4 and 36 come out with the same four places:
    // 344000 and 360000.
    QTest::newRow("one for all rows, Excel's General format drops zeros")
        << QByteArray("DOLAR;34,4;34,482\nEURO;36;36,5\n") << QList<int>{4}
        << QByteArrayList{" 344000", " 344820", " 360000", " 365000"};
    // Each row takes the entry at its own index: 34,5 with 2 places gives 3450, and 2.954,0 with 1
    // place gives 29540.
    QTest::newRow("one per row") << QByteArray("DOLAR;34,48;34,5\nALTIN;2.954,0;2.960,5\n")
                                 << QList<int>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0}
                                 << QByteArrayList{"   3448", "   3450", "  29540", "  29605"};
}

void tst_BoardTable::places()
{
    QFETCH(QByteArray, table);
    QFETCH(QList<int>, places);
    QFETCH(QByteArrayList, texts);
    TableOptions options;
    options.places.assign(places.begin(), places.end());
    const BoardValueTexts read = readBoardTable(table, options).texts();
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(read[size_t(i)], texts[i]);
}

void tst_BoardTable::columns_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<Row>>("rows");
    // Headers match whatever their letter case, but as a whole: alış finds Alış and not Efektif
    // Alış. The x in that unused column is not refused.
    QTest::newRow("name, buy and sell among more")
        << QByteArray("DÖVİZ KURLARI;;;;\nKod;Kur;Efektif Alış;Alış;Satış\n"
                      "USD;DOLAR;34,30;34,48;34,52\nEUR;EURO;x;36,1;36,2\n")
        << QStringList{QStringLiteral("kur"), QStringLiteral("alış"), QStringLiteral("Satış")}
        << QList<Row>{{"   3448", "   3452", "DOLAR"}, {"    361", "    362", "EURO"}};
    // Two columns asked for are the two values, so the rows have no name although the sheet has a
    // Kur column.
    QTest::newRow("buy and sell only")
        << QByteArray("Kur;Alış;Satış\nDOLAR;1;2\n")
        << QStringList{QStringLiteral("Alış"), QStringLiteral("Satış")}
        << QList<Row>{{"      1", "      2", QString()}};
}

void tst_BoardTable::columns()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, columns);
    QFETCH(QList<Row>, rows);
    TableOptions options;
    options.columns = columns;
    const BoardTable read = readBoardTable(table, options);
    QCOMPARE(read.rowCount, rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        QCOMPARE(read.rows[size_t(row)].values[0], rows[row].left);
        QCOMPARE(read.rows[size_t(row)].values[1], rows[row].right);
        // A missing name is compared as an empty one here, so this test does not tell the two
        // apart.
        QCOMPARE(read.rows[size_t(row)].name.value_or(QString()), rows[row].name);
    }
    // Neither table has a column Yok, and a column that cannot be found must refuse the table.
    options.columns = QStringList{QStringLiteral("Alış"), QStringLiteral("Yok")};
    QVERIFY_THROWS_EXCEPTION(TableRefused, readBoardTable(table, options));
}

// Runs without an application object, so code tested here must not need one.
QTEST_APPLESS_MAIN(tst_BoardTable)
#include "tst_boardtable.moc"
