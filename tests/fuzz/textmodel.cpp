/*
 * Reads text and numbers from a byte array held whole in memory, as a yardstick for the buffered
 * reader. The constructor cuts the text once, and all reads then move the one position m_pos
 * forward. A line read stops in front of the LF, so a caller has to skip the line before reading
 * the next one; without that, the next line read is empty.
 */
#include "textmodel.h"

#include <cstdlib>
#include <string>

namespace
{

// A longer run is cut here, and what remains of it is read as the next token.
constexpr qsizetype maxTokenLength = 32;

bool allOf(QByteArrayView bytes, bool (*test)(char))
{
    for (const char c : bytes) {
        if (!test(c))
            return false;
    }
    return true;
}

bool isDecimal(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

QByteArrayView withoutLeadingZeros(QByteArrayView digits)
{
    while (digits.size() > 1 && digits.front() == '0')
        digits = digits.sliced(1);
    return digits;
}

// Whether a run of digits without leading zeros stays within limit, which has as many or more.
bool atMost(QByteArrayView digits, QByteArrayView limit)
{
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    return digits.compare(limit) <= 0;
}

} // namespace

std::optional<qint32> referenceInteger(QByteArrayView token)
{
    for (const QByteArrayView prefix :
         {QByteArrayView("0x"), QByteArrayView("0X"), QByteArrayView("$"), QByteArrayView("x"),
          QByteArrayView("X")}) {
        if (!token.startsWith(prefix))
            continue;
        const QByteArrayView digits = token.sliced(prefix.size());
        if (digits.isEmpty() || !allOf(digits, isHex))
            return std::nullopt;
        // Zeros in front do not count towards the length, so $0000000001 is valid although it has
        // ten digits.
        const QByteArrayView significant = withoutLeadingZeros(digits);
        if (significant.size() > 8)
            return std::nullopt;
        const std::string text(significant.data(), size_t(significant.size()));
        // Eight hex digits fill all 32 bits, and the cast keeps the bits: $FFFFFFFF gives -1.
        return qint32(quint32(std::strtoul(text.c_str(), nullptr, 16)));
    }

    QByteArrayView digits = token;
    const bool negative = token.startsWith('-');
    if (negative || token.startsWith('+'))
        digits = token.sliced(1);
    if (digits.isEmpty() || !allOf(digits, isDecimal))
        return std::nullopt;
    const QByteArrayView significant = withoutLeadingZeros(digits);
    // The negative range reaches one further, so -2147483648 is a number and 2147483648 is not.
    if (!atMost(significant, negative ? "2147483648" : "2147483647"))
        return std::nullopt;
    const std::string text(significant.data(), size_t(significant.size()));
    // The magnitude 2147483648 does not fit into qint32, so the sign is applied in the wider type
    // before narrowing.
    const long long magnitude = std::strtoll(text.c_str(), nullptr, 10);
    return qint32(negative ? -magnitude : magnitude);
}

TextModel::TextModel(QByteArrayView content)
{
    const qsizetype end = content.indexOf('\x1A');
    m_text = (end < 0 ? content : content.first(end)).toByteArray();
}

QByteArray TextModel::readLine(qsizetype keepLast)
{
    qsizetype end = m_text.indexOf('\n', m_pos);
    if (end < 0)
        end = m_text.size();
    QByteArray line = m_text.mid(m_pos, end - m_pos);
    m_pos = end;
    // The CRs go before the cut, so they do not use up any of the keepLast bytes.
    line.replace("\r", "");
    if (keepLast >= 0 && line.size() > keepLast)
        line = line.last(keepLast);
    return line;
}

QByteArray TextModel::readLineStart(qsizetype keepFirst)
{
    const QByteArray line = readLine();
    return line.size() > keepFirst ? line.first(keepFirst) : line;
}

void TextModel::skipLine()
{
    const qsizetype end = m_text.indexOf('\n', m_pos);
    m_pos = end < 0 ? m_text.size() : end + 1;
}

qint32 TextModel::readInteger(qint32 valueIfInvalid, int &code)
{
    // LF counts as a blank here, so the search for a number runs on over empty lines.
    while (m_pos < m_text.size() && quint8(m_text[m_pos]) <= 0x20)
        ++m_pos;
    // The end of the text is not an error: the result is 0, not valueIfInvalid, and code stays as
    // it was.
    if (atEnd())
        return 0;
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && quint8(m_text[m_pos]) > 0x20 && m_pos - start < maxTokenLength)
        ++m_pos;
    const std::optional<qint32> value =
        referenceInteger(QByteArrayView(m_text).sliced(start, m_pos - start));
    if (!value) {
        code = 106;
        return valueIfInvalid;
    }
    return *value;
}
