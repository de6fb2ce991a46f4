/*
 * Converts between text with blanks and a fixed row of positions that shows each blank as an
 * underscore.
 */
#include "maskeditmodel.h"

QByteArray MaskEditModel::valueText() const
{
    QByteArray text = m_content;
    text.replace(blankChar, ' ');
    return text;
}

void MaskEditModel::assign(QByteArrayView text)
{
    QByteArray content;
    // "12" becomes five underscores, then "12".
    if (text.size() < positions)
        content = QByteArray(positions - text.size(), blankChar) + text.toByteArray();
    else
        content = text.last(positions).toByteArray();
    content.replace(' ', blankChar);
    m_content = content;
    m_restoreText = content;
    m_changed = false;
}
