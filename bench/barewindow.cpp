// The bare Qt program the start-up is measured against: a main window with a menu bar and 30
// line edits, built as the program is.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("DOSYA"));
    window.menuBar()->addAction(QStringLiteral("YOLLA"));
    window.menuBar()->addAction(QStringLiteral("SETUP"));
    auto *fields = new QWidget(&window);
    auto *layout = new QVBoxLayout(fields);
    for (int field = 0; field < 30; ++field)
        layout->addWidget(new QLineEdit(fields));
    window.setCentralWidget(fields);
    window.show();
    return application.exec();
}
