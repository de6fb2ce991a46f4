#pragma once

#include "boardsender.h"
#include "boardshape.h"
#include "linksettings.h"
#include "qtboardfiledialog.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <array>
#include <exception>
#include <memory>
#include <optional>

class InputLock;
class QAction;
class QLabel;
class QMenu;
class SendProgressDialog;
class TMaskEdit;

// The main window: the board rows, each a row name and its value fields, the status labels of
// the link settings, and the menu.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int fieldCount = BoardShape::values;

    // The settings file and the names file are read from workFolder, the folder the program
    // started in; makeLine makes the line the board is sent on. FormCreate runs at the end of
    // construction; a failure in it is reported and the window is still created.
    TForm1(LinkSettings &settings, const QString &workFolder, BoardSender::LineFactory makeLine,
           QWidget *parent = nullptr);
    ~TForm1() override;

    // The window "SETUP" shows; created by the start-up sequence after this one.
    void setSetupWindow(QWidget *setupWindow) { m_setupWindow = setupWindow; }
    // Puts other dialogs in place of the file dialogs of "SAKLA" and "AC" (tests script them).
    void setBoardFileDialogs(std::unique_ptr<BoardFileDialog> saveDialog,
                             std::unique_ptr<BoardFileDialog> openDialog)
    {
        SaveDialog1 = std::move(saveDialog);
        OpenDialog1 = std::move(openDialog);
    }

    void FormCreate();
    void FormActivate();
    void AC1Click();
    void SAKLA1Click();
    void CIKIS1Click();
    // Starts sending the board as the fields and link settings are now; the window and the
    // setup window stay alive but take no input until the send ends.
    void YOLLA1Click();
    void SETUP1Click();

    // Stops the send that runs after the byte being written, without a report.
    void cancelSend();
    // From "YOLLA" until the send has ended.
    bool sending() const { return m_sender.busy(); }

    void refreshStatusLabels();

    // Value field i, 1 to fieldCount.
    TMaskEdit *MaskEdit(int i) const { return m_fields.at(size_t(i - 1)); }
    // The value texts of every field, in the fields' order.
    BoardValueTexts valueTexts() const;
    // Row-name label of board row k, from 0 (Label4, Label5 and so on).
    QLabel *rowLabel(int k) const { return m_rowLabels.at(size_t(k)); }
    QString workFolder() const { return m_workFolder; }

signals:
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    // Tells, in the port label's tooltip, what the number in force reaches now.
    void showPortReach();
    // What F10 does.
    void pressAndReleaseAlt();
    void buildRows(QWidget *client);
    // The caption of row k's label, which also names the row's two fields for screen readers.
    void setRowName(int k, const QString &name);
    // Names row k's two fields for screen readers after the row's name.
    void setSpokenNames(int k, const QString &name);
    void sendOver(std::exception_ptr failure);
    void endBusy();

    LinkSettings &m_settings;
    const QString m_workFolder;
    QWidget *m_setupWindow = nullptr;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QLabel *, BoardShape::rows> m_rowLabels{};
    std::array<TMaskEdit *, fieldCount> m_fields{};
    QMenu *dosay1 = nullptr;
    QAction *AC1 = nullptr;
    QAction *SAKLA1 = nullptr;
    QAction *CIKIS1 = nullptr;
    QAction *YOLLA1 = nullptr;
    QAction *SETUP1 = nullptr;
    std::unique_ptr<BoardFileDialog> SaveDialog1 =
        std::make_unique<QtBoardFileDialog>(QtBoardFileDialog::Kind::Save, this);
    std::unique_ptr<BoardFileDialog> OpenDialog1 =
        std::make_unique<QtBoardFileDialog>(QtBoardFileDialog::Kind::Open, this);
    // Holds the line on a thread of its own; closes it, if a failed send left it open, when the
    // window goes.
    BoardSender m_sender;
    InputLock *m_inputLock = nullptr;
    SendProgressDialog *m_progress = nullptr;
    // A send that lasts longer than this shows its progress.
    static constexpr int progressAfter = 500;
    QTimer m_progressTimer;
    bool m_closing = false;
    // The port number the tooltip was last asked for.
    std::optional<qint32> m_reachNumber;
};
