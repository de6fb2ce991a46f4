/*
 * Diverts failure reports into two lists that grow in step, one entry a report.
 */
#include "reportcapture.h"

#include "failurereport.h"

ReportCapture::ReportCapture()
{
    FailureReport::setPresenter([this](const QString &caption, const QString &text) {
        captions.append(caption);
        texts.append(text);
    });
}

ReportCapture::~ReportCapture()
{
    FailureReport::setPresenter({});
}
