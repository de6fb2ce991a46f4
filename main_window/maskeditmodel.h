#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What one value field holds, without a widget: seven 8-bit positions, "_" in an empty one.
class MaskEditModel
{
public:
    static constexpr int positions = 7;
    static constexpr char blankChar = '_';

    // The positions as shown, "_" for an empty one.
    const QByteArray &content() const { return m_content; }
    // The positions with a blank (0x20) for every empty one; always seven bytes.
    QByteArray valueText() const;
    // Right-aligns a shorter text, keeps the last seven bytes of a longer one and takes every
    // byte as it is; a blank becomes an empty position.
    void assign(QByteArrayView text);

private:
    QByteArray m_content = QByteArray(positions, blankChar);
    QByteArray m_restoreText = m_content;
    bool m_changed = false;
};
