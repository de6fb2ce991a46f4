/*
 * Reads the files of a send while a HeldFile keeps one of them open for reading and writing, under
 * three ways of sharing. Where the holder shares reading and writing, or everything, the readings
 * must succeed; where it shares nothing, an IoFailure with the expected message is wanted. init
 * writes a set of files that fit together, and heldFile reads the settings first and the board
 * after them.
 */
#include "boardsource.h"
#include "heldfile_win.h"
#include "iofailure.h"
#include "settingsfile.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The tool's readings beside another program holding the file, as a spreadsheet or an editor
// holds the sheet it has open: each of the files a send reads.
class tst_BoardSourceWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void heldFile_data();
    void heldFile();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_startFolder;
};

void tst_BoardSourceWindows::init()
{
    m_startFolder = QDir::currentPath();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir::setCurrent(m_folder->path()));
    // The board file and the table both give "   1234" as the first text, so one comparison serves
    // them; the table's Altın has to agree with isimler.txt.
    TestFiles::write(QStringLiteral("board.led"), "   1234\r\n");
    TestFiles::write(QStringLiteral("rates.csv"), "Altın;1234;5\n");
    TestFiles::write(QStringLiteral("isimler.txt"), "Altın\r\n");
    TestFiles::write(QStringLiteral("tarvsetup.txt"), "3\r\n7\r\n");
}

void tst_BoardSourceWindows::cleanup()
{
    QDir::setCurrent(m_startFolder);
    m_folder.reset();
}

void tst_BoardSourceWindows::heldFile_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<uint>("sharing");
    QTest::addColumn<QString>("message");
    const QStringList files{"board.led", "rates.csv", "isimler.txt", "tarvsetup.txt"};
    for (const QString &file : files) {
        QTest::addRow("%s, sharing writing", qPrintable(file))
            << file << uint(sharesReadingAndWriting) << QString();
        QTest::addRow("%s, sharing everything", qPrintable(file))
            << file << uint(sharesEverything) << QString();
        // The names file is read by the window's start-up rule, whose last failure recorded
        // is the closing of a file that is not open.
        QTest::addRow("%s, sharing nothing", qPrintable(file))
            << file << uint(sharesNothing)
            << QString(file == "isimler.txt" ? "I/O error 103" : "I/O error 32");
    }
}

void tst_BoardSourceWindows::heldFile()
{
    QFETCH(QString, held);
    QFETCH(uint, sharing);
    QFETCH(QString, message);
    SendOptions options;
    // The table is also read when the names or settings file is held, since a table with names
    // needs isimler.txt.
    options.table = held != "board.led";
    options.file = options.table ? QStringLiteral("rates.csv") : QStringLiteral("board.led");
    QString failed;
    LinkSettings settings;
    BoardValueTexts texts;
    {
        // The holder may write, so Windows lets a second open through only if that one shares
        // writing as well.
        const HeldFile holder(held, GENERIC_READ | GENERIC_WRITE, DWORD(sharing));
        QVERIFY(holder.held());
        try {
            readSettingsFile(QStringLiteral("tarvsetup.txt"), settings);
            texts = readBoard(options, {}).texts;
        } catch (const IoFailure &failure) {
            failed = QString::fromStdString(failure.what());
        }
    }
    // The holder's block has ended and the file is closed; otherwise the reads below would fail on
    // a file that is not shared.
    QCOMPARE(failed, message);
    if (message.isEmpty()) {
        QCOMPARE(settings.portNumber, 3);
        QCOMPARE(settings.delay, 7);
        QCOMPARE(texts[0], QByteArray("   1234"));
    }
    QCOMPARE(TestFiles::read(QStringLiteral("isimler.txt")), QByteArray("Altın\r\n"));
    QCOMPARE(TestFiles::read(QStringLiteral("tarvsetup.txt")), QByteArray("3\r\n7\r\n"));
}

QTEST_GUILESS_MAIN(tst_BoardSourceWindows)
#include "tst_boardsource_win.moc"
