/*
 * Starts the main window in temporary folders holding chosen settings and names files, then
 * compares its labels, reports and files on disk with what the start should give. Later tests
 * drive the menu, keyboard, focus and layout of the same window. A test first writes its files,
 * then creates a LinkSettings and the form that works on it. The files are read, or created when
 * missing, inside the form's constructor, so a ReportCapture has to exist before the form to catch
 * start-up failures. The status labels follow later, when FormActivate() runs.
 */
#include "tform1fixture.h"

// Qt Test runs the private slots as tests in the order declared here, and feeds each one that has
// a namesake ending in _data once per row of that table.
class tst_TForm1 : public QObject
{
    Q_OBJECT

private slots:
    void startup_data();
    void startup();
    void unwritableFolder_data();
    void unwritableFolder();
    void firstStartOnFullDisk();
    void hugeNameLine();
    void rowNamesShownAsPlainText();
    void rowNameEncodings_data();
    void rowNameEncodings();
    void statusLabels_data();
    void statusLabels();
    void menu();
    void f10ReachesTheMenuBar();
    void keyboardRunsEveryCommand_data();
    void keyboardRunsEveryCommand();
    void layout();
    void focusOrder();
    void setupShownOnce();
    void exitCloses();

private:
    // Finds a label by its object name. findChild() gives null for an unknown name and the callers
    // use the result directly, so a renamed label crashes the test instead of failing a
    // comparison.
    QLabel *label(TForm1 &form, const char *name)
    {
        return form.findChild<QLabel *>(QLatin1String(name));
    }
};

