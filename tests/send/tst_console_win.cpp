#include "console.h"

#include <QTest>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The tool's text in a console of its own, read back from the console's screen: the characters
// as written, whatever the console's code page.
class tst_ConsoleWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void charactersAsWritten_data();
    void charactersAsWritten();

private:
    QString screenLine() const;

    HANDLE m_screen = INVALID_HANDLE_VALUE;
    HANDLE m_error = INVALID_HANDLE_VALUE;
    HANDLE m_output = INVALID_HANDLE_VALUE;
};

void tst_ConsoleWindows::initTestCase()
{
    // A console of this test's own, whatever it was started from.
    FreeConsole();
    if (!AllocConsole())
        QSKIP("no console can be made here");
    m_screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    QVERIFY(m_screen != INVALID_HANDLE_VALUE);
    // A code page without Turkish letters, where bytes would be shown garbled.
    SetConsoleOutputCP(437);
    m_error = GetStdHandle(STD_ERROR_HANDLE);
    m_output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, m_screen);
    SetStdHandle(STD_OUTPUT_HANDLE, m_screen);
    // The C library's error stream too, as in a program started from a console; standard
    // output stays the test's own report.
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    QVERIFY(DuplicateHandle(GetCurrentProcess(), m_screen, GetCurrentProcess(), &duplicate, 0,
                            FALSE, DUPLICATE_SAME_ACCESS));
    const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(duplicate), 0);
    QVERIFY(handle >= 0);
    QCOMPARE(_dup2(handle, 2), 0);
    _close(handle);
    Console::prepare();
}

void tst_ConsoleWindows::cleanupTestCase()
{
    SetStdHandle(STD_ERROR_HANDLE, m_error);
    SetStdHandle(STD_OUTPUT_HANDLE, m_output);
    if (m_screen != INVALID_HANDLE_VALUE)
        CloseHandle(m_screen);
}

QString tst_ConsoleWindows::screenLine() const
{
    wchar_t characters[80];
    DWORD count = 0;
    if (!ReadConsoleOutputCharacterW(m_screen, characters, DWORD(std::size(characters)), {0, 0},
                                     &count))
        return QStringLiteral("(the console cannot be read)");
    return QString::fromWCharArray(characters, int(count)).trimmed();
}

void tst_ConsoleWindows::charactersAsWritten_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the progress line, rewritten")
        << true << QStringLiteral("\rsatır 2 / 10\rsatır 3 / 10") << QStringLiteral("satır 3 / 10");
    QTest::newRow("a message with a row name")
        << true << QStringLiteral("ledboard-send: isimler.txt names it \"STERLİN\"\n")
        << QStringLiteral("ledboard-send: isimler.txt names it \"STERLİN\"");
    QTest::newRow("standard output")
        << false << QStringLiteral("çğıöşü ÇĞİÖŞÜ") << QStringLiteral("çğıöşü ÇĞİÖŞÜ");
}

void tst_ConsoleWindows::charactersAsWritten()
{
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    DWORD cleared = 0;
    QVERIFY(FillConsoleOutputCharacterW(m_screen, L' ', 80 * 3, {0, 0}, &cleared));
    QVERIFY(SetConsoleCursorPosition(m_screen, {0, 0}));
    if (error)
        Console::writeError(text);
    else
        Console::writeOutput(text);
    QCOMPARE(screenLine(), shown);
}

QTEST_GUILESS_MAIN(tst_ConsoleWindows)
#include "tst_console_win.moc"
