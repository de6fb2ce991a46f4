#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <array>

// The board's shape. Everything that counts rows, values or positions takes the number from here:
// the frames, the board files, the names file, the main window and the board simulator.
namespace BoardShape
{
constexpr int rows = 10;
constexpr int valuesPerRow = 2;
// A value is shown in this many positions, one 8-bit character each.
constexpr int positionsPerValue = 7;
// The most digits a value may show after its decimal point: a digit stands before the point.
constexpr int mostPlaces = positionsPerValue - 1;
// Every value of the board, row by row, each row's values from left to right.
constexpr int values = rows * valuesPerRow;

// The index among all values (0 to values - 1) of a row's value (0 to valuesPerRow - 1).
constexpr int valueIndex(int row, int value)
{
    return row * valuesPerRow + value;
}
} // namespace BoardShape

// The value texts of a whole board, in the order of BoardShape::valueIndex.
using BoardValueTexts = std::array<QByteArray, BoardShape::values>;

// A row's value texts, left to right, out of the whole board's.
inline QByteArrayList rowValueTexts(const BoardValueTexts &texts, int row)
{
    QByteArrayList values;
    for (int value = 0; value < BoardShape::valuesPerRow; ++value)
        values.append(texts[size_t(BoardShape::valueIndex(row, value))]);
    return values;
}
