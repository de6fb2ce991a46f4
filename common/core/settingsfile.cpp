#include "settingsfile.h"

#include "defaultedfile.h"
#include "iofailure.h"
#include "systemfile.h"
#include "textfile.h"

namespace
{

// A token that is no number cannot give a usable port or delay; 1 is the value a new settings
// file holds, so such a setting behaves as if the file had been created anew.
constexpr qint32 valueOfInvalidSetting = 1;

// The port number on the first line, the delay on the second; the file is closed after them.
void readSettings(TextFile &file, LinkSettings &settings)
{
    settings.portNumber = file.readInteger(valueOfInvalidSetting);
    file.skipLine();
    settings.delay = file.readInteger(valueOfInvalidSetting);
    file.skipLine();
    file.close();
    file.test();
}

} // namespace

void loadSettingsFile(const QString &path, LinkSettings &settings)
{
    TextFile file;
    openOrCreateWithDefaults(file, path, {"1", "1"});
    readSettings(file, settings);
}

void readSettingsFile(const QString &path, LinkSettings &settings)
{
    TextFile file;
    file.openForReading(path, SystemFile::Sharing::Everyone);
    if (const int opening = file.takeFailure(); opening != 0) {
        if (SystemFile::nameExists(path))
            throw IoFailure(opening);
        settings.portNumber = 1;
        settings.delay = 1;
        return;
    }
    readSettings(file, settings);
}

void saveSettingsFile(const QString &path, const LinkSettings &settings)
{
    // On a failure the file goes out of scope unclosed, which discards the new content and lets
    // a later attempt create the file again.
    TextFile file;
    file.createReplacing(path);
    file.test();
    file.writeLine(QByteArray::number(settings.portNumber));
    file.test();
    file.writeLine(QByteArray::number(settings.delay));
    file.test();
    file.close();
    file.test();
}
