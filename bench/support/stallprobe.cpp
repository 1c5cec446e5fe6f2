/*
 * Implements the probe declared in the header. start clears earlier stalls and arms a 1 ms precise
 * timer; each tick records the wall gap and the thread's processor time since the previous tick,
 * then moves both marks forward. stop halts the timer and drops its connections, so the next start
 * does not attach a second handler that would log every gap twice. The readers scan the recorded
 * stalls, and the two print functions lay out the table the benchmarks share.
 */
#include "stallprobe.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace orvo::bench {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds become one millisecond value, so 2 s and 500000 ns give 2000.5 ms.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void StallProbe::start() {
    m_stalls.clear();
    m_clock.start();
    // Setting both marks here makes the first stall run from start to the first tick.
    m_lastNs = m_clock.nsecsElapsed();
    m_lastCpuMs = ThreadCpuMs();
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(1);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = ThreadCpuMs();
        m_stalls.append({(now - m_lastNs) / 1e6, cpu - m_lastCpuMs});
        m_lastNs = now;
        m_lastCpuMs = cpu;
    });
    m_tick.start();
}

void StallProbe::stop() {
    m_tick.stop();
    m_tick.disconnect();
}

Stall StallProbe::longest() const {
    // A default Stall is all zeros, so with no ticks this returns zeros; on equal wall times the
    // earlier stall is kept.
    Stall found;
    for (const Stall &s : m_stalls)
        if (s.wallMs > found.wallMs)
            found = s;
    return found;
}

double StallProbe::mostOwnMs() const {
    double most = 0;
    for (const Stall &s : m_stalls)
        most = std::max(most, s.ownMs);
    return most;
}

double StallProbe::wallPercentile99() const {
    QList<double> walls;
    for (const Stall &s : m_stalls)
        walls.append(s.wallMs);
    std::sort(walls.begin(), walls.end());
    // The index rounds down: 100 gaps pick index 99, the largest, and 200 pick index 198. With
    // fewer than 100 gaps the result is always the largest gap. With none it is 0.
    return walls.isEmpty() ? 0 : walls.at(walls.size() * 99 / 100);
}

void PrintStallHeader() {
    std::printf("UI thread stalls (gaps of a 1 ms timer), wall and the thread's own work:\n");
    std::printf("  %-24s %10s %8s %10s %8s %9s %9s  %s\n", "", "longest", "own", "idle loop", "own",
                "most own", "idle most", "own < 50 ms");
}

void PrintStallRow(const char *situation, const StallProbe &busy, const StallProbe &idle) {
    const Stall b = busy.longest(), i = idle.longest();
    const double most = busy.mostOwnMs();
    std::printf("  %-24s %7.2f ms %5.2f ms %7.2f ms %5.2f ms %6.2f ms %6.2f ms  %s\n", situation,
                b.wallMs, b.ownMs, i.wallMs, i.ownMs, most, idle.mostOwnMs(),
                most < 50 ? "met" : "MISSED");
}

} // namespace orvo::bench
