#include "sendprogressdialog.h"

#include "boardshape.h"
#include "legacyfont.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QString rowsText(int rows)
{
    return QStringLiteral("SATIR %1 / %2").arg(rows).arg(BoardShape::rows);
}

} // namespace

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
    // A screen reader names the bar and hears each row sent as a change of its value.
    m_bar->setAccessibleName(QStringLiteral("YOLLANAN SATIR"));
    m_cancel = new QPushButton(QStringLiteral("IPTAL"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // The label keeps the size of its longest text, so that a new row's text only repaints it
    // and sets off no layout of the window.
    m_label->setText(rowsText(BoardShape::rows));
    m_label->setFixedSize(m_label->sizeHint());
    setRowsSent(0);
    setFixedSize(sizeHint().expandedTo({220, 0}));

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SendProgressDialog::setRowsSent(int rows)
{
    m_label->setText(rowsText(rows));
    if (m_bar->value() == rows)
        return;
    // The bar would repaint itself at once; held back, it is drawn in the one paint that draws
    // the label's new text.
    m_bar->setUpdatesEnabled(false);
    m_bar->setValue(rows);
    m_bar->setUpdatesEnabled(true);
    // Qt's bar tells no one of its new value; a screen reader should hear each row sent.
    QAccessibleValueChangeEvent changed(m_bar, rows);
    QAccessible::updateAccessibility(&changed);
}
