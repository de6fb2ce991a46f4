#pragma once

#include "boardshape.h"

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>

// What the board must receive, made from values as a user types them. The frames' own bytes are
// pinned by the frame tests; everything else builds its expectations here, so that a change of
// the board's shape changes them all.
namespace ExpectedBoard
{
// The value text of a field given typed: right-aligned in its positions, blanks before it.
QByteArray valueText(QByteArrayView typed);
// The value texts of a board whose fields are given typed, in the fields' order; fields beyond
// the list are empty.
BoardValueTexts valueTexts(std::initializer_list<QByteArrayView> typed);
// Every row's frame, first row to last: CR, VT, the row's number in two digits, its value texts
// with each blank as "/", LF.
QByteArray frames(const BoardValueTexts &texts);
} // namespace ExpectedBoard
