#include "tform1.h"

#include "adapterports.h"
#include "boardfile.h"
#include "failurereport.h"
#include "inputlock.h"
#include "legacyfont.h"
#include "namesfile.h"
#include "plainlabel.h"
#include "screenfit.h"
#include "sendprogressdialog.h"
#include "settingsfile.h"
#include "tmaskedit.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace
{

constexpr QPoint windowPosition{463, 159};
constexpr QSize outerSize{287, 432};
constexpr int rowPitch = 32;
// A row's value fields stand side by side from this left edge, one field pitch apart.
constexpr int firstFieldLeft = 112;
constexpr int fieldPitch = 80;
constexpr QSize fieldSize{65, 23};

// What a screen reader says for a value field: its row's number, which tells rows apart whose
// names repeat or are empty, its row's name and which of the row's values it is, left or right
// of two.
QString spokenFieldName(int row, const QString &rowName, int value)
{
    QString which = QStringLiteral("%1. değer").arg(value + 1);
    if (BoardShape::valuesPerRow == 1)
        which = QStringLiteral("değer");
    else if (BoardShape::valuesPerRow == 2)
        which = value == 0 ? QStringLiteral("sol değer") : QStringLiteral("sağ değer");
    const QString name = rowName.simplified();
    return QStringLiteral("Satır %1: ").arg(row + 1) +
           (name.isEmpty() ? which : name + QLatin1Char(' ') + which);
}

} // namespace

TForm1::TForm1(LinkSettings &settings, const QString &workFolder, BoardSender::LineFactory makeLine,
               QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_workFolder(workFolder),
      m_sender(std::move(makeLine))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("led"));
    setFont(legacyFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    move(windowPosition);
    resize(legacyClientSize(outerSize));
    keepInsideWorkAreaWhenShown(this);

    buildMenu();
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    buildRows(client);
    Label1 = makePlainLabel(client, QStringLiteral("Label1"), QStringLiteral("1"), {8, 352});
    Label2 = makePlainLabel(client, QStringLiteral("Label2"), QStringLiteral("2"), {104, 352});
    Label1->installEventFilter(this);

    m_progress = new SendProgressDialog(this);
    m_inputLock = new InputLock(this);
    m_inputLock->letThrough(m_progress);
    connect(m_inputLock, &InputLock::escapePressed, this, &TForm1::cancelSend);
    connect(m_progress, &QDialog::rejected, this, &TForm1::cancelSend);
    m_progressTimer.setSingleShot(true);
    m_progressTimer.setInterval(progressAfter);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        if (sending())
            m_progress->show();
    });
    connect(&m_sender, &BoardSender::opened, this, [this] { refreshStatusLabels(); });
    connect(&m_sender, &BoardSender::rowsSent, m_progress, &SendProgressDialog::setRowsSent);
    connect(&m_sender, &BoardSender::ended, this,
            [this](bool, std::exception_ptr failure) { sendOver(failure); });

    FailureReport::run([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    m_inputLock->release();
}

void TForm1::buildMenu()
{
    // The same in-window menu bar on every desktop, without accelerators or shortcuts.
    menuBar()->setNativeMenuBar(false);
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    dosay1 = menuBar()->addMenu(QStringLiteral("DOSYA"));
    dosay1->setObjectName(QStringLiteral("dosay1"));

    const auto addCommand = [this](auto *where, const QString &name, const QString &caption,
                                   void (TForm1::*handler)()) {
        QAction *action = where->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, handler] { FailureReport::run([this, handler] { (this->*handler)(); }); });
        return action;
    };
    AC1 = addCommand(dosay1, QStringLiteral("AC1"), QStringLiteral("AC"), &TForm1::AC1Click);
    SAKLA1 =
        addCommand(dosay1, QStringLiteral("SAKLA1"), QStringLiteral("SAKLA"), &TForm1::SAKLA1Click);
    CIKIS1 =
        addCommand(dosay1, QStringLiteral("CIKIS1"), QStringLiteral("CIKIS"), &TForm1::CIKIS1Click);
    YOLLA1 = addCommand(menuBar(), QStringLiteral("YOLLA1"), QStringLiteral("YOLLA"),
                        &TForm1::YOLLA1Click);
    SETUP1 = addCommand(menuBar(), QStringLiteral("SETUP1"), QStringLiteral("SETUP"),
                        &TForm1::SETUP1Click);

    // F10 reaches the menu bar as on other desktops; it names no command.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    connect(menuKey, &QShortcut::activated, this, &TForm1::pressAndReleaseAlt);
}

void TForm1::pressAndReleaseAlt()
{
    // The menu bar's own keyboard mode, entered and left only through Alt: the first entry
    // highlighted with its menu closed, the arrows, Down and Return working from there, and the
    // focus given back when it ends. A key event of Alt itself reads its modifier as the key
    // changes it: made without, it reads as Alt held, as a real press does.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
}

