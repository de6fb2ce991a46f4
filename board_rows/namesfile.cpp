#include "namesfile.h"

#include "defaultedfile.h"
#include "iofailure.h"
#include "systemfile.h"
#include "windows1254.h"

#include <QStringDecoder>

#include <vector>

namespace
{

// The names of a file Notepad saved as "Unicode": UTF-16 after its byte-order mark, handed on as
// UTF-8 so that a row shows as much of a name as of the same text saved as UTF-8.
void loadUtf16Names(const QString &path,
                    const std::function<void(int row, const QByteArray &name)> &setName)
{
    int handle = -1;
    int failure = SystemFile::open(path, SystemFile::Access::Read, handle);
    std::optional<QStringDecoder> decoder;
    QString line;
    int row = 0;
    std::vector<char> piece(size_t(64) * 1024);
    const auto endLine = [&] {
        QByteArray name = line.toUtf8();
        if (name.size() > shownNameLength) {
            // Cut where a character begins, as a UTF-8 name keeps its first bytes.
            qsizetype cut = shownNameLength;
            while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
                --cut;
            name.truncate(cut);
        }
        setName(row++, name);
        line.clear();
    };
    while (failure == 0 && row < BoardShape::rows) {
        int count = 0;
        failure = SystemFile::read(handle, piece.data(), int(piece.size()), count);
        if (failure || count == 0)
            break;
        QByteArrayView bytes(piece.data(), count);
        if (!decoder) {
            decoder.emplace(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                         : QStringDecoder::Utf16BE);
        }
        // The decoder drops the byte-order mark.
        const QString text = (*decoder)(bytes);
        for (const QChar c : std::as_const(text)) {
            if (c == u'\n')
                endLine();
            else if (c != u'\r' && line.size() <= shownNameLength)
                line += c;
            if (row == BoardShape::rows)
                break;
        }
    }
    if (handle >= 0)
        SystemFile::close(handle);
    while (row < BoardShape::rows)
        endLine();
    if (failure)
        throw IoFailure(failure);
}

bool isUtf16Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Whether the file's very first bytes are a UTF-16 byte-order mark; a line read drops CRs.
bool startsWithUtf16Mark(const QString &path)
{
    int handle = -1;
    if (SystemFile::open(path, SystemFile::Access::Read, handle) != 0)
        return false;
    char start[2] = {};
    int count = 0;
    const bool read = SystemFile::read(handle, start, int(sizeof start), count) == 0;
    SystemFile::close(handle);
    return read && count == 2 && isUtf16Mark(QByteArrayView(start, 2));
}

bool validUtf8(QByteArrayView bytes, QString &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8(bytes);
    return !utf8.hasError();
}

// How many bytes at the end begin a UTF-8 character that is not complete; 0 when none do.
qsizetype unfinishedCharacter(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const uchar c = uchar(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

void loadNamesFile(const QString &path,
                   const std::function<void(int row, const QByteArray &name)> &setName)
{
    TextFile file;
    // A row name "1" for every row.
    openOrCreateWithDefaults(file, path, QByteArrayList(BoardShape::rows, "1"));
    for (int row = 0; row < BoardShape::rows; ++row) {
        const QByteArray name = file.readLineStart(shownNameLength);
        if (row == 0 && isUtf16Mark(name) && startsWithUtf16Mark(path)) {
            file.close();
            file.test();
            loadUtf16Names(path, setName);
            return;
        }
        setName(row, name);
        file.skipLine();
    }
    file.close();
    file.test();
}

QString decodeRowName(const QByteArray &name)
{
    // Stateless: a decoder that keeps state would hold back a last character that is not
    // finished instead of telling the name is no UTF-8.
    QString text;
    if (validUtf8(name, text))
        return text;
    if (name.size() >= shownNameLength) {
        const qsizetype unfinished = unfinishedCharacter(name);
        if (unfinished > 0 && validUtf8(QByteArrayView(name).chopped(unfinished), text))
            return text;
    }
    return fromWindows1254(name);
}
