// A program that does with the text files what ledboard does, for the tests that need another
// process: one run by another user, killed halfway, or racing a second one.
//
//   ledboard-file-program start FOLDER
//     Reads the settings file and the names file of FOLDER as start-up does and prints
//     "settings P D", "name K TEXT" for each row read and "report MESSAGE" for a failure.
//   ledboard-file-program save PATH DIGIT SECONDS
//     Saves a board file whose twenty values are seven times DIGIT, again and again for SECONDS
//     (once for 0), and prints "saved N failed M" with the failures' messages.
//   ledboard-file-program settings PATH PORT DELAY
//     Saves the settings file PATH as "KABUL" does and prints "saved" or the failure's message.

#include "boardfile.h"
#include "iofailure.h"
#include "linksettings.h"
#include "namesfile.h"
#include "settingsfile.h"

#include <QDeadlineTimer>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace
{

int start(const QString &folder)
{
    const QDir dir(folder);
    LinkSettings settings;
    const auto printSettings = [&settings] {
        std::printf("settings %d %d\n", settings.portNumber, settings.delay);
    };
    try {
        loadSettingsFile(dir.filePath(settingsFileName), settings);
    } catch (const IoFailure &failure) {
        printSettings();
        std::printf("report %s\n", failure.what());
        return 0;
    }
    printSettings();
    try {
        loadNamesFile(dir.filePath(namesFileName), [](int row, const QByteArray &name) {
            std::printf("name %d %s\n", row, name.constData());
        });
    } catch (const IoFailure &failure) {
        std::printf("report %s\n", failure.what());
    }
    return 0;
}

int save(const QString &path, char digit, int seconds)
{
    BoardValueTexts texts;
    texts.fill(QByteArray(BoardShape::positionsPerValue, digit));
    const QDeadlineTimer deadline(seconds * 1000);
    int saved = 0;
    int failed = 0;
    do {
        try {
            saveBoardFile(path, texts);
            ++saved;
        } catch (const IoFailure &failure) {
            ++failed;
            std::printf("failure %s\n", failure.what());
        }
    } while (!deadline.hasExpired());
    std::printf("saved %d failed %d\n", saved, failed);
    return 0;
}

int saveSettings(const QString &path, int port, int delay)
{
    try {
        saveSettingsFile(path, LinkSettings{port, delay});
        std::printf("saved\n");
    } catch (const IoFailure &failure) {
        std::printf("failure %s\n", failure.what());
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("start") && argc == 3)
        return start(QString::fromLocal8Bit(argv[2]));
    if (command == QLatin1String("save") && argc == 5)
        return save(QString::fromLocal8Bit(argv[2]), argv[3][0], std::atoi(argv[4]));
    if (command == QLatin1String("settings") && argc == 5)
        return saveSettings(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                            std::atoi(argv[4]));
    std::fprintf(stderr,
                 "usage: %s start FOLDER | save PATH DIGIT SECONDS | settings PATH PORT DELAY\n",
                 argv[0]);
    return 2;
}
