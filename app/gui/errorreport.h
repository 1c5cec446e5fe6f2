#pragma once
// Unexpected errors during the message loop are offered to the user as a
// mail to the vendor; the program goes on running.
#include <QString>

class QWidget;

namespace orvo {

extern const char *const kErrorReportQuestion;

// Asks, in a box over parent, whether to mail a report of the error (naming
// the version text) and mails it on Yes.
void ReportError(QWidget *parent, const QString &message, const QString &version);

} // namespace orvo
