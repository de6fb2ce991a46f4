/*
 * Turns values as typed into the bytes the board must receive: each value is padded to its field's
 * width, and the texts are then joined row by row into frames.
 */
#include "expectedboard.h"

namespace ExpectedBoard
{

QByteArray valueText(QByteArrayView typed)
{
    const QByteArray text = typed.toByteArray();
    return text.rightJustified(BoardShape::positionsPerValue, ' ');
}

BoardValueTexts valueTexts(std::initializer_list<QByteArrayView> typed)
{
    BoardValueTexts texts;
    // Filled first, so that a field past the list holds blanks, not an empty text.
    texts.fill(valueText({}));
    size_t i = 0;
    for (const QByteArrayView field : typed)
        texts.at(i++) = valueText(field);
    return texts;
}

QByteArray frames(const BoardValueTexts &texts)
{
    QByteArray bytes;
    for (int row = 0; row < BoardShape::rows; ++row) {
        bytes += "\r\v" + QByteArray::number(row).rightJustified(2, '0');
        for (int value = 0; value < BoardShape::valuesPerRow; ++value)
            bytes +=
                QByteArray(texts[size_t(BoardShape::valueIndex(row, value))]).replace(' ', '/');
        bytes += '\n';
    }
    return bytes;
}

} // namespace ExpectedBoard
