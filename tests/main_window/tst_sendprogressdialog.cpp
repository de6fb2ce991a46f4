/*
 * Checks that the send progress dialog's bar carries an accessible name and a range of 0 to 10,
 * and that setRowsSent moves the value read through the same accessibility interface.
 */
#include "sendprogressdialog.h"

#include <QAccessible>
#include <QProgressBar>
#include <QTest>

class tst_SendProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void barNamedWithItsRange();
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

QTEST_MAIN(tst_SendProgressDialog)
#include "tst_sendprogressdialog.moc"
