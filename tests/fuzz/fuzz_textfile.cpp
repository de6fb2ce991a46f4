// The text-file reader on arbitrary bytes: a mix of line reads, line skips and number reads, each
// result held against the plain reading of the same bytes.
#include "fuzzsupport.h"
#include "textfile.h"
#include "textmodel.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{

enum class Step {
    ReadLine,
    ReadLineKeepingLast,
    SkipLine,
    ReadInteger,
    ReadLineKeepingFirst,
    Last = ReadLineKeepingFirst
};

void checkLine(const QByteArray &line)
{
    FUZZ_CHECK(!line.contains('\n'));
    FUZZ_CHECK(!line.contains('\r'));
    FUZZ_CHECK(!line.contains('\x1A'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFile memory;
    FuzzedDataProvider input(data, size);
    // The steps come from the end of the input, so any file of the program serves as a seed.
    const int steps = input.ConsumeIntegralInRange(0, 40);
    QByteArray script;
    for (int i = 0; i < steps; ++i)
        script.append(char(input.ConsumeIntegral<quint8>()));
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QByteArrayView content(bytes.data(), qsizetype(bytes.size()));
    memory.setContent(content);

    TextFile file;
    file.openForReading(memory.path());
    FUZZ_CHECK(file.takeFailure() == 0);
    TextModel model(content);
    for (const char c : script) {
        const quint8 choice = quint8(c);
        switch (Step(choice % (int(Step::Last) + 1))) {
        case Step::ReadLine: {
            const QByteArray line = file.readLine();
            checkLine(line);
            FUZZ_CHECK(line == model.readLine());
            break;
        }
        case Step::ReadLineKeepingLast: {
            const qsizetype keep = choice / 8;
            const QByteArray line = file.readLine(keep);
            FUZZ_CHECK(line.size() <= keep);
            FUZZ_CHECK(line == model.readLine(keep));
            break;
        }
        case Step::ReadLineKeepingFirst: {
            const qsizetype keep = choice / 8;
            const QByteArray line = file.readLineStart(keep);
            checkLine(line);
            FUZZ_CHECK(line.size() <= keep);
            FUZZ_CHECK(line == model.readLineStart(keep));
            break;
        }
        case Step::SkipLine:
            file.skipLine();
            model.skipLine();
            break;
        case Step::ReadInteger: {
            const qint32 valueIfInvalid = choice;
            int expectedCode = 0;
            const qint32 expected = model.readInteger(valueIfInvalid, expectedCode);
            FUZZ_CHECK(file.readInteger(valueIfInvalid) == expected);
            FUZZ_CHECK(file.takeFailure() == expectedCode);
            break;
        }
        }
        FUZZ_CHECK(file.takeFailure() == 0);
    }

    // Whatever was read before, the rest reads line by line as the plain rule says, then as empty
    // lines for ever.
    while (!model.atEnd()) {
        FUZZ_CHECK(file.readLine() == model.readLine());
        file.skipLine();
        model.skipLine();
    }
    FUZZ_CHECK(file.readLine().isEmpty());
    int code = 0;
    FUZZ_CHECK(file.readInteger(7) == 0);
    FUZZ_CHECK(model.readInteger(7, code) == 0 && code == 0);
    file.close();
    FUZZ_CHECK(file.takeFailure() == 0);

    // The token rule alone, on the same bytes, against the plain conversion.
    const QByteArrayView token = content.first(std::min<qsizetype>(content.size(), 40));
    FUZZ_CHECK(parseInteger(token) == referenceInteger(token));
    return 0;
}