// Each row gives the two files' bytes, then the expected status labels, row names and reports. The
// text noFile stands for a file that is not written at all, which differs from an empty one.
void tst_TForm1::startup_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("reports");

    // With neither file present the start writes the defaults and reads them: "1", "1" give port 1
    // and delay 1, and ten lines of "1" name the rows.
    QTest::newRow("no files") << QByteArray(noFile) << QByteArray(noFile) << "COM NO :com1"
                              << "com gec: 1" << repeated("1") << QStringList();
    // Only the missing file is created. The settings keep their 4 and 9.
    QTest::newRow("names missing")
        << QByteArray("4\r\n9\r\n") << QByteArray(noFile) << "COM NO :com4"
        << "com gec: 9" << repeated("1") << QStringList();
    // After the port number the rest of its line is skipped, so the 7 is never taken as the delay.
    // The file then ends, and a number read at the end is 0.
    QTest::newRow("second number on first line")
        << QByteArray("3 7\r\n") << defaultNames << "COM NO :com3"
        << "com gec: 0" << repeated("1") << QStringList();
    // Looking for a number passes over line ends as well as blanks: the port is the 5 of the
    // second line, the delay the 2 of the third.
    QTest::newRow("blank first line")
        << QByteArray("\r\n5\r\n2\r\n") << defaultNames << "COM NO :com5"
        << "com gec: 2" << repeated("1") << QStringList();
    QTest::newRow("text after number")
        << QByteArray("  12  xyz\r\n4\r\n") << defaultNames << "COM NO :com12"
        << "com gec: 4" << repeated("1") << QStringList();
    // A token that is no number leaves the port at 1, yet the delay is still read as 4. The
    // failure is reported and the names are not loaded, so the rows keep the "Label4" they had
    // before any name was set.
    QTest::newRow("not a number") << QByteArray("12abc\r\n4\r\n") << defaultNames << "COM NO :com1"
                                  << "com gec: 4" << repeated("Label4")
                                  << QStringList{"Invalid numeric input."};
    // No range is applied to the port number: -3 is taken and shown as it is.
    QTest::newRow("negative") << QByteArray("-3\r\n2\r\n") << defaultNames << "COM NO :com-3"
                              << "com gec: 2" << repeated("1") << QStringList();
    // An empty file counts as present, so no defaults are written. Both numbers are read at the
    // end of the file and come out as 0, not 1.
    QTest::newRow("empty settings") << QByteArray("") << defaultNames << "COM NO :com0"
                                    << "com gec: 0" << repeated("1") << QStringList();
    // Both "$" and "x" introduce hexadecimal digits: $10 is 16 and x2 is 2. The lines here end in
    // LF alone.
    QTest::newRow("hexadecimal") << QByteArray("$10\nx2\n") << defaultNames << "COM NO :com16"
                                 << "com gec: 2" << repeated("1") << QStringList();
    // Only a token's first 32 bytes are read, and a skipped line is not kept.
    QTest::newRow("10 MB of text after the number")
        << QByteArray("5 ") + QByteArray(tenMegabytes, 'x') + "\r\n3\r\n"
        << defaultNames << "COM NO :com5"
        << "com gec: 3" << repeated("1") << QStringList();
    QTest::newRow("10 MB of blanks before the number")
        << QByteArray(tenMegabytes, ' ') + "4\r\n2\r\n"
        << defaultNames << "COM NO :com4"
        << "com gec: 2" << repeated("1") << QStringList();
    QTest::newRow("a number of 10 MB digits")
        << QByteArray(tenMegabytes, '9') + "\r\n3\r\n"
        << defaultNames << "COM NO :com1"
        << "com gec: 3" << repeated("Label4") << QStringList{"Invalid numeric input."};
    // Rows beyond the last line of the file become empty. They neither keep "Label4" nor fall back
    // to the default "1".
    QTest::newRow("three names") << defaultSettings << QByteArray("A\r\nB\r\nC\r\n")
                                 << "COM NO :com1"
                                 << "com gec: 1" << (QStringList{"A", "B", "C"} + repeated("", 7))
                                 << QStringList();
    // Blanks around a name belong to it, unlike those before a number.
    QTest::newRow("LF names, blanks kept")
        << defaultSettings << QByteArray(" a \nb  \n") << "COM NO :com1"
        << "com gec: 1" << (QStringList{" a ", "b  "} + repeated("", 8)) << QStringList();
    // The window has ten rows, so the lines "10" and "11" are left unread and cause no report.
    QTest::newRow("twelve names") << defaultSettings
                                  << QByteArray("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n")
                                  << "COM NO :com1"
                                  << "com gec: 1"
                                  << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}
                                  << QStringList();
    // As with the settings, an empty names file is kept as it is. The rows go blank instead of
    // showing the default names.
    QTest::newRow("empty names") << defaultSettings << QByteArray() << "COM NO :com1"
                                 << "com gec: 1" << repeated("") << QStringList();
    // NUL and other control bytes, bytes that are no UTF-8: shown as the Turkish set has them.
    QTest::newRow("binary garbage names")
        << defaultSettings << bytes("\0\x01\x7F\xFF\xFE\x80\n\x1B[31m\r\x9F\xD0\n")
        << "COM NO :com1"
        << "com gec: 1"
        << (QStringList{u"\0\x01\x7F\u00FF\u015F\u20AC"_qs, u"\x1B[31m\u0178\u011E"_qs} +
            repeated("", 8))
        << QStringList();
    // A long name keeps its first 400 bytes; a UTF-8 character they cut in two is left out.
    QTest::newRow("long UTF-8 name")
        << defaultSettings << QByteArray("A") + QByteArray("\xC4\x9E").repeated(300) + "\nB\n"
        << "COM NO :com1"
        << "com gec: 1" << (QStringList{"A" + QString(199, u'Ğ'), "B"} + repeated("", 8))
        << QStringList();
    // The encoding is judged for each name by itself: the bytes C4 B0 in the first line are UTF-8
    // for İ, while the lone DD in the second is İ in the Turkish set.
    QTest::newRow("UTF-8 and Turkish names")
        << defaultSettings << QByteArray("GEC\xC4\xB0KME\n\xDDSTANBUL\n") << "COM NO :com1"
        << "com gec: 1" << (QStringList{u"GECİKME"_qs, u"İSTANBUL"_qs} + repeated("", 8))
        << QStringList();
}

// Starts the window once on the row's files and checks what it shows, what it reported, and that a
// file already there keeps its bytes while a missing one is created with the defaults.
void tst_TForm1::startup()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, names);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, reports);

    QTemporaryDir folder;
    const QString settingsPath = folder.filePath("tarvsetup.txt");
    const QString namesPath = folder.filePath("isimler.txt");
    if (settings != noFile)
        TestFiles::write(settingsPath, settings);
    if (names != noFile)
        TestFiles::write(namesPath, names);

    // Has to be in place before the form, whose constructor is what reports.
    ReportCapture capture;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    // Reported while the window is created, before it is shown.
    QCOMPARE(capture.texts, reports);
    form.FormActivate(); // as when the window first becomes active
    QCOMPARE(label(form, "Label1")->text(), label1);
    QCOMPARE(label(form, "Label2")->text(), label2);
    QCOMPARE(rowNames(form), rows);
    QCOMPARE(TestFiles::read(settingsPath), settings == noFile ? defaultSettings : settings);
    // A start that reported a failure did not get as far as the names, so their file is left out
    // of the comparison.
    if (!reports.isEmpty())
        return;
    QCOMPARE(TestFiles::read(namesPath), names == noFile ? defaultNames : names);
}

