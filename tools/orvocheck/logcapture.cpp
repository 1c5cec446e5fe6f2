/*
 * Routes FFmpeg's log through a static callback into the single live LogCapture. The constructor
 * saves the log level, limits logging to errors and installs the callback; the destructor puts
 * back the default callback and the saved level. receive joins pieces into m_line until a line
 * break and keeps the first whole line in m_first. take returns that line, or an unfinished piece,
 * and clears both.
 */
#include "logcapture.h"

#include <cstdarg>
#include <cstdio>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace orvo::check {

namespace {
LogCapture *active = nullptr;
}

LogCapture::LogCapture() : m_level(av_log_get_level()) {
    active = this;
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(&LogCapture::receive);
}

LogCapture::~LogCapture() {
    av_log_set_callback(av_log_default_callback);
    av_log_set_level(m_level);
    active = nullptr;
}

std::string LogCapture::take() {
    std::string first;
    // Prefers the first whole line; with none, an unfinished piece is returned instead.
    first.swap(m_first.empty() ? m_line : m_first);
    m_first.clear();
    m_line.clear();
    return first;
}

std::string LogCapture::takeOr(int error) {
    std::string logged = take();
    if (logged.empty()) {
        char text[AV_ERROR_MAX_STRING_SIZE];
        av_strerror(error, text, sizeof text);
        logged = text;
    }
    return logged;
}

// Errors only; a message may come in pieces, a line is whole at its break.
void LogCapture::receive(void *, int level, const char *format, va_list args) {
    // Messages below error severity, or arriving while no capture is live, are dropped.
    if (!active || level > AV_LOG_ERROR)
        return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    LogCapture &self = *active;
    // A message without its line break stays bounded.
    if (self.m_line.size() < 512)
        self.m_line += text;
    if (self.m_line.empty() || self.m_line.back() != '\n')
        return;
    // Trailing breaks and spaces are removed so the line fits inside a one-line reason.
    while (!self.m_line.empty() && (self.m_line.back() == '\n' || self.m_line.back() == ' '))
        self.m_line.pop_back();
    // Once a first error is kept, later ones are discarded until take clears it.
    if (self.m_first.empty())
        self.m_first = self.m_line;
    self.m_line.clear();
}

} // namespace orvo::check
