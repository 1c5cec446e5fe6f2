#pragma once
// The vendor's web site and support mail, opened through the desktop shell.
#include <QString>

namespace orvo {

extern const char *const kHomePage;
extern const char *const kSupportAddress;

// "mailto:<support>?subject=Orvo Video Converter", with "&body=" and the
// body appended unchanged (no escaping) when the body is not empty.
QString SupportMailLink(const QString &body);

void SendSupportMail(const QString &body);
void OpenHomePage();

} // namespace orvo
