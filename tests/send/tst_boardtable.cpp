/*
 * Checks how table text becomes a board and how its row names are held against the names file.
 * readBoardTable() turns separated bytes into padded value texts and optional names, and
 * checkRowNames() compares that result with a list of names. Accepted tables are compared row by
 * row over the whole board. Refused ones are judged by the exact message of TableRefused, which
 * tells the user the line and, for a bad cell, the cell.
 */
#include "boardtable.h"

#include <QTest>

// A row as the test writes it: the two value texts, and the name the line gives (null for none).
struct Row {
    QByteArray left;
    QByteArray right;
    QString name;
};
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
};

void tst_BoardTable::accepted_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QList<Row>>("rows");
    // A null string, which accepted() tells apart from an empty one: null means that the row gives
    // no name.
    const QString none;
    // The cell after the last semicolon is empty but still counts, so Euro has its two values, the
    // second one blank.
    QTest::newRow("semicolons, CR LF")
        << QByteArray("Dolar;  1234;0000005\r\nEuro;12;\r\n")
        << QList<Row>{{"   1234", "0000005", "Dolar"}, {"     12", "       ", "Euro"}};
    // The tab at the start of the second line makes an empty left value.
    QTest::newRow("tabs, LF, no names")
        << QByteArray("1234\t5\n\t7654321\n")
        << QList<Row>{{"   1234", "      5", none}, {"       ", "7654321", none}};
    QTest::newRow("commas") << QByteArray("1,2\n3,4")
                            << QList<Row>{{"      1", "      2", none},
                                          {"      3", "      4", none}};
    // Once a semicolon separates the cells, a comma is ordinary text and may stand in a name.
    QTest::newRow("semicolon before comma")
        << QByteArray("Dolar, ABD;1;2\n")
        << QList<Row>{{"      1", "      2", QStringLiteral("Dolar, ABD")}};
    QTest::newRow("tab before comma")
        << QByteArray("Dolar, ABD\t1\t2\n") << QList<Row>{{"      1", "      2", "Dolar, ABD"}};
    // Inside quotes a doubled quote is one quote and a semicolon is text. Blanks around the quotes
    // and inside a quoted value are dropped, and "" is a blank value.
    QTest::newRow("quotes") << QByteArray("\"Ak \"\"Çay\"\"\";\"12\"; \" 3\" \r\n\"a;b\";\"\";9\n")
                            << QList<Row>{{"     12", "      3", QStringLiteral("Ak \"Çay\"")},
                                          {"       ", "      9", QStringLiteral("a;b")}};
    // A first line with words where the values belong is taken as a header and uses up no row, so
    // Dolar is row 1.
    QTest::newRow("header") << QByteArray("Kur;Alış;Satış\r\nDolar;1;2\r\n")
                            << QList<Row>{{"      1", "      2", "Dolar"}};
    QTest::newRow("header without names")
        << QByteArray("Alış,Satış\n5,6\n") << QList<Row>{{"      5", "      6", none}};
    // The mark must not become part of the first name, or "Altın" would no longer match.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "Altın;1;2\nŞeker;3;4\n")
        << QList<Row>{{"      1", "      2", QStringLiteral("Altın")},
                      {"      3", "      4", QStringLiteral("Şeker")}};
    // 0xFD cannot occur in UTF-8, so these bytes have to be read as Windows-1254.
    QTest::newRow("Windows-1254") << QByteArray("Alt\xFDn;1;2\n\xDE"
                                                "eker;3;4\n")
                                  << QList<Row>{{"      1", "      2", QStringLiteral("Altın")},
                                                {"      3", "      4", QStringLiteral("Şeker")}};
    // Unlike in a board file, an empty line takes no row here: "3;4" lands in the second row.
    QTest::newRow("empty lines skipped")
        << QByteArray("\n1;2\n\r\n   \n3;4\n\n")
        << QList<Row>{{"      1", "      2", none}, {"      3", "      4", none}};
    // Outer blanks go, inner ones stay and count towards the width: "12 345" has six characters
    // and gets one blank in front.
    QTest::newRow("blanks inside a value")
        << QByteArray("12 345 ; 1 2 \n") << QList<Row>{{" 12 345", "    1 2", none}};
    // The largest table that fits; one more row is refused below.
    QTest::newRow("ten rows") << QByteArray("1;1\n2;2\n3;3\n4;4\n5;5\n6;6\n7;7\n8;8\n9;9\n0;0\n")
                              << QList<Row>{
                                     {"      1", "      1", none}, {"      2", "      2", none},
                                     {"      3", "      3", none}, {"      4", "      4", none},
                                     {"      5", "      5", none}, {"      6", "      6", none},
                                     {"      7", "      7", none}, {"      8", "      8", none},
                                     {"      9", "      9", none}, {"      0", "      0", none}};
    QTest::newRow("empty table") << QByteArray() << QList<Row>{};
}

