#pragma once

#include <QString>

#include <exception>
#include <functional>

// The one place where failures reach the user: a failure that ends a command is shown in a
// message box and the program goes on.
class FailureReport
{
public:
    using Presenter = std::function<void(const QString &caption, const QString &text)>;

    // The message as the box shows it (failureText).
    static QString textFor(const QString &message);
    // The program file's name without its folder and without everything from its first ".",
    // the first letter as it is and every letter after it in lower case.
    static QString applicationTitle(const QString &programPath);

    static void show(const QString &message);
    static void show(const std::exception &failure);

    // Runs a command; a failure it raises is shown and goes no further.
    template <typename Command> static void run(Command &&command)
    {
        try {
            command();
        } catch (const std::exception &failure) {
            show(failure);
        } catch (...) {
            show(QStringLiteral("Unknown failure"));
        }
    }

    // Tests capture reports here instead of getting a modal box; an empty presenter restores the
    // message box.
    static void setPresenter(Presenter presenter);
};
