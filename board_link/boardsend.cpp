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

} // namespace

bool sendBoard(BoardLine &line, const LinkSettings &settings, const RowTexts &rowTexts,
               const SendReport &report, const SendStop *stop)
{
    line.openFor(settings);
    if (report.opened)
        report.opened();

    SendProgress progress;
    Pacer pacer(line, stop);
    ReportingSink sink(pacer, progress, report);
    const Pause pause = [&pacer](qint64 milliseconds) {
        pacer.pause(milliseconds);
    };
    try {
        for (int row = 0; row < BoardShape::rows; ++row) {
            sendRow(sink, pause, settings.delay, rowPayload(row, rowTexts(row)));
            ++progress.rowsSent;
            if (report.progress)
                report.progress(progress);
        }
    } catch (const Pacer::Stopped &) {
        line.close();
        return false;
    }
    line.finish();
    return true;
}

void sendFrame(ByteSink &line, qint32 delay, QByteArrayView payload)
{
    Pacer pacer(line);
    const Pause pause = [&pacer](qint64 milliseconds) {
        pacer.pause(milliseconds);
    };
    sendRow(pacer, pause, delay, payload);
}
