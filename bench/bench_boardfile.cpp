// The time "AC" takes to read a board file of one 64 MB line (a text of no line end, as a program
// that lost its line ends writes), beside a plain reader of the same rule built here: the file
// read 128 bytes at a time, each byte looked at once, the last seven kept. Rounds of the two run
// turn about, the file in the page cache for both; medians and spreads are printed.
//
//   bench_boardfile [number of rounds, default 10]

#include "benchfigures.h"
#include "boardfile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr qsizetype lineBytes = qsizetype(64) * 1024 * 1024;
constexpr int kept = 7;

// The plain reader: one value per line, LF ends a line, CR is left out, 0x1A ends the text; the
// last seven bytes of a line are kept in a ring.
class PlainReader
{
public:
    int read(const QByteArray &path, std::array<QByteArray, 20> &values)
    {
        const int file = ::open(path.constData(), O_RDONLY);
        if (file < 0)
            return -1;
        char buffer[128];
        size_t value = 0;
        bool ended = false;
        while (!ended && value < values.size()) {
            const ssize_t got = ::read(file, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t i = 0; i < got && value < values.size(); ++i) {
                const char c = buffer[i];
                if (c == 0x1A) {
                    ended = true;
                    break;
                }
                if (c == '\n') {
                    values[value++] = line();
                    m_count = 0;
                } else if (c != '\r') {
                    m_ring[m_count++ % kept] = c;
                }
            }
        }
        if (value < values.size())
            values[value] = line();
        ::close(file);
        return 0;
    }

private:
    QByteArray line() const
    {
        QByteArray text;
        for (quint64 i = m_count > kept ? m_count - kept : 0; i < m_count; ++i)
            text.append(m_ring[i % kept]);
        return text;
    }

    std::array<char, kept> m_ring{};
    quint64 m_count = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one-line.led"));
    {
        QFile file(path);
        QByteArray line(lineBytes - kept, '8');
        line.append("1234567");
        if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size())
            return std::fprintf(stderr, "cannot write %s\n", qPrintable(path)), 1;
    }
    const QByteArray encoded = QFile::encodeName(path);

    std::vector<double> program;
    std::vector<double> plain;
    for (int round = 0; round < rounds; ++round) {
        std::array<QByteArray, 20> read;
        Clock::time_point start = Clock::now();
        openBoardFile(path, [&read](int i, const QByteArray &text) { read[size_t(i - 1)] = text; });
        program.push_back(milliseconds(Clock::now() - start));
        if (read[0] != "1234567")
            return std::fprintf(stderr, "\"AC\" read the line wrong\n"), 1;

        std::array<QByteArray, 20> plainValues;
        start = Clock::now();
        if (PlainReader().read(encoded, plainValues) != 0 || plainValues[0] != "1234567")
            return std::fprintf(stderr, "the plain reader read the line wrong\n"), 1;
        plain.push_back(milliseconds(Clock::now() - start));
    }
    const double took = median(program);
    const double plainTook = median(plain);
    std::printf("a 64 MB one-line board file, medians of %d rounds:\n", rounds);
    std::printf("  \"AC\" %.1f ms (%s) / plain reader, 128-byte buffer %.1f ms (%s) = %.2fx\n",
                took, spread(program).c_str(), plainTook, spread(plain).c_str(), took / plainTook);
    return 0;
}
