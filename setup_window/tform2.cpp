#include "tform2.h"

#include "adapterports.h"
#include "failurereport.h"
#include "legacyfont.h"
#include "plainlabel.h"
#include "screenfit.h"
#include "settingsfile.h"
#include "tspinedit.h"

#include <QAccessibleWidget>
#include <QDir>
#include <QEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <exception>

namespace
{

constexpr QPoint windowPosition{344, 146};
constexpr QSize outerSize{222, 171};
// The line below the buttons that tells what the port number reaches: as wide as the window
// leaves room for, and as many lines high as its text needs, the window taller by as much.
constexpr QRect reachLine{24, 136, 182, 16};
constexpr int bottomMargin = 8;

// Neither button is pressed from another control: no default button, no accelerator. The one
// that has the focus is pressed by the space bar, and by Enter too.
class PushButton : public QPushButton
{
public:
    PushButton(const QString &name, const QString &caption, const QRect &geometry, QWidget *parent)
        : QPushButton(caption, parent)
    {
        setObjectName(name);
        setGeometry(geometry);
        setAutoDefault(false);
        setDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

constexpr QColor navy{0x00, 0x00, 0x80};

// The captions of the two fields: large, bold and navy on the yellow ground.
QLabel *makeCaption(QWidget *parent, const QString &name, const QString &caption, QPoint at)
{
    QLabel *label = makeKeptLabel(parent, name, caption, at,
                                  legacyFont(QStringLiteral("MS Sans Serif"), 19, true));
    setTextColour(label, navy);
    return label;
}

TSpinEdit *makeSpinEdit(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *field = new TSpinEdit(parent);
    field->setObjectName(name);
    field->setFont(legacyFont(QStringLiteral("MS Sans Serif"), 16));
    field->setGeometry(geometry);
    return field;
}

// Screen readers announce a window by its role; a plain QWidget would pass for a pane.
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm2") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TForm2::TForm2(LinkSettings &settings, const QString &workFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_workFolder(workFolder)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("setup"));
    setFont(legacyFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::yellow);
    setPalette(colours);
    setAutoFillBackground(true);
    move(windowPosition);
    resize(legacyClientSize(outerSize) + QSize(0, reachLine.height()));
    keepInsideWorkAreaWhenShown(this);
    m_fittingHeight = height();

    Label1 = makeCaption(this, QStringLiteral("Label1"), QStringLiteral("COM NO"), {24, 24});
    // With the dotted capital I (U+0130).
    Label2 = makeCaption(this, QStringLiteral("Label2"), QStringLiteral("GECİKME"), {24, 64});

    // Created in the keyboard focus order.
    SpinEdit1 = makeSpinEdit(this, QStringLiteral("SpinEdit1"), {128, 16, 65, 30});
    // One character by typing: ports 10 to 20 are reached with the arrows.
    SpinEdit1->setEntryLimit(1);
    SpinEdit2 = makeSpinEdit(this, QStringLiteral("SpinEdit2"), {128, 64, 65, 30});
    // The captions carry no "&", so the buddies bring no accelerators.
    Label1->setBuddy(SpinEdit1);
    Label2->setBuddy(SpinEdit2);
    SpinEdit1->setSpokenName(Label1->text());
    SpinEdit2->setSpokenName(Label2->text());
    static const bool accessible = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    Q_UNUSED(accessible);
    Button1 = new PushButton(QStringLiteral("Button1"), QStringLiteral("KABUL"), {128, 104, 67, 25},
                             this);
    Button2 =
        new PushButton(QStringLiteral("Button2"), QStringLiteral("RED"), {24, 104, 75, 25}, this);

    connect(Button1, &QPushButton::clicked, this,
            [this] { FailureReport::run([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { FailureReport::run([this] { Button2Click(); }); });

    Label3 = makeKeptLabel(this, QStringLiteral("Label3"), QString(), reachLine.topLeft());
    Label3->setGeometry(reachLine);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(Label3, navy);
    connect(SpinEdit1, &QLineEdit::textChanged, this, [this] { showPortReach(); });
}

TForm2::~TForm2()
{
    {
        const std::lock_guard<std::mutex> hold(m_numberingLock);
        m_numberingEnds = true;
    }
    m_numberingWake.notify_one();
    if (m_numbering.joinable())
        m_numbering.join();
}

void TForm2::FormShow()
{
    // Numbering reads the system's tables of devices: on a thread of its own, so that the window
    // answers at once. The line tells anew when it has numbered an adapter, and a failure is
    // reported here as any other.
    if (!m_numbering.joinable())
        m_numbering = std::thread([this] { numberWhenAsked(); });
    {
        const std::lock_guard<std::mutex> hold(m_numberingLock);
        m_numberingAsked = true;
    }
    m_numberingWake.notify_one();
    showPortReach();
}

void TForm2::numberWhenAsked()
{
    std::unique_lock<std::mutex> hold(m_numberingLock);
    for (;;) {
        m_numberingWake.wait(hold, [this] { return m_numberingAsked || m_numberingEnds; });
        if (m_numberingEnds)
            return;
        m_numberingAsked = false;
        hold.unlock();
        bool numbered = false;
        std::exception_ptr failure;
        try {
            numbered = !numberAdapters().empty();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, numbered, failure] {
                FailureReport::run([this, numbered, failure] {
                    if (failure)
                        std::rethrow_exception(failure);
                    if (numbered) {
                        m_reachFresh = false;
                        showPortReach();
                    }
                });
            },
            Qt::QueuedConnection);
        hold.lock();
    }
}

void TForm2::FormActivate()
{
    // The same number may reach another device than when the window was last active; the
    // activation that comes with showing the window finds what the showing found.
    if (!m_activatedSinceShown)
        m_activatedSinceShown = true;
    else
        m_reachFresh = false;
    SpinEdit1->setValue(m_settings.portNumber);
    SpinEdit2->setValue(m_settings.delay);
    showPortReach();
}

void TForm2::Button1Click()
{
    m_settings.portNumber = SpinEdit1->value();
    m_settings.delay = SpinEdit2->value();
    saveSettingsFile(QDir(m_workFolder).filePath(settingsFileName), m_settings);
    hide();
}

void TForm2::Button2Click()
{
    hide();
}

void TForm2::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Without a window manager, or with one that keeps the focus from moving, nothing else would
    // make the main window active, and its status labels would keep the settings of before.
    // Hidden by the window system (minimised), the window leaves the activation to it.
    if (m_mainWindow && m_mainWindow->isVisible() && !event->spontaneous()) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

void TForm2::showPortReach()
{
    // Asking the system costs more than the whole step of the arrows: once for each number while
    // the window shows and the devices stay as they were.
    const qint32 number = SpinEdit1->value();
    if (!m_reachFresh || number != m_reachNumber) {
        m_reach = portReach(number);
        m_reachNumber = number;
        m_reachFresh = true;
    }
    const QString &reach = m_reach;
    if (reach == m_shownReach)
        return;
    m_shownReach = reach;
    SpinEdit1->setToolTip(reach);
    Label3->setToolTip(reach);
    // The whole text, the device's name above all: a screen reader gets it in one piece.
    Label3->setAccessibleName(reach);
    const QString lines = wrapToWidth(reach, Label3->font(), reachLine.width());
    Label3->setText(lines);
    const int lineCount = int(lines.count(u'\n')) + 1;
    // The line and the window grow to the most lines they have had to hold, and keep that
    // height, as a window laid out by Qt does: no new size, and no window that jumps, as the
    // arrows go through numbers of longer and shorter texts.
    if (lineCount <= m_tallestLineCount)
        return;
    m_tallestLineCount = lineCount;
    const int height =
        std::max(reachLine.height(), Label3->fontMetrics().lineSpacing() * lineCount);
    Label3->resize(reachLine.width(), height);
    const int fitting = std::max(legacyClientSize(outerSize).height() + reachLine.height(),
                                 reachLine.top() + height + bottomMargin);
    // A window the user has made taller stays so, as long as the line fits.
    if (this->height() == m_fittingHeight || this->height() < fitting) {
        resize(width(), fitting);
        moveInsideWorkArea(this);
    }
    m_fittingHeight = fitting;
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // What the numbers reach is asked afresh for each showing, once.
    m_reachFresh = false;
    m_activatedSinceShown = false;
    // The focus comes back to the control that had it, KABUL perhaps, which draws its focus only
    // after a focus change by the keyboard: the user who comes back must see where a key goes.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // After the window is up, so that a failure's message box comes in front of it.
    QMetaObject::invokeMethod(
        this, [this] { FailureReport::run([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TForm2::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FailureReport::run([this] { FormActivate(); });
}
