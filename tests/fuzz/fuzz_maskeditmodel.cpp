// A value field under any sequence of user actions: after every action it holds seven positions,
// yields a seven-byte value text and keeps its caret or selection inside the field.
#include "fuzzsupport.h"
#include "maskeditmodel.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{

enum class Action {
    EnterByKeyboard,
    EnterByMouse,
    Click,
    Drag,
    Type,
    Left,
    Right,
    Home,
    End,
    Up,
    Down,
    Delete,
    Backspace,
    Enter,
    Escape,
    Copy,
    Cut,
    Paste,
    Assign,
    kMaxValue = Assign // the name FuzzedDataProvider::ConsumeEnum looks for
};

constexpr int positions = MaskEditModel::positions;

void checkField(const MaskEditModel &field)
{
    const QByteArray content = field.content();
    FUZZ_CHECK(content.size() == positions);
    // An empty position is shown as "_"; a blank never stands in the field itself.
    FUZZ_CHECK(!content.contains(' '));
    const QByteArray value = field.valueText();
    FUZZ_CHECK(value.size() == positions);
    FUZZ_CHECK(value == QByteArray(content).replace(MaskEditModel::blankChar, ' '));
    FUZZ_CHECK(field.restoreText().size() == positions);

    const int start = field.selectionStart();
    const int length = field.selectionLength();
    FUZZ_CHECK(start >= 0 && start <= positions);
    FUZZ_CHECK(length >= 0 && start + length <= positions);
    // Nothing is selected only while the caret rests after the last position.
    FUZZ_CHECK((length == 0) == (start == positions));
    FUZZ_CHECK(field.caretAfterLast() == (length == 0));
    FUZZ_CHECK(field.copy() == content.mid(start, length));
}

// A boundary a little beyond both ends too, as a press outside the cells may give.
int boundary(FuzzedDataProvider &input)
{
    return input.ConsumeIntegralInRange(-2, positions + 2);
}

QByteArray someBytes(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(12);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    MaskEditModel field;
    checkField(field);
    while (input.remaining_bytes() > 0) {
        const auto action = input.ConsumeEnum<Action>();
        const bool shift = input.ConsumeBool();
        switch (action) {
        case Action::EnterByKeyboard:
            field.enterByKeyboard();
            FUZZ_CHECK(field.selectionStart() == 0 && field.selectionLength() == positions);
            break;
        case Action::EnterByMouse:
            field.enterByMouse(boundary(input));
            FUZZ_CHECK(field.restoreText() == field.content());
            break;
        case Action::Click:
            field.click(boundary(input));
            FUZZ_CHECK(field.selectionLength() <= 1);
            break;
        case Action::Drag:
            field.dragTo(boundary(input));
            break;
        case Action::Type: {
            const char c = input.ConsumeIntegral<char>();
            const QByteArray before = field.content();
            const bool hadRun = field.selectionLength() > 1;
            // A refused character changes no position, unless it cleared a selected run first.
            if (field.type(c) && !hadRun)
                FUZZ_CHECK(field.content() == before);
            break;
        }
        case Action::Left:
            field.left(shift);
            break;
        case Action::Right:
            field.right(shift);
            break;
        case Action::Home:
            field.home(shift);
            break;
        case Action::End:
            field.end(shift);
            break;
        case Action::Up:
            field.up();
            break;
        case Action::Down:
            field.down();
            break;
        case Action::Delete:
            field.deleteKey();
            break;
        case Action::Backspace:
            field.backspace();
            break;
        case Action::Enter:
            field.enter();
            break;
        case Action::Escape:
            field.escape();
            FUZZ_CHECK(!field.isChanged());
            break;
        case Action::Copy:
            field.copy();
            break;
        case Action::Cut: {
            const int length = field.selectionLength();
            FUZZ_CHECK(field.cut().size() == length);
            break;
        }
        case Action::Paste:
            field.paste(someBytes(input));
            break;
        case Action::Assign: {
            const QByteArray text = someBytes(input);
            field.assign(text);
            // What an opened board file puts into the field reads back as its value text.
            const QByteArray kept = text.size() > positions ? text.last(positions) : text;
            FUZZ_CHECK(field.valueText() == kept.rightJustified(positions, ' ').replace('_', ' '));
            break;
        }
        }
        checkField(field);
    }
    return 0;
}
