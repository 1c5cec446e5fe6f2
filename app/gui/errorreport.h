#pragma once
// Unexpected errors during the message loop are offered to the user as a
// mail to the vendor; the program goes on running.
#include <QString>
#include <functional>

namespace orvo {

extern const char *const kErrorReportQuestion;

// Asks whether to mail a report of the error (naming the version text), mails it on Yes, and in
// either case advances the main window's snapshot number.
void ReportError(const QString &message, const QString &version);

} // namespace orvo
