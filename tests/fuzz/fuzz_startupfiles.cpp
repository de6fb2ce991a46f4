// The start-up reading of the settings file and the names file, both holding the same arbitrary
// bytes: the settings and the names must be what the plain reading gives (or, after a UTF-16
// byte-order mark, the UTF-16 reading), the only failure is "Invalid numeric input", and neither
// file is changed.
#include "fuzzsupport.h"
#include "iofailure.h"
#include "linksettings.h"
#include "namesfile.h"
#include "settingsfile.h"
#include "textmodel.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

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
    // A file Notepad saved as "Unicode": its lines in UTF-8, each cut where a character begins.
    const bool utf16 = content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF");
    QStringList utf16Lines;
    if (utf16) {
        QStringDecoder decoder(content.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                              : QStringDecoder::Utf16BE);
        utf16Lines = QString(decoder(content)).remove(u'\r').split(u'\n');
    }
    int next = 0;
    loadNamesFile(namesPath, [&](int row, const QByteArray &name) {
        FUZZ_CHECK(row == next++);
        if (utf16) {
            QByteArray line = utf16Lines.value(row).toUtf8();
            qsizetype cut = std::min(line.size(), shownNameLength);
            while (cut < line.size() && cut > 0 && (uchar(line[cut]) & 0xC0) == 0x80)
                --cut;
            line.truncate(cut);
            FUZZ_CHECK(name == line);
            FUZZ_CHECK(QByteArrayView(name).isValidUtf8());
            return;
        }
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
