#include "sendprogressdialog.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

class tst_SendProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void barNamedWithItsRange();
    void everyRowsTextFits();
};

// How a screen reader hears the bar change is checked end to end, over AT-SPI.
void tst_SendProgressDialog::barNamedWithItsRange()
{
    SendProgressDialog dialog;
    auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(spoken->role(), QAccessible::ProgressBar);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("YOLLANAN SATIR"));
    QAccessibleValueInterface *value = spoken->valueInterface();
    // Range and position are read through this interface, so it has to exist before the checks
    // below can use it.
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 10);

    dialog.setRowsSent(3);
    QCOMPARE(value->currentValue().toInt(), 3);
}

// The label keeps one size for all its texts, so each must fit it whole, the longest too.
void tst_SendProgressDialog::everyRowsTextFits()
{
    SendProgressDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("ProgressLabel"));
    const QSize window = dialog.size();
    for (int rows = 0; rows <= 10; ++rows) {
        dialog.setRowsSent(rows);
        QCOMPARE(label->text(), QStringLiteral("SATIR %1 / 10").arg(rows));
        const QRect text = label->fontMetrics().boundingRect(label->text());
        QVERIFY2(text.width() <= label->contentsRect().width(), qPrintable(label->text()));
        QVERIFY(label->fontMetrics().height() <= label->contentsRect().height());
        QCOMPARE(dialog.size(), window);
    }
}

QTEST_MAIN(tst_SendProgressDialog)
#include "tst_sendprogressdialog.moc"
