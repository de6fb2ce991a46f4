#include "sendprogressdialog.h"

#include "boardshape.h"
#include "legacyfont.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

SendProgressDialog::SendProgressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SendProgress"));
    setWindowTitle(QStringLiteral("YOLLANIYOR"));
    setFont(legacyFont(QStringLiteral("MS Sans Serif"), 11));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("ProgressLabel"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, BoardShape::rows);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("IPTAL"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setRowsSent(0);
    setFixedSize(sizeHint().expandedTo({220, 0}));

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SendProgressDialog::setRowsSent(int rows)
{
    m_label->setText(QStringLiteral("SATIR %1 / %2").arg(rows).arg(BoardShape::rows));
    m_bar->setValue(rows);
}
