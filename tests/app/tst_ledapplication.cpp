/*
 * Checks, through Qt Test, what the application object gives the whole program: reports for
 * exceptions that escape event handlers, Qt's own dialog texts in the system's language, the menu
 * bar's look and the window icons. Each test builds the windows or dialogs it needs on its stack
 * and compares what they show with fixed texts, sizes or earlier pictures. The tests share one
 * application object, made in main() before they run, so a test that changes its style has to put
 * the old one back.
 */
#include "failurereport.h"
#include "ledapplication.h"
#include "ledstyle.h"
#include "linksettings.h"
#include "qtboardfiledialog.h"
#include "reportcapture.h"
#include "serialline.h"
#include "testfiles.h"
#include "tform1.h"
#include "tform2.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace
{

class ThrowingWidget : public QWidget
{
protected:
    // The message has no full stop, while the reports expected below have one, so the test also
    // covers how the report finishes the sentence.
    void mousePressEvent(QMouseEvent *) override { throw std::runtime_error("Disk full"); }
};

} // namespace

class tst_LedApplication : public QObject
{
    Q_OBJECT

private slots:
    void failureEscapingEventHandlerIsReported();
    void qtDialogsInTheSystemLanguage();
    void messageBoxInTheSystemLanguage();
    void ownTextsStayAsWritten();
    void menuBarShowsTheKeyboardsPlace_data();
    void menuBarShowsTheKeyboardsPlace();
    void bothWindowsCarryTheIcon();
};

void tst_LedApplication::failureEscapingEventHandlerIsReported()
{
    ReportCapture reports;
    ThrowingWidget widget;
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    // The second click proves that the first exception left event delivery working: two clicks,
    // two reports.
    QTest::mouseClick(&widget, Qt::LeftButton);
    QCOMPARE(reports.texts, (QStringList{"Disk full.", "Disk full."}));
}

// This test runs with LANG=tr_TR.UTF-8 and nothing else naming a language (CMakeLists.txt): a
// Turkish system, even where the locale itself is not generated.
void tst_LedApplication::qtDialogsInTheSystemLanguage()
{
    // Checked first, so that a run with the wrong environment fails here and not with a puzzling
    // difference in button texts.
    QCOMPARE(QLocale::system().language(), QLocale::Turkish);
    QtBoardFileDialog save(QtBoardFileDialog::Kind::Save, nullptr);
    const std::unique_ptr<QFileDialog> dialog = save.makeDialog();
    dialog->show();
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton *button : buttons->buttons())
        texts.append(button->text().remove(QLatin1Char('&')));
    // The order of a dialog's buttons depends on the platform. Sorting compares code units, so "K"
    // (U+004B) comes before "İ" (U+0130).
    texts.sort();
    QCOMPARE(texts, (QStringList{"Kaydet", "İptal"}));
}

void tst_LedApplication::messageBoxInTheSystemLanguage()
{
    QString caption, text, ok;
    // The failure report's own box, answered once it is up.
    std::function<void()> answer = [&] {
        // Until the box is the active modal widget, the lambda sets itself up again every 20 ms.
        // It captures locals by reference, which holds because show() returns only after the click
        // below has closed the box.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, answer);
            return;
        }
        caption = box->windowTitle();
        text = box->text();
        ok = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    };
    // Queued before show(), which blocks: a timer set after it would come too late to answer the
    // box.
    QTimer::singleShot(0, answer);
    FailureReport::show(QStringLiteral("File access denied"));
    QCOMPARE(ok.remove(QLatin1Char('&')), QStringLiteral("Tamam"));
    QCOMPARE(caption, FailureReport::applicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(text, QStringLiteral("File access denied."));
}

void tst_LedApplication::ownTextsStayAsWritten()
{
    QTemporaryDir folder;
    // Declared before the windows and so destroyed after them, since TForm2 keeps a reference to
    // it.
    LinkSettings link;
    TForm1 form1(link, folder.path(), makeSerialLine);
    TForm2 form2(link, folder.path());
    QStringList texts{form1.windowTitle(), form2.windowTitle()};
    for (QAction *action : form1.menuBar()->actions()) {
        texts.append(action->text());
        if (action->menu()) {
            for (QAction *command : action->menu()->actions())
                texts.append(command->text());
        }
    }
    for (auto *button : form2.findChildren<QPushButton *>())
        texts.append(button->text());
    // The order is that of collection: both titles, each menu bar entry followed by its commands,
    // then the setup window's buttons as they were created. The spin fields' arrows are tool
    // buttons and do not appear.
    QCOMPARE(texts, (QStringList{"led", "setup", "DOSYA", "AC", "SAKLA", "CIKIS", "YOLLA", "SETUP",
                                 "KABUL", "RED"}));
    QCOMPARE(FailureReport::applicationTitle(QStringLiteral("/usr/bin/ledboard")),
             QStringLiteral("ledboard"));
}

