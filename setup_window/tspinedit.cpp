#include "tspinedit.h"

#include "arrowbutton.h"
#include "refusalbeep.h"

#include "spinvalue.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace
{

constexpr int arrowWidth = 15;
constexpr int firstRepeatMs = 400;
constexpr int repeatMs = 100;

// A key that types a character into the text, as opposed to a control key such as Backspace or
// Escape, a shortcut such as Ctrl+C, or a key without text.
bool typesCharacter(const QKeyEvent &event)
{
    if (event.text().isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const char16_t first = event.text().front().unicode();
    return first >= 0x20 && first != 0x7F;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Dropped text would bypass the length limit.
    setAcceptDrops(false);
    setTextMargins(0, 0, arrowWidth, 0);
    m_up = makeArrow(QStringLiteral("up"), Qt::UpArrow, 1);
    m_down = makeArrow(QStringLiteral("down"), Qt::DownArrow, -1);
    setValue(minValue);
}

QToolButton *TSpinEdit::makeArrow(const QString &name, Qt::ArrowType arrow, int delta)
{
    auto *button = new ArrowButton(this);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    // The step comes when the button is released over it; while it is held down under the
    // pointer, a step comes after 400 ms and then every 100 ms. Qt's own auto-repeat runs on a
    // coarse timer, which may fire a few per cent early, so the repeat has a precise one.
    auto *repeat = new QTimer(button);
    repeat->setTimerType(Qt::PreciseTimer);
    connect(button, &QToolButton::pressed, this, [this, repeat] {
        setFocus(Qt::MouseFocusReason);
        repeat->start(firstRepeatMs);
    });
    // Moving off the button while holding it releases it, and moving back presses it again.
    connect(button, &QToolButton::released, repeat, &QTimer::stop);
    connect(repeat, &QTimer::timeout, this, [this, repeat, delta] {
        repeat->start(repeatMs);
        stepBy(delta);
    });
    connect(button, &QToolButton::clicked, this, [this, delta] { stepBy(delta); });
    return button;
}

void TSpinEdit::setSpokenName(const QString &name)
{
    setAccessibleName(name);
    // A line edit tells nothing of a range or of the arrow keys; the description says both.
    setAccessibleDescription(QStringLiteral("%1 ile %2 arası; Yukarı ve Aşağı okları değiştirir")
                                 .arg(minValue)
                                 .arg(maxValue));
    m_up->setAccessibleName(name + QStringLiteral(" artır"));
    m_down->setAccessibleName(name + QStringLiteral(" azalt"));
}

qint32 TSpinEdit::value() const
{
    return readSpinValue(text(), minValue);
}

void TSpinEdit::setValue(qint32 value)
{
    setText(QString::number(clampSpinValue(value, minValue, maxValue)));
}

void TSpinEdit::stepBy(int delta)
{
    setValue(clampSpinValue(qint64(value()) + delta, minValue, maxValue));
}

bool TSpinEdit::hasRoomFor(qsizetype count) const
{
    return text().size() - selectedText().size() + count <= m_entryLimit;
}

void TSpinEdit::pasteWithinLimit(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    const qsizetype kept = text().size() - selectedText().size();
    insert(pasted.left(std::max<qsizetype>(0, m_entryLimit - kept)));
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        return;
    case Qt::Key_Down:
        stepBy(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Taken here, so that it reaches no button either.
        RefusalBeep::sound();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteWithinLimit(QClipboard::Clipboard);
        return;
    }
    if (typesCharacter(*event)) {
        if (!isSpinText(event->text(), QLocale().decimalPoint())) {
            RefusalBeep::sound();
            return;
        }
        if (!hasRoomFor(event->text().size()))
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinEdit::focusInEvent(QFocusEvent *event)
{
    // QLineEdit selects the whole text when the field is entered with Tab or Backtab. The text
    // is rewritten each time the window becomes active, so there it is selected too, and a typed
    // digit replaces it.
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason)
        selectAll();
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the focus does not leave the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    const qint32 read = value();
    if (read < minValue || read > maxValue)
        setValue(read);
}

void TSpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's "Paste" is found by its connection to QLineEdit::paste(), made by name in some
    // Qt versions and by member pointer in others.
    for (QAction *action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
            disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this,
                    [this] { pasteWithinLimit(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteWithinLimit(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const int inner = height() - 2 * frame;
    const int left = width() - frame - arrowWidth;
    m_up->setGeometry(left, frame, arrowWidth, inner / 2);
    m_down->setGeometry(left, frame + inner / 2, arrowWidth, inner - inner / 2);
}
