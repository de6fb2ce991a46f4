// Opening arbitrary bytes as a board file into twenty value fields, then saving the fields and
// opening the saved file again, which must give every field back its value text. The bytes read
// from memory, as ledboard-send reads standard input, give the same lines as the file.
#include "boardfile.h"
#include "fuzzsupport.h"
#include "maskeditmodel.h"
#include "textmodel.h"

#include <QDir>

#include <array>

namespace
{

using Fields = std::array<MaskEditModel, BoardShape::values>;

// Assigns line i to field i, checking that the lines come once each, in order.
void open(const QString &path, Fields &fields)
{
    int next = 1;
    openBoardFile(path, [&](int i, const QByteArray &text) {
        FUZZ_CHECK(i == next);
        FUZZ_CHECK(text.size() <= MaskEditModel::positions);
        fields[size_t(i - 1)].assign(text);
        ++next;
    });
    FUZZ_CHECK(next == BoardShape::values + 1);
}

BoardValueTexts valueTexts(const Fields &fields)
{
    BoardValueTexts texts;
    for (size_t i = 0; i < fields.size(); ++i)
        texts[i] = fields[i].valueText();
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFile memory;
    static const QString saved = QDir(fuzzFolder()).filePath(QStringLiteral("board.led"));
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    memory.setContent(content);

    Fields fields;
    open(memory.path(), fields);

    TextModel model(content);
    for (const MaskEditModel &field : fields) {
        const QByteArray line = model.readLine(MaskEditModel::positions);
        model.skipLine();
        FUZZ_CHECK(field.valueText() == line.rightJustified(MaskEditModel::positions, ' ')
                                            .replace(MaskEditModel::blankChar, ' '));
    }

    QByteArrayList fromFile;
    openBoardFile(memory.path(), [&](int, const QByteArray &text) { fromFile.append(text); });
    QByteArrayList fromBytes;
    openBoardFile(content, [&](int i, const QByteArray &text) {
        FUZZ_CHECK(i == fromBytes.size() + 1);
        fromBytes.append(text);
    });
    FUZZ_CHECK(fromBytes == fromFile);

    const BoardValueTexts texts = valueTexts(fields);
    saveBoardFile(saved, texts);
    Fields reopened;
    open(saved, reopened);
    FUZZ_CHECK(valueTexts(reopened) == texts);
    return 0;
}
