/*
 * Asks through the seam's confirmation box whether to mail an error report, and on Yes opens a
 * support mail whose body carries the message and the version text.
 */
#include "gui/errorreport.h"

#include "gui/links.h"
#include "gui/seam.h"

#include <QCoreApplication>

namespace orvo {

// QT_TRANSLATE_NOOP only marks the text for the translation tools under the orvo::ErrorReport
// context; the translation is looked up when the box is shown.
const char *const kErrorReportQuestion = QT_TRANSLATE_NOOP(
    "orvo::ErrorReport",
    "Orvo Video Converter has found an error.\nWould you be willing to send this data to "
    "us?\nPlease click \"Yes\" to send this message to us, thank you very much!");

void ReportError(QWidget *parent, const QString &message, const QString &version) {
    const BoxAnswer answer = seam().messageBox(
        parent, BoxKind::Confirmation,
        QCoreApplication::translate("orvo::ErrorReport", kErrorReportQuestion), BoxButtons::YesNo);
    if (answer == BoxAnswer::Yes)
        SendSupportMail("There are some errors : " + message + "\n@ Version " + version);
}

} // namespace orvo