// Without a settings file the first creation fails: the port stays 0 and the names are not
// reached, hence "Label4". With one, the port 7 is read and only the names fail, which leaves the
// rows empty.
void tst_TForm1::unwritableFolder_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("settings cannot be created") << false << "COM NO :com0" << repeated("Label4");
    QTest::newRow("names cannot be created") << true << "COM NO :com7" << repeated("");
}

// One report is expected in both rows. Without settings both files are missing, so a second "I/O
// error 103." would mean that the start went on after its first failure.
void tst_TForm1::unwritableFolder()
{
    QFETCH(bool, withSettings);
    QFETCH(QString, label1);
    QFETCH(QStringList, rows);

    QTemporaryDir folder;
    if (withSettings)
        TestFiles::write(folder.filePath("tarvsetup.txt"), "7\r\n3\r\n");
    if (!TestFiles::makeUnwritable(folder.path()))
        QSKIP("cannot make a folder unwritable here");
    ReportCapture capture;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    // The listing is taken and the folder made writable again before the first comparison. A
    // failed QCOMPARE returns at once, and the temporary folder could then not be emptied and
    // removed.
    const QStringList created = QDir(folder.path()).entryList(QDir::Files);
    TestFiles::makeWritable(folder.path());

    QCOMPARE(capture.texts, QStringList{"I/O error 103."});
    // The status labels show the settings once the window is first activated.
    form.FormActivate();
    QCOMPARE(label(form, "Label1")->text(), label1);
    QCOMPARE(rowNames(form), rows);
    QCOMPARE(created, withSettings ? QStringList{"tarvsetup.txt"} : QStringList());
}

