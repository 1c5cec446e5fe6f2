/*
 * Builds the support mailto link and hands it, or the home page, to the seam's openLink, so tests
 * can capture the link instead of opening it.
 */
#include "gui/links.h"

#include "gui/seam.h"

namespace orvo {

const char *const kHomePage = "https://www.orvo.example/";
const char *const kSupportAddress = "support@orvo.example";

QString SupportMailLink(const QString &body) {
    QString link = QStringLiteral("mailto:") + kSupportAddress + "?subject=Orvo Video Converter";
    // An empty body adds no body parameter at all.
    if (!body.isEmpty())
        link += "&body=" + body;
    return link;
}

void SendSupportMail(const QString &body) {
    seam().openLink(SupportMailLink(body));
}

void OpenHomePage() {
    seam().openLink(QString::fromLatin1(kHomePage));
}

} // namespace orvo
