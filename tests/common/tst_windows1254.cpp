/*
 * Holds the two conversions between Windows-1254 bytes and characters against each other, against
 * a few letters written out by hand, and against Qt's own codec where there is one. The
 * hand-written rows catch a wrong table entry that a round trip alone would miss, because a round
 * trip only shows that both directions agree.
 */
#include "windows1254.h"

#include <QStringDecoder>
#include <QTest>

class tst_Windows1254 : public QObject
{
    Q_OBJECT

private slots:
    void turkishLetters_data();
    void turkishLetters();
    void everyByteBack();
    void sameAsSystemCodec();
};

void tst_Windows1254::turkishLetters_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("character");
    QTest::newRow("euro") << 0x80 << QStringLiteral("€");
    QTest::newRow("G breve") << 0xD0 << QStringLiteral("Ğ");
    QTest::newRow("I dot") << 0xDD << QStringLiteral("İ");
    QTest::newRow("S cedilla") << 0xDE << QStringLiteral("Ş");
    QTest::newRow("g breve") << 0xF0 << QStringLiteral("ğ");
    QTest::newRow("dotless i") << 0xFD << QStringLiteral("ı");
    QTest::newRow("s cedilla") << 0xFE << QStringLiteral("ş");
    QTest::newRow("u diaeresis") << 0xFC << QStringLiteral("ü");
    // An undefined byte maps to the character of the same number, so that it too survives the way
    // there and back.
    QTest::newRow("undefined 0x81") << 0x81 << QString(QChar(0x81));
    QTest::newRow("undefined 0x9E") << 0x9E << QString(QChar(0x9E));
}

void tst_Windows1254::turkishLetters()
{
    QFETCH(int, byte);
    QFETCH(QString, character);
    QCOMPARE(QString(fromWindows1254(char(byte))), character);
    QCOMPARE(toWindows1254(character.at(0).unicode()), std::optional<char>(char(byte)));
}

void tst_Windows1254::everyByteBack()
{
    // Getting all 256 bytes back also proves that no two of them share a character.
    for (int byte = 0; byte < 256; ++byte)
        QCOMPARE(toWindows1254(fromWindows1254(char(byte)).unicode()),
                 std::optional<char>(char(byte)));
    // A character outside the set gives no byte at all, not a substitute such as "?".
    QCOMPARE(toWindows1254(U'Ж'), std::nullopt);
    QCOMPARE(fromWindows1254(QByteArrayView("\x49\xDD\xFE\xF0\xD0\x80")), QStringLiteral("IİşğĞ€"));
}

// The table is written out in the source; where Qt has a codec for the set, both must agree.
void tst_Windows1254::sameAsSystemCodec()
{
    QStringDecoder codec("windows-1254");
    if (!codec.isValid())
        QSKIP("this Qt has no Windows-1254 codec to compare with");
    // The comparison starts at 0x80 because the lower half of the set is plain ASCII.
    for (int byte = 0x80; byte < 256; ++byte) {
        const char c = char(byte);
        const QString decoded = codec(QByteArrayView(&c, 1));
        if (decoded.size() != 1 || decoded.at(0) == QChar::ReplacementCharacter ||
            decoded.at(0).unicode() == byte)
            continue; // a byte the set leaves undefined
        QCOMPARE(fromWindows1254(c), decoded.at(0));
    }
}

QTEST_GUILESS_MAIN(tst_Windows1254)
#include "tst_windows1254.moc"