// Starts twice on one small disk, first full and then with room. The first start must leave no
// empty or partly written file behind, since the next one would take it for a real settings or
// names file.
void tst_TForm1::firstStartOnFullDisk()
{
    QTemporaryDir disk;
    if (!TestFiles::mountSmallDisk(disk.path(), 64))
        QSKIP("mounting a small file system needs root");
    TestFiles::fillDisk(disk.path());
    ReportCapture capture;
    QStringList left;
    {
        LinkSettings link;
        TForm1 form(link, disk.path(), makeSerialLine);
        form.FormActivate();
        QCOMPARE(label(form, "Label1")->text(), QStringLiteral("COM NO :com0"));
        // Hidden entries are listed too, so that a leftover temporary file with a leading dot
        // would also show up beside "filler".
        left = QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Once there is room, the next start creates both files whole.
    QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler")));
    LinkSettings link;
    TForm1 form(link, disk.path(), makeSerialLine);
    // Both files are copied into memory while the disk is still mounted. The comparisons come
    // after the unmount, because a failing one returns and would leave the disk mounted.
    const QByteArray settings = TestFiles::read(QDir(disk.path()).filePath("tarvsetup.txt"));
    const QByteArray names = TestFiles::read(QDir(disk.path()).filePath("isimler.txt"));
    TestFiles::unmount(disk.path());

    // The capture spans both starts, so this single report also shows that the second start had
    // nothing to report.
    QCOMPARE(capture.texts, QStringList{"I/O error 103."});
    QCOMPARE(left, QStringList{"filler"});
    QCOMPARE(rowNames(form), repeated("1"));
    QCOMPARE(settings, defaultSettings);
    QCOMPARE(names, defaultNames);
}

// A name line of 50 MB must cost hardly more time or memory than one holding just the part that is
// shown. That part is 400 bytes, "NAME" and 396 times "x", and the normal folder's file has
// exactly these as its first line.
void tst_TForm1::hugeNameLine()
{
    // Beside a start that shows the very same names, so that only the reading differs.
    const QByteArray shown = "NAME" + QByteArray(396, 'x');
    QTemporaryDir normal;
    TestFiles::write(normal.filePath("isimler.txt"), shown + "\r\nSECOND\r\n");
    // Neither folder has a settings file, so the first start in each also writes one. Timing takes
    // the best of three starts, which keeps that extra work out of the figure.
    QTemporaryDir huge;
    {
        // One name line of 50 MB, written a piece at a time so that the test holds none of it.
        QFile file(huge.filePath("isimler.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("NAME");
        const QByteArray piece(1 << 20, 'x');
        for (int i = 0; i < 50; ++i)
            file.write(piece);
        file.write("\r\nSECOND\r\n");
    }

    // Without a reset the peak would still include whatever ran earlier in the process, and the
    // rise measured below would mean nothing.
    if (!resetPeakMemory())
        QSKIP("the peak memory cannot be reset here");
    // The first window of a process sets up what every later one shares (fonts and the like).
    startMilliseconds(normal.path());
    qint64 normalStart = 0;
    qint64 hugeStart = 0;
    // Windows made and gone leave memory behind (the sanitizer build keeps what is freed), alike
    // for both starts.
    const qint64 normalRise = memoryRise([&] { normalStart = startMilliseconds(normal.path()); });
    const qint64 hugeRise = memoryRise([&] { hugeStart = startMilliseconds(huge.path()); });
    // Subtracting the normal rise removes what three windows cost in any case and leaves what the
    // long line adds.
    const qint64 growth = hugeRise - normalRise;
    qInfo("start-up: %lld ms with a 50 MB name line, %lld ms with its first 400 bytes alone; "
          "peak memory %+lld kB",
          hugeStart, normalStart, growth);

    // The timed windows are gone by now, so one more is made to check the names. The second name
    // shows that the unread rest of the long line was skipped up to its line end.
    LinkSettings link;
    TForm1 form(link, huge.path(), makeSerialLine);
    QCOMPARE(form.rowLabel(0)->text(), QString::fromLatin1(shown));
    QCOMPARE(form.rowLabel(1)->text(), QStringLiteral("SECOND"));
    // Here, with Qt already running, the window alone comes up in a few milliseconds (the whole
    // program in some 70 ms); the slack stands for a loaded machine and the sanitizer build. A
    // name read whole took seconds. Wine's file calls are slower than either system's own, so
    // the time is judged only where the program runs natively.
    if (!TestFiles::underWine())
        QVERIFY2(hugeStart <= normalStart * 12 / 10 + 100, qPrintable(QString::number(hugeStart)));
    // The limit is 4096 kB. Holding the line whole would add about 51200 kB, so the two cases lie
    // far apart.
    QVERIFY2(growth < 4 * 1024, qPrintable(QString::number(growth)));
}

// QLabel::text() returns the same string whether or not markup is rendered, so comparing texts
// proves little. The format is checked as well, since QLabel's default would detect the tags and
// draw bold text or load the image.
void tst_TForm1::rowNamesShownAsPlainText()
{
    QTemporaryDir folder;
    TestFiles::write(folder.filePath("isimler.txt"), "<b>bold</b>\n<img src=\"x.png\">\n");
    ReportCapture capture;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    QCOMPARE(form.rowLabel(0)->text(), QStringLiteral("<b>bold</b>"));
    QCOMPARE(form.rowLabel(0)->textFormat(), Qt::PlainText);
    QCOMPARE(form.rowLabel(1)->textFormat(), Qt::PlainText);
}

void tst_TForm1::rowNameEncodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("shown");
    // DD, DC, DE and E7 are İ, Ü, Ş and ç in Windows-1254. None of these lines is valid UTF-8,
    // which is how they are told apart.
    QTest::newRow("Windows-1254, the last letter the only one beyond ASCII")
        << QByteArray("JAPON YEN\xDD\r\nDOLAR\r\nG\xDCM\xDC\xDE\r\nYEN\xE7\r\n")
        << QStringList{"JAPON YENİ", "DOLAR", "GÜMÜŞ", "YENç"};
    QTest::newRow("UTF-8") << QByteArray("JAPON YENİ\nGÜMÜŞ\n")
                           << QStringList{"JAPON YENİ", "GÜMÜŞ"};
    QTest::newRow("UTF-16 LE, as Notepad saves Unicode")
        << TestFiles::notepadUnicode(QStringLiteral("JAPON YENİ\r\nGÜMÜŞ\r\nEURO\r\n"), true)
        << QStringList{"JAPON YENİ", "GÜMÜŞ", "EURO"};
    // The last line has no line end and still counts as a name.
    QTest::newRow("UTF-16 BE") << TestFiles::notepadUnicode(QStringLiteral("ŞEKER\nALTIN"), false)
                               << QStringList{"ŞEKER", "ALTIN"};
    // The 399 letters and the two bytes of Ş make 401. Cutting at 400 would keep half of Ş, so the
    // whole character goes and 399 letters remain.
    QTest::newRow("UTF-8 cut inside its last character at the kept length")
        << QByteArray(399, 'x') + "Ş\nB\n"
        << QStringList{QString(399, u'x'), "B"};
    // The kept length is counted in UTF-8, not in the file's own bytes: 398 letters and one Ş make
    // exactly 400, so the first Ş stays and the second is dropped.
    QTest::newRow("UTF-16 as long as the kept length in UTF-8")
        << TestFiles::notepadUnicode(QString(398, u'x') + QStringLiteral("ŞŞ\nB\n"), true)
        << QStringList{QString(398, u'x') + QStringLiteral("Ş"), "B"};
}

void tst_TForm1::rowNameEncodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, shown);
    QTemporaryDir folder;
    TestFiles::write(folder.filePath("isimler.txt"), file);
    ReportCapture capture;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    for (qsizetype row = 0; row < shown.size(); ++row)
        QCOMPARE(form.rowLabel(int(row))->text(), shown[row]);
    // The row after the last listed name must be blank. This needs a table row to list at most
    // nine names, as the window has ten rows.
    QCOMPARE(form.rowLabel(int(shown.size()))->text(), QString());
    QCOMPARE(capture.texts, QStringList());
    // The file is only read.
    QCOMPARE(TestFiles::read(folder.filePath("isimler.txt")), file);
}

