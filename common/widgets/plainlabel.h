#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPoint>
#include <QStaticText>
#include <QString>

#include <array>

class QWidget;

// A label of plain text that keeps its text laid out from one paint to the next, where a QLabel
// lays it out again at every paint: a window shown over and over draws its lines without
// shaping them anew. It draws as a QLabel does, and is one to everything that asks; what the
// kept layout does not cover (markup, wrapping, a frame, a mnemonic, a disabled look) it leaves
// to QLabel. A label that fills its own ground with a plain colour also keeps the pictures it drew,
// ground and text, of its last two looks, and draws one again while nothing it shows differs from
// it: a copy of its pixels instead of each glyph blended anew.
class PlainLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the kept picture shows, all that changes a pixel of it.
    struct PictureKey {
        QString text;
        QFont font;
        // The colours as the window's state has them now: an active window and an inactive one
        // may show the same.
        QRgb foreground = 0;
        QRgb ground = 0;
        Qt::Alignment alignment;
        QRect room;
        QSize size;
        qreal ratio = 1;
        int dpiX = 0;
        int dpiY = 0;
        QImage::Format format = QImage::Format_Invalid;

        bool operator==(const PictureKey &) const = default;
    };

    struct Picture {
        PictureKey key;
        QImage image;
    };

    bool drawnFromKeptLayout() const;
    bool fillsPlainGround() const;
    void layOut();
    void drawText(QPainter &painter) const;

    QStaticText m_layout;
    QString m_laidOutText;
    QFont m_laidOutFont;
    // The latest first: a line that goes back to the text it showed before, as the setup
    // window's does at each showing after the arrows, finds its picture.
    std::array<Picture, 2> m_pictures;
};

// A label of either window: its caption shown as plain text, never as markup (row names come from
// a file people edit), placed at a point and sized to its text.
QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at);
// The same in a font of its own.
QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                       const QFont &font);
// The same, as a PlainLabel, for the labels of a window that shows and hides over and over, on
// the window's plain ground: the label fills its room with that ground itself.
PlainLabel *makeKeptLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at);
PlainLabel *makeKeptLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                          const QFont &font);

// A text drawn on a fixed ground keeps a fixed colour, whatever the desktop's theme.
void setTextColour(QWidget *widget, const QColor &colour);

// The text broken into lines no wider than width, between words where a word fits and anywhere
// in a word that is wider than a line alone (a device's path). The lines are joined by "\n"; each
// keeps the blank it ended at, so that taking the "\n" out gives the text again.
QString wrapToWidth(const QString &text, const QFont &font, int width);
