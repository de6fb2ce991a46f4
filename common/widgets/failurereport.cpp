/*
 * Turns a failure into a caption and a text and hands both to the presenter, or to a modal message
 * box when none is set. An exception's what() is read as UTF-8 and then takes the same path as a
 * plain message.
 */
#include "failurereport.h"

#include "failuretext.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace
{

FailureReport::Presenter &presenter()
{
    // Built on first use and empty until setPresenter fills it; show tests for that.
    static FailureReport::Presenter instance;
    return instance;
}

void showMessageBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

QString FailureReport::textFor(const QString &message)
{
    return failureText(message);
}

QString FailureReport::applicationTitle(const QString &programPath)
{
    QString name = QFileInfo(programPath).fileName();
    // "BOARD.v2.exe" is cut to "BOARD" and shown as "Board"; a name that begins with "." leaves an
    // empty caption.
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

void FailureReport::show(const QString &message)
{
    const QString caption = applicationTitle(QCoreApplication::applicationFilePath());
    const QString text = textFor(message);
    if (presenter())
        presenter()(caption, text);
    else
        showMessageBox(caption, text);
}

void FailureReport::show(const std::exception &failure)
{
    show(QString::fromUtf8(failure.what()));
}

void FailureReport::setPresenter(Presenter newPresenter)
{
    presenter() = std::move(newPresenter);
}