void tst_TForm1::statusLabels_data()
{
    QTest::addColumn<qint32>("port");
    QTest::addColumn<qint32>("delay");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::newRow("small") << 3 << 5 << "COM NO :com3"
                           << "com gec: 5";
    QTest::newRow("negative") << -12 << -1 << "COM NO :com-12"
                              << "com gec: -1";
    // The smallest 32-bit value is written as a difference because 2147483648 does not fit an int
    // before the minus sign is applied.
    QTest::newRow("extremes") << qint32(-2147483647 - 1) << 2147483647 << "COM NO :com-2147483648"
                              << "com gec: 2147483647";
}

void tst_TForm1::statusLabels()
{
    QFETCH(qint32, port);
    QFETCH(qint32, delay);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    // Changed after the form was made: the form works on the caller's object, and FormActivate()
    // shows its present values. The object therefore has to outlive the form, which declaring it
    // first ensures.
    link = {port, delay};
    form.FormActivate();
    QCOMPARE(label(form, "Label1")->text(), label1);
    QCOMPARE(label(form, "Label2")->text(), label2);
}

void tst_TForm1::menu()
{
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    QCOMPARE(form.windowTitle(), QStringLiteral("led"));
    QStringList bar;
    for (QAction *action : form.menuBar()->actions())
        bar.append(action->text());
    // The keyboard test depends on this order, and on that of the entries below, when it counts
    // arrow keys.
    QCOMPARE(bar, (QStringList{"DOSYA", "YOLLA", "SETUP"}));
    auto *file = form.findChild<QMenu *>("dosay1");
    QVERIFY(file);
    QStringList entries;
    for (QAction *action : file->actions()) {
        entries.append(action->objectName() + '=' + action->text());
        // The entries must have no shortcut of their own.
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(entries, (QStringList{"AC1=AC", "SAKLA1=SAKLA", "CIKIS1=CIKIS"}));
    QVERIFY(form.findChild<QAction *>("YOLLA1"));
    QVERIFY(form.findChild<QAction *>("SETUP1"));
}

void tst_TForm1::f10ReachesTheMenuBar()
{
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.MaskEdit(1));
    QTest::keyClick(form.MaskEdit(1), Qt::Key_F10);
    auto *file = form.findChild<QMenu *>("dosay1");
    // As after Alt: the first entry highlighted, its menu closed, the bar taking the keys.
    QTRY_COMPARE(form.menuBar()->activeAction(), file->menuAction());
    QVERIFY(!file->isVisible());
    QVERIFY(form.menuBar()->hasFocus());
    QTest::keyClick(form.menuBar(), Qt::Key_Right);
    QTRY_COMPARE(form.menuBar()->activeAction(), form.findChild<QAction *>("YOLLA1"));
    QTest::keyClick(form.menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!form.menuBar()->activeAction());
    QCOMPARE(QApplication::focusWidget(), form.MaskEdit(1));
    // None of the keys sent may have reached the field as input: its seven positions still show
    // the blank character.
    QVERIFY(form.MaskEdit(1)->model().content() == QByteArray("_______"));
}

