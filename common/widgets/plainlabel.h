#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class QFont;
class QLabel;
class QWidget;

// A label of either window: its caption shown as plain text, never as markup (row names come from
// a file people edit), placed at a point and sized to its text.
QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at);

// A text drawn on a fixed ground keeps a fixed colour, whatever the desktop's theme.
void setTextColour(QWidget *widget, const QColor &colour);

// The text broken into lines no wider than width, between words where a word fits and anywhere
// in a word that is wider than a line alone (a device's path). The lines are joined by "\n"; each
// keeps the blank it ended at, so that taking the "\n" out gives the text again.
QString wrapToWidth(const QString &text, const QFont &font, int width);
