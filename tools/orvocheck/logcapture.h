#pragma once
// FFmpeg's messages while a file is checked. Nothing is printed: the
// checker's one line is its whole output. The first error FFmpeg reports
// (a demuxer's or a decoder's) is kept as the detail of a reason; errors a
// decoder conceals are reported only this way.
//
// FFmpeg's log callback is one per process: one capture at a time, on the
// thread that checks.
#include <cstdarg>
#include <string>

namespace orvo::check {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The first error since the last call, and forgets it; empty when none.
    std::string take();
    // The same, or FFmpeg's text of `error` when nothing was logged.
    std::string takeOr(int error);

private:
    static void receive(void *context, int level, const char *format, va_list args);
    std::string m_line;  // the message being put together from pieces
    std::string m_first; // the first whole error line
    int m_level;         // FFmpeg's level before
};

} // namespace orvo::check
