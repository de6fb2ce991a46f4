#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The reading rules of the program's text files written the plain way, over the whole content in
// memory, to hold TextFile's buffered reading against: a line ends at LF, every CR is left out,
// 0x1A ends the readable text, numbers follow the integer rule.
class TextModel
{
public:
    explicit TextModel(QByteArrayView content);

    // Reads up to the line's LF, which is left for skipLine().
    QByteArray readLine(qsizetype keepLast = -1);
    // The first keepFirst bytes of the line, up to its LF, which is left for skipLine().
    QByteArray readLineStart(qsizetype keepFirst);
    void skipLine();
    // Sets code to 106 for a token that is no number and leaves it alone otherwise.
    qint32 readInteger(qint32 valueIfInvalid, int &code);

    bool atEnd() const { return m_pos >= m_text.size(); }

private:
    QByteArray m_text;
    qsizetype m_pos = 0;
};

// The conversion of one token, by comparing digit strings instead of accumulating a value.
std::optional<qint32> referenceInteger(QByteArrayView token);
