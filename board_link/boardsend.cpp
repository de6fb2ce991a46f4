#include "boardsend.h"

#include "boardshape.h"
#include "pacer.h"
#include "rowframe.h"

namespace
{

// Tells of every byte once the line has taken it.
class ReportingSink : public ByteSink
{
public:
    ReportingSink(ByteSink &line, SendProgress &progress, const SendReport &report)
        : m_line(line), m_progress(progress), m_report(report)
    {
    }

    void writeByte(char byte) override
    {
        m_line.writeByte(byte);
        ++m_progress.bytesSent;
        if (m_report.progress)
            m_report.progress(m_progress);
    }

private:
    ByteSink &m_line;
    SendProgress &m_progress;
    const SendReport &m_report;
};

// Opens the line afresh for the link settings' port number and tells so.
void comac(BoardLine &line, const LinkSettings &settings, const SendReport &report)
{
    line.openFor(settings);
    if (report.opened)
        report.opened();
}

// Writes one row's paced frame and tells the row is done.
void yolla(ByteSink &sink, const Pause &pause, qint32 delay, int row, const QByteArrayList &values,
           SendProgress &progress, const SendReport &report)
{
    sendRow(sink, pause, delay, rowPayload(row, values));
    ++progress.rowsSent;
    if (report.progress)
        report.progress(progress);
}

} // namespace

bool sendBoard(BoardLine &line, const LinkSettings &settings, const BoardValueTexts &texts,
               const SendReport &report, const SendStop *stop)
{
    comac(line, settings, report);

    SendProgress progress;
    Pacer pacer(line, stop);
    ReportingSink sink(pacer, progress, report);
    const Pause pause = [&pacer](qint64 milliseconds) {
        pacer.pause(milliseconds);
    };
    try {
        for (int row = 0; row < BoardShape::rows; ++row)
            yolla(sink, pause, settings.delay, row, rowValueTexts(texts, row), progress, report);
    } catch (const Pacer::Stopped &) {
        line.close();
        return false;
    }
    line.finish();
    return true;
}
