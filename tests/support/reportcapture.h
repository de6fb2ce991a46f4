#pragma once

#include <QString>
#include <QStringList>

// Collects what the failure report would show, instead of a modal box, while it lives.
class ReportCapture
{
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture &) = delete;
    ReportCapture &operator=(const ReportCapture &) = delete;

    // The texts shown, full stop included, oldest first.
    QStringList texts;
    QStringList captions;
};
