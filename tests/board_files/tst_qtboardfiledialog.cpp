/*
 * Drives QtBoardFileDialog as a user would and checks how its dialog is set up, which name it
 * returns and what it remembers. Showing the dialog blocks, so the local execute() queues an
 * answer on a timer first and then calls the chooser, whose event loop runs that answer. choose()
 * builds the usual answer: go to a folder, type a name, press the button. The answers find widgets
 * by the object names Qt gives them, so they need the dialog that Qt draws itself.
 */
#include "qtboardfiledialog.h"
#include "testfiles.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace
{

using Kind = QtBoardFileDialog::Kind;
using Answer = std::function<void(QFileDialog &)>;

// Answers the dialog that execute() shows, as the user would, once it is up.
bool execute(QtBoardFileDialog &chooser, const Answer &answer)
{
    // Any question the dialog asks is closed unanswered, which fails the test instead of
    // holding it.
    QTimer questions;
    // Looks every 10 ms at the topmost modal window and closes it unless it is the file dialog, so
    // a question about overwriting or a missing file cannot block the test.
    QObject::connect(&questions, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !qobject_cast<QFileDialog *>(modal))
            modal->close();
    });
    questions.start(10);
    // Fires once events are handled, which happens inside chooser.execute() below. The answer can
    // be captured by reference because this function does not return before then.
    QTimer::singleShot(0, [&answer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(*dialog);
        // Still visible means the answer did not get the name accepted. Rejecting ends the modal
        // loop, and execute() returns false.
        if (dialog->isVisible())
            dialog->reject();
    });
    return chooser.execute();
}

// Copies both strings into the answer, so it does not depend on the caller's. typed is relative to
// folder, so "missing/board" names a file in a subfolder.
Answer choose(const QString &folder, const QString &typed)
{
    return [folder, typed](QFileDialog &dialog) {
        dialog.setDirectory(folder);
        dialog.findChild<QLineEdit *>("fileNameEdit")->setText(typed);
        // The button box holds Save or Open according to the mode, and asking for the other one
        // would give a null pointer.
        const auto button = dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                           : QDialogButtonBox::Open;
        dialog.findChild<QDialogButtonBox *>("buttonBox")->button(button)->click();
    };
}

} // namespace

class tst_QtBoardFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void configuration_data();
    void configuration();
    void chosenName_data();
    void chosenName();
    void remembersLastChoice();
    void qtsOwnWhereThePlatformHasNone();
};

void tst_QtBoardFileDialog::configuration_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QFileDialog::AcceptMode>("mode");
    QTest::newRow("save") << Kind::Save << QFileDialog::AcceptSave;
    QTest::newRow("open") << Kind::Open << QFileDialog::AcceptOpen;
}

void tst_QtBoardFileDialog::configuration()
{
    QFETCH(Kind, kind);
    QFETCH(QFileDialog::AcceptMode, mode);

    QWidget window;
    QtBoardFileDialog chooser(kind, &window);
    // makeDialog returns the dialog without showing it, so its settings can be read without an
    // answer.
    const std::unique_ptr<QFileDialog> dialog = chooser.makeDialog();
    QCOMPARE(dialog->parentWidget(), &window);
    QCOMPARE(dialog->acceptMode(), mode);
    // The platform's choice: the system's dialog wherever the platform has one.
    QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
    // AnyFile also admits names of files that do not exist, for opening as well as for saving.
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->testOption(QFileDialog::DontConfirmOverwrite), kind == Kind::Save);
    QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));
    QCOMPARE(dialog->nameFilters(), QStringList{"*.led"});
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("*.led"));
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("led"));
    QVERIFY(dialog->isSizeGripEnabled());
    QCOMPARE(chooser.fileName(), QString());
    QCOMPARE(dialog->findChild<QLineEdit *>("fileNameEdit")->text(), QString());
}

void tst_QtBoardFileDialog::chosenName_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    // Both kinds must treat names alike: the suffix is added only where the typed name has none,
    // and neither a missing folder nor an existing file stops the choice.
    for (const Kind kind : {Kind::Save, Kind::Open}) {
        const char *prefix = kind == Kind::Save ? "save: " : "open: ";
        QTest::addRow("%sno extension gets .led", prefix) << kind << "board"
                                                          << "board.led";
        QTest::addRow("%sother extension kept", prefix) << kind << "board.txt"
                                                        << "board.txt";
        QTest::addRow("%sexisting file, no question", prefix) << kind << "old.led"
                                                              << "old.led";
        QTest::addRow("%sfolder that does not exist", prefix) << kind << "missing/board"
                                                              << "missing/board.led";
    }
}

void tst_QtBoardFileDialog::chosenName()
{
    QFETCH(Kind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);

    QTemporaryDir folder;
    TestFiles::write(folder.filePath("old.led"), "1\r\n");
    QtBoardFileDialog chooser(kind, nullptr);
    // True only if the dialog was accepted; a question closed by the timer would leave it open, to
    // be rejected.
    QVERIFY(execute(chooser, choose(folder.path(), typed)));
    QCOMPARE(chooser.fileName(), folder.filePath(chosen));
    // Choosing an existing name must not touch the file.
    QCOMPARE(TestFiles::read(folder.filePath("old.led")), QByteArray("1\r\n"));
}

void tst_QtBoardFileDialog::remembersLastChoice()
{
    QTemporaryDir elsewhere;
    const QString currentBefore = QDir::currentPath();
    QtBoardFileDialog saveDialog(Kind::Save, nullptr);
    QtBoardFileDialog openDialog(Kind::Open, nullptr);
    QVERIFY(execute(saveDialog, choose(elsewhere.path(), "board")));
    const QString chosen = elsewhere.filePath("board.led");
    QCOMPARE(saveDialog.fileName(), chosen);

    // Offered again in its folder; cancelling keeps it.
    QString offeredFolder;
    QString offeredName;
    // This answer types nothing: it notes what the dialog offers by itself and cancels, so
    // execute() must return false.
    QVERIFY(!execute(saveDialog, [&](QFileDialog &dialog) {
        offeredFolder = dialog.directory().absolutePath();
        offeredName = dialog.findChild<QLineEdit *>("fileNameEdit")->text();
        dialog.reject();
    }));
    QCOMPARE(offeredFolder, elsewhere.path());
    QCOMPARE(offeredName, QStringLiteral("board.led"));
    QCOMPARE(saveDialog.fileName(), chosen);

    // Each dialog keeps its own name, and choosing never moves the current directory.
    QCOMPARE(openDialog.fileName(), QString());
    // A newly made dialog would show a remembered name in its edit, so an empty one proves that
    // the save dialog's choice did not reach this one.
    QCOMPARE(openDialog.makeDialog()->findChild<QLineEdit *>("fileNameEdit")->text(), QString());
    QCOMPARE(QDir::currentPath(), currentBefore);
}

void tst_QtBoardFileDialog::qtsOwnWhereThePlatformHasNone()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("only the offscreen platform is known to offer no dialog of its own");
    QtBoardFileDialog chooser(Kind::Open, nullptr);
    // Stays false if the answer never runs. Visibility is noted inside the answer because the
    // dialog is gone once execute() returns.
    bool shownAsWidgets = false;
    QVERIFY(!execute(chooser, [&](QFileDialog &dialog) {
        const auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
        shownAsWidgets = dialog.isVisible() && edit && edit->isVisible();
        dialog.reject();
    }));
    QVERIFY(shownAsWidgets);
}

QTEST_MAIN(tst_QtBoardFileDialog)
#include "tst_qtboardfiledialog.moc"