namespace
{

// A file dialog that only counts how often it is shown, and is always cancelled.
class CountingDialog : public BoardFileDialog
{
public:
    explicit CountingDialog(int &shown) : m_shown(shown) {}
    bool execute() override
    {
        ++m_shown;
        return false;
    }
    QString fileName() const override { return {}; }

private:
    int &m_shown;
};

// Where a key goes: the open menu, or the widget with the focus.
QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

} // namespace

// The table is built once for F10 and once for Alt, which must behave alike. Both land on the
// first bar entry with its menu closed.
void tst_TForm1::keyboardRunsEveryCommand_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("command");
    for (const int menuKey : {int(Qt::Key_F10), int(Qt::Key_Alt)}) {
        const QString by = menuKey == Qt::Key_F10 ? QStringLiteral("F10") : QStringLiteral("Alt");
        // Returns the new row by reference so that the keys and the expected command can be
        // streamed into it.
        const auto row = [&by](const char *path) -> QTestData & {
            return QTest::newRow(qPrintable(by + QLatin1Char(' ') + QLatin1String(path)));
        };
        row("Down Return") << QList<int>{menuKey, Qt::Key_Down, Qt::Key_Return} << "AC";
        // Return opens the highlighted menu just as Down does, with its first entry chosen. The
        // second Return runs that entry.
        row("Return Return") << QList<int>{menuKey, Qt::Key_Return, Qt::Key_Return} << "AC";
        row("Down Down Return") << QList<int>{menuKey, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                << "SAKLA";
        // Down opens the menu at AC, and Up from the first entry wraps round to the last, CIKIS.
        row("Down Up Return") << QList<int>{menuKey, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}
                              << "CIKIS";
        row("Right Return") << QList<int>{menuKey, Qt::Key_Right, Qt::Key_Return} << "YOLLA";
        row("Right Right Return") << QList<int>{menuKey, Qt::Key_Right, Qt::Key_Right,
                                                Qt::Key_Return}
                                  << "SETUP";
        // Left from the first bar entry wraps round to the last.
        row("Left Return") << QList<int>{menuKey, Qt::Key_Left, Qt::Key_Return} << "SETUP";
        // Esc closes the menu and then leaves the bar, which is then as it was before.
        row("Down Esc Esc, again Right Right Return")
            << QList<int>{menuKey, Qt::Key_Down,  Qt::Key_Escape, Qt::Key_Escape,
                          menuKey, Qt::Key_Right, Qt::Key_Right,  Qt::Key_Return}
            << "SETUP";
        // With no menu open a single Esc leaves the bar. The next menu key starts at the first
        // entry again, so one Right reaches YOLLA.
        row("Esc, again Right Return")
            << QList<int>{menuKey, Qt::Key_Escape, menuKey, Qt::Key_Right, Qt::Key_Return}
            << "YOLLA";
    }
}

