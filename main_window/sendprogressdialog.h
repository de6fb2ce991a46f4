#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// How far a send has got, rows sent of the board's rows, with a button that stops it. Esc, the
// button and the title bar's close all reject the dialog.
class SendProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SendProgressDialog(QWidget *parent = nullptr);

    void setRowsSent(int rows);

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
};
