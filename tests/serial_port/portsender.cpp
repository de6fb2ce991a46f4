// Sends a board to port 1 the way the window program does, through a BoardSender on the
// program's serial line, once its standard input ends; so that several can be let go at once.
// The board's twenty values are the digit given, each value its own row and place. A failure is
// its message on standard error, with status 2.
#include "boardsender.h"
#include "linksettings.h"
#include "serialline.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIGIT DELAY\n", argv[0]);
        return 1;
    }
    BoardValueTexts texts;
    for (size_t field = 0; field < texts.size(); ++field)
        texts[field] = QByteArray(BoardShape::positionsPerValue, argv[1][0]);
    const LinkSettings settings{1, qint32(QByteArray(argv[2]).toInt())};
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    BoardSender sender(makeSerialLine);
    int status = 0;
    QObject::connect(&sender, &BoardSender::ended, [&](bool completed, std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const std::exception &raised) {
            std::fprintf(stderr, "%s\n", raised.what());
        }
        status = completed ? 0 : 2;
        QCoreApplication::quit();
    });
    sender.start(settings, texts);
    QCoreApplication::exec();
    return status;
}