// Sends the row's keys one at a time and then works out from their effects which commands ran: a
// dialog counted, the window closed, a send begun or the setup window visible.
void tst_TForm1::keyboardRunsEveryCommand()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, command);

    QTemporaryDir folder;
    // Port number 0 names no port: a send fails at once, wherever the test runs.
    TestFiles::write(folder.filePath("tarvsetup.txt"), "0\r\n1\r\n");
    ReportCapture capture;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    int saves = 0;
    int opens = 0;
    // The save dialog is passed first, the open dialog second. Swapping the two would exchange AC
    // and SAKLA in the result.
    form.setBoardFileDialogs(std::make_unique<CountingDialog>(saves),
                             std::make_unique<CountingDialog>(opens));
    // A plain window takes the place of the setup window, as only its visibility matters here.
    QWidget setup(nullptr, Qt::Window);
    form.setSetupWindow(&setup);
    QSignalSpy closed(&form, &TForm1::closed);
    bool sent = false;
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (const int key : keys) {
        // Looked up again for each key, because the one before may have opened or closed a menu or
        // moved the focus.
        QWidget *target = keyTarget();
        QVERIFY(target);
        if (key == Qt::Key_Alt)
            QTest::keyClick(target, Qt::Key_Alt, Qt::AltModifier);
        else
            QTest::keyClick(target, Qt::Key(key));
        // A send starts at once and may end as soon as the port fails to open.
        sent = sent || form.sending() || !capture.texts.isEmpty();
        // Lets the menu and the focus settle before the next key's target is chosen.
        QCoreApplication::processEvents();
    }

    // Collects every effect seen, not just the expected one, so a key sequence that runs a second
    // command fails the comparison too.
    const QStringList ran = [&] {
        QStringList commands;
        if (opens)
            commands.append(QStringLiteral("AC"));
        if (saves)
            commands.append(QStringLiteral("SAKLA"));
        if (!closed.isEmpty())
            commands.append(QStringLiteral("CIKIS"));
        if (sent)
            commands.append(QStringLiteral("YOLLA"));
        if (setup.isVisible())
            commands.append(QStringLiteral("SETUP"));
        return commands;
    }();
    QCOMPARE(ran, QStringList{command});
    // The list above names a dialog once however often it was shown. The sum also catches one
    // shown twice.
    QCOMPARE(opens + saves, int(command == "AC" || command == "SAKLA"));
    if (command != "SETUP" && command != "CIKIS")
        QTRY_VERIFY(!form.menuBar()->activeAction());
    // A send may still be under way. It is cancelled and waited for, so that the form is not
    // destroyed in the middle of it.
    if (form.sending())
        form.cancelSend();
    QTRY_VERIFY(!form.sending());
}

// Fields count from 1 and run in pairs, odd on the left and even on the right, while row labels
// count from 0. Rows are 32 pixels apart, so field 20, in the tenth row, lies at 24 + 9 * 32 =
// 312.
void tst_TForm1::layout()
{
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    QCOMPARE(form.MaskEdit(1)->geometry(), QRect(112, 24, 65, 23));
    QCOMPARE(form.MaskEdit(2)->geometry(), QRect(192, 24, 65, 23));
    QCOMPARE(form.MaskEdit(20)->geometry(), QRect(192, 24 + 9 * 32, 65, 23));
    QCOMPARE(form.rowLabel(0)->pos(), QPoint(8, 32));
    QCOMPARE(form.rowLabel(9)->pos(), QPoint(8, 32 + 9 * 32));
    QCOMPARE(label(form, "Label1")->pos(), QPoint(8, 352));
    QCOMPARE(label(form, "Label2")->pos(), QPoint(104, 352));
    // Font sizes are checked in pixels, like the positions, so the text keeps its proportion to
    // the fixed fields.
    QCOMPARE(form.rowLabel(0)->font().pixelSize(), 13);
    QVERIFY(form.rowLabel(0)->font().bold());
    QCOMPARE(form.MaskEdit(1)->font().pixelSize(), 20);
    QCOMPARE(form.MaskEdit(7)->objectName(), QStringLiteral("MaskEdit7"));
    QCOMPARE(form.MaskEdit(7)->valueText(), QByteArray(7, ' '));
}

// Tab goes through the fields by number, which means left to right and then down. Each key is sent
// to whichever widget has the focus, so one wrong step shows at once.
void tst_TForm1::focusOrder()
{
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.MaskEdit(1)->setFocus();
    for (int i = 2; i <= 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.MaskEdit(i));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.MaskEdit(19));
}

// Triggering SETUP while its window is open must leave it open, not toggle it.
void tst_TForm1::setupShownOnce()
{
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    QWidget setup(nullptr, Qt::Window);
    form.setSetupWindow(&setup);
    form.show();
    form.findChild<QAction *>("SETUP1")->trigger();
    QVERIFY(setup.isVisible());
    form.findChild<QAction *>("SETUP1")->trigger();
    QVERIFY(setup.isVisible());
    QCOMPARE(QApplication::topLevelWidgets().count(&setup), 1);
}

void tst_TForm1::exitCloses()
{
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    form.show();
    QSignalSpy closed(&form, &TForm1::closed);
    form.findChild<QAction *>("CIKIS1")->trigger();
    // Exactly one signal is expected: closing must not announce itself twice.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(tst_TForm1)
#include "tst_tform1.moc"