void tst_BoardTable::accepted()
{
    QFETCH(QByteArray, table);
    QFETCH(QList<Row>, rows);
    const BoardTable read = readBoardTable(table);
    for (int row = 0; row < BoardShape::rows; ++row) {
        // Rows the table does not reach must be blank and unnamed.
        const Row expected = row < rows.size() ? rows[row] : Row{"       ", "       ", {}};
        QCOMPARE(read.texts[BoardShape::valueIndex(row, 0)], expected.left);
        QCOMPARE(read.texts[BoardShape::valueIndex(row, 1)], expected.right);
        // The flag is compared for each row, the name itself just where one is expected.
        QCOMPARE(read.named[row], !expected.name.isNull());
        if (!expected.name.isNull())
            QCOMPARE(read.names[row], expected.name);
    }
}

// Lines and cells are counted from 1 as they stand in the file, so a name is cell 1 and its values
// are cells 2 and 3.
void tst_BoardTable::refused_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("eight digits")
        << QByteArray("1;2\r\nDolar;12345678;3\r\n")
        << "line 2, cell 2: \"12345678\" is not a value of up to 7 digits";
    QTest::newRow("a letter") << QByteArray("Dolar;1;2a\n")
                              << "line 1, cell 3: \"2a\" is not a value of up to 7 digits";
    // The semicolon makes "1,5" a single cell, and a comma is not a digit.
    QTest::newRow("a decimal mark")
        << QByteArray("1,5;2\n") << "line 1, cell 1: \"1,5\" is not a value of up to 7 digits";
    QTest::newRow("a sign") << QByteArray("\n\n-5\t1\n")
                            << "line 3, cell 1: \"-5\" is not a value of up to 7 digits";
    QTest::newRow("a bad value after the header")
        << QByteArray("Kur;Alış;Satış\nDolar;x;1\n")
        << "line 2, cell 2: \"x\" is not a value of up to 7 digits";
    QTest::newRow("eleven rows") << QByteArray(
                                        "1;1\n2;2\n3;3\n4;4\n5;5\n6;6\n7;7\n8;8\n9;9\n0;0\n\n1;1\n")
                                 << "line 12: more than 10 rows";
    QTest::newRow("four cells")
        << QByteArray("1;2\na;1;2;3\n")
        << "line 2: 4 cells; a row is two values, or its name and two values";
    // Without a separator the whole line is one cell, and a lone value does not say which side it
    // belongs to.
    QTest::newRow("one cell") << QByteArray("1234567\n")
                              << "line 1: 1 cells; a row is two values, or its name and two values";
    QTest::newRow("quote not closed")
        << QByteArray("\"Dolar;1;2\n") << "line 1, cell 1: the quote is not closed";
    // Blanks may follow a closing quote, as an accepted table above shows, but other text may not.
    QTest::newRow("text after a quote")
        << QByteArray("\"Dolar\" ABD;1;2\n") << "line 1, cell 1: text follows the closing quote";
}

void tst_BoardTable::refused()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, message);
    try {
        readBoardTable(table);
        QFAIL("the table was taken");
    } catch (const TableRefused &refusal) {
        QCOMPARE(QString::fromStdString(refusal.what()), message);
    }
}

// An empty message means that the names are accepted.
void tst_BoardTable::names_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("namesFile");
    QTest::addColumn<QString>("message");
    const QStringList names{QStringLiteral("Dolar"), QStringLiteral("Euro"),
                            QStringLiteral("Altın")};
    QTest::newRow("the same names")
        << QByteArray("Dolar;1;2\n Euro ;3;4\nAltın;5;6\n") << names << QString();
    QTest::newRow("blanks around the file's names")
        << QByteArray("Dolar;1;2\n") << QStringList{QStringLiteral("  Dolar  ")} << QString();
    // A row without a name is not compared. Euro is still checked as row 2, because names go by
    // position.
    QTest::newRow("some lines without names")
        << QByteArray("1;2\nEuro;3;4\n") << names << QString();
    // Both rows differ here; the first one is reported.
    QTest::newRow("rows sorted otherwise")
        << QByteArray("Euro;3;4\nDolar;1;2\n") << names
        << "line 1: the table names row 1 \"Euro\", isimler.txt names it \"Dolar\"";
    QTest::newRow("letter case counts")
        << QByteArray("Dolar;1;2\nEURO;3;4\n") << names
        << "line 2: the table names row 2 \"EURO\", isimler.txt names it \"Euro\"";
    QTest::newRow("a row the names file leaves empty")
        << QByteArray("Kur;Alış;Satış\n\n1;2\n2;3\n3;4\nGümüş;5;6\n") << names
        << "line 6: the table names row 4 \"Gümüş\", isimler.txt names it \"\"";
}

void tst_BoardTable::names()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, namesFile);
    QFETCH(QString, message);
    try {
        // Both calls stand in the try block, so a table that cannot be read would also end in the
        // message comparison.
        checkRowNames(readBoardTable(table), namesFile);
        QVERIFY2(message.isEmpty(), "the names were taken");
    } catch (const TableRefused &refusal) {
        QCOMPARE(QString::fromStdString(refusal.what()), message);
    }
}

QTEST_APPLESS_MAIN(tst_BoardTable)
#include "tst_boardtable.moc"