void TForm1::buildRows(QWidget *client)
{
    const QFont rowFont = legacyFont(QStringLiteral("MS Sans Serif"), 13, true);
    for (int k = 0; k < BoardShape::rows; ++k) {
        QLabel *label = makePlainLabel(client, QStringLiteral("Label%1").arg(4 + k),
                                       QStringLiteral("Label4"), {8, 32 + rowPitch * k}, rowFont);
        label->setForegroundRole(QPalette::WindowText);
        m_rowLabels[size_t(k)] = label;

        // Created left to right, row by row, which is also the keyboard focus order.
        for (int value = 0; value < BoardShape::valuesPerRow; ++value) {
            const int index = BoardShape::valueIndex(k, value);
            auto *field = new TMaskEdit(client);
            field->setObjectName(QStringLiteral("MaskEdit%1").arg(index + 1));
            field->setGeometry(
                QRect({firstFieldLeft + fieldPitch * value, 24 + rowPitch * k}, fieldSize));
            m_fields[size_t(index)] = field;
        }
        setSpokenNames(k, label->text());
    }
}

void TForm1::setRowName(int k, const QString &name)
{
    QLabel *label = rowLabel(k);
    label->setText(name);
    label->adjustSize();
    setSpokenNames(k, name);
}

void TForm1::setSpokenNames(int k, const QString &name)
{
    // The labels are not the fields' buddies: a row name with "&" would become an accelerator.
    for (int value = 0; value < BoardShape::valuesPerRow; ++value)
        m_fields[size_t(BoardShape::valueIndex(k, value))]->setAccessibleName(
            spokenFieldName(k, name, value));
}

void TForm1::FormCreate()
{
    const QDir folder(m_workFolder);
    loadSettingsFile(folder.filePath(settingsFileName), m_settings);
    refreshStatusLabels();
    loadNamesFile(folder.filePath(namesFileName), [this](int row, const QByteArray &name) {
        setRowName(row, decodeRowName(name));
    });
}

void TForm1::FormActivate()
{
    refreshStatusLabels();
    // Asking the system what the number reaches takes a moment: here, not in the refresh a send
    // makes after opening the port, and only for a number it was not asked for; a tooltip asks
    // again when it shows (eventFilter), as the device may have changed since.
    if (m_reachNumber != m_settings.portNumber)
        showPortReach();
}

void TForm1::showPortReach()
{
    m_reachNumber = m_settings.portNumber;
    Label1->setToolTip(portReach(*m_reachNumber));
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 && event->type() == QEvent::ToolTip)
        FailureReport::run([this] { showPortReach(); });
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::refreshStatusLabels()
{
    Label1->setText(QStringLiteral("COM NO :com%1").arg(m_settings.portNumber));
    Label1->adjustSize();
    Label2->setText(QStringLiteral("com gec: %1").arg(m_settings.delay));
    Label2->adjustSize();
}

void TForm1::SETUP1Click()
{
    if (!m_setupWindow)
        return;
    m_setupWindow->show();
    m_setupWindow->raise();
    m_setupWindow->activateWindow();
}

void TForm1::CIKIS1Click()
{
    close();
}

void TForm1::AC1Click()
{
    if (!OpenDialog1->execute())
        return;
    // Shared for reading only: a file another program holds for writing may be half written.
    openBoardFile(
        OpenDialog1->fileName(),
        [this](int i, const QByteArray &text) { MaskEdit(i)->assign(text); },
        SystemFile::Sharing::Readers);
}

void TForm1::SAKLA1Click()
{
    if (!SaveDialog1->execute())
        return;
    saveBoardFile(SaveDialog1->fileName(), valueTexts());
}

BoardValueTexts TForm1::valueTexts() const
{
    BoardValueTexts texts;
    for (int i = 1; i <= fieldCount; ++i)
        texts[size_t(i - 1)] = MaskEdit(i)->valueText();
    return texts;
}

void TForm1::YOLLA1Click()
{
    if (sending())
        return;
    // The input is locked until the send ends, so the texts taken now are those each row would
    // find when its turn comes.
    const BoardValueTexts texts = valueTexts();
    m_progress->setRowsSent(0);
    m_inputLock->engage();
    m_progressTimer.start();
    m_sender.start(m_settings, texts);
}

void TForm1::cancelSend()
{
    m_sender.cancel();
}

void TForm1::sendOver(std::exception_ptr failure)
{
    endBusy();
    if (failure && !m_closing)
        FailureReport::run([&failure] { std::rethrow_exception(failure); });
}

void TForm1::endBusy()
{
    m_progressTimer.stop();
    m_progress->hide();
    m_inputLock->release();
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FailureReport::run([this] { FormActivate(); });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A send that runs stops after the byte being written and closes the port; the program ends
    // once it has.
    if (sending()) {
        m_closing = true;
        m_sender.cancel();
        m_sender.waitUntilStopped(int(m_sender.longestStop().count()));
        endBusy();
    }
    event->accept();
    emit closed();
}
