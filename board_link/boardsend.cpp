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

void sendBoard(BoardLine &line, const LinkSettings &settings, const RowTexts &rowTexts,
               const SendReport &report)
{
    line.openFor(settings);
    if (report.opened)
        report.opened();

    SendProgress progress;
    Pacer pacer(line);
    ReportingSink sink(pacer, progress, report);
    const Pause pause = [&pacer](qint64 milliseconds) {
        pacer.pause(milliseconds);
    };
    for (int row = 0; row < BoardShape::rows; ++row) {
        sendRow(sink, pause, settings.delay, rowPayload(row, rowTexts(row)));
        ++progress.rowsSent;
        if (report.progress)
            report.progress(progress);
    }
    line.finish();
}

void sendFrame(ByteSink &line, qint32 delay, QByteArrayView payload)
{
    Pacer pacer(line);
    const Pause pause = [&pacer](qint64 milliseconds) {
        pacer.pause(milliseconds);
    };
    sendRow(pacer, pause, delay, payload);
}
