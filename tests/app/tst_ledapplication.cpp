#include "ledapplication.h"
#include "reportcapture.h"

#include <QTest>
#include <QWidget>

#include <stdexcept>

namespace
{

class ThrowingWidget : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override { throw std::runtime_error("Disk full"); }
};

} // namespace

class tst_LedApplication : public QObject
{
    Q_OBJECT

private slots:
    void failureEscapingEventHandlerIsReported();
};

void tst_LedApplication::failureEscapingEventHandlerIsReported()
{
    ReportCapture reports;
    ThrowingWidget widget;
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTest::mouseClick(&widget, Qt::LeftButton);
    QCOMPARE(reports.texts, (QStringList{"Disk full.", "Disk full."}));
}

int main(int argc, char *argv[])
{
    LedApplication application(argc, argv);
    tst_LedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ledapplication.moc"