void tst_LedApplication::menuBarShowsTheKeyboardsPlace_data()
{
    QTest::addColumn<QString>("style");
    // One row for each style this Qt installation offers, so the number of runs differs between
    // platforms.
    for (const QString &key : QStyleFactory::keys())
        QTest::newRow(qPrintable(key)) << key;
}

void tst_LedApplication::menuBarShowsTheKeyboardsPlace()
{
    QFETCH(QString, style);
    if (style == QLatin1String("windowsvista") && TestFiles::underWine())
        QSKIP("Wine has no visual styles, so this style draws here as neither Windows does");
    const auto drawing = [] {
        // Looked up anew at each call, because setStyle() replaces the style object and a kept
        // pointer would dangle.
        return dynamic_cast<LedStyle *>(QApplication::style());
    };
    QVERIFY(drawing());
    const QString before = drawing()->baseStyle()->name();
    QApplication::setStyle(new LedStyle(style));
    // Runs also when a failed check returns early. Being declared before the form, it acts after
    // the form is gone.
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(new LedStyle(before)); });
    QCOMPARE(drawing()->baseStyle()->name().toLower(), style.toLower());

    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QMenuBar *bar = form.menuBar();
    QAction *file = form.findChild<QMenu *>(QStringLiteral("dosay1"))->menuAction();
    QAction *send = form.findChild<QAction *>(QStringLiteral("YOLLA1"));
    const auto look = [bar](QAction *action) {
        return bar->grab(bar->actionGeometry(action)).toImage();
    };
    // How much of an entry differs from its resting look: more than the letters, its ground.
    const auto highlighted = [](const QImage &now, const QImage &resting) {
        // Pictures of different sizes cannot be compared pixel by pixel, so they count as not
        // highlighted.
        if (now.size() != resting.size())
            return false;
        int changed = 0;
        for (int x = 0; x < now.width(); ++x)
            for (int y = 0; y < now.height(); ++y)
                changed += now.pixel(x, y) != resting.pixel(x, y);
        // An entry of 40 by 20 pixels has 800, so more than 200 must differ.
        return changed > now.width() * now.height() / 4;
    };
    const QImage fileResting = look(file);
    const QImage sendResting = look(send);

    // The key goes to the focus widget, which is why the window had to become active first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTRY_COMPARE(bar->activeAction(), file);
    QVERIFY(bar->hasFocus());
    QVERIFY(highlighted(look(file), fileResting));
    QCOMPARE(look(send), sendResting);

    QTest::keyClick(bar, Qt::Key_Right);
    QTRY_COMPARE(bar->activeAction(), send);
    QVERIFY(highlighted(look(send), sendResting));
    // The highlight must move, not spread: the entry left behind matches its resting picture
    // exactly.
    QCOMPARE(look(file), fileResting);

    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!bar->activeAction());
}

void tst_LedApplication::bothWindowsCarryTheIcon()
{
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form1(link, folder.path(), makeSerialLine);
    TForm2 form2(link, folder.path());
    // The sizes of title bars, task bars and switchers; larger ones are the desktop's, installed.
    const QList<QSize> sizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}};
    for (QWidget *window : {static_cast<QWidget *>(&form1), static_cast<QWidget *>(&form2)}) {
        QList<QSize> available = window->windowIcon().availableSizes();
        // Widths are enough to order by, as the expected sizes are square.
        std::sort(available.begin(), available.end(),
                  [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(available, sizes);
        // An opaque centre pixel shows that the icon really draws something at this size.
        QCOMPARE(window->windowIcon().pixmap(QSize(48, 48)).toImage().pixelColor(24, 24).alpha(),
                 255);
    }
}

int main(int argc, char *argv[])
{
    // Built before the test object, as widgets need an application. The result of qExec() becomes
    // the exit code, zero when no test failed.
    LedApplication application(argc, argv);
    tst_LedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ledapplication.moc"
