#pragma once

#include "maskeditmodel.h"

#include <QByteArray>
#include <QWidget>

// A value field: seven character cells, "_" in an empty one, drawn from its MaskEditModel.
class TMaskEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    // The value text: seven bytes, a blank in every empty position.
    QByteArray valueText() const { return m_model.valueText(); }
    void assign(QByteArrayView text);
    const MaskEditModel &model() const { return m_model; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaskEditModel m_model;
};
