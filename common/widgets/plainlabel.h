#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QStaticText>
#include <QString>

class QWidget;

// A label of plain text that keeps its text laid out from one paint to the next, where a QLabel
// lays it out again at every paint: a window shown over and over draws its lines without
// shaping them anew. It draws as a QLabel does, and is one to everything that asks; what the
// kept layout does not cover (markup, wrapping, a frame, a mnemonic, a disabled look) it leaves
// to QLabel.
class PlainLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool drawnFromKeptLayout() const;

    QStaticText m_layout;
    QString m_laidOutText;
    QFont m_laidOutFont;
};

// A label of either window: its caption shown as plain text, never as markup (row names come from
// a file people edit), placed at a point and sized to its text.
QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at);
// The same in a font of its own.
QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                       const QFont &font);
// The same, as a PlainLabel, for the labels of a window that shows and hides over and over.
PlainLabel *makeKeptLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at);
PlainLabel *makeKeptLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                          const QFont &font);

// A text drawn on a fixed ground keeps a fixed colour, whatever the desktop's theme.
void setTextColour(QWidget *widget, const QColor &colour);

// The text broken into lines no wider than width, between words where a word fits and anywhere
// in a word that is wider than a line alone (a device's path). The lines are joined by "\n"; each
// keeps the blank it ended at, so that taking the "\n" out gives the text again.
QString wrapToWidth(const QString &text, const QFont &font, int width);
