// The start-up reading of the settings file and the names file, both holding the same arbitrary
// bytes: the settings and the names must be what the plain reading gives, the only failure is
// "Invalid numeric input", and neither file is changed.
#include "fuzzsupport.h"
#include "iofailure.h"
#include "linksettings.h"
#include "namesfile.h"
#include "settingsfile.h"
#include "textmodel.h"

#include <QDir>
#include <QFile>

namespace
{

void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QDir folder(fuzzFolder());
    static const QString settingsPath = folder.filePath(settingsFileName);
    static const QString namesPath = folder.filePath(namesFileName);
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(settingsPath, content);
    writeFile(namesPath, content);

    TextModel model(content);
    int expectedCode = 0;
    LinkSettings expected;
    expected.portNumber = model.readInteger(1, expectedCode);
    model.skipLine();
    expected.delay = model.readInteger(1, expectedCode);

    LinkSettings settings{-99, -99};
    int code = 0;
    try {
        loadSettingsFile(settingsPath, settings);
    } catch (const IoFailure &failure) {
        code = failure.code();
    }
    FUZZ_CHECK(code == expectedCode);
    FUZZ_CHECK(settings.portNumber == expected.portNumber);
    FUZZ_CHECK(settings.delay == expected.delay);

    TextModel names(content);
    int next = 0;
    loadNamesFile(namesPath, [&](int row, const QByteArray &name) {
        FUZZ_CHECK(row == next++);
        FUZZ_CHECK(name == names.readLineStart(shownNameLength));
        names.skipLine();
        // Whatever the bytes, a name decodes to some text; valid UTF-8 decodes as UTF-8 (a
        // byte-order mark at the start of the file is dropped).
        const QString text = decodeRowName(name);
        FUZZ_CHECK(text.size() <= name.size());
        if (QString::fromUtf8(name).toUtf8() == name && !name.startsWith("\xEF\xBB\xBF"))
            FUZZ_CHECK(text.toUtf8() == name);
    });
    FUZZ_CHECK(next == BoardShape::rows);

    FUZZ_CHECK(readFile(settingsPath) == content);
    FUZZ_CHECK(readFile(namesPath) == content);
    return 0;
}
