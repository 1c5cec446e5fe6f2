#pragma once
// The UI thread's stalls, measured the same way by every benchmark: a 1 ms
// timer on the thread, each gap between its ticks a stall. For each stall
// the probe keeps the wall time and the thread's own processor time in it
// (CLOCK_THREAD_CPUTIME_ID): on a shared machine most of a long gap can be
// the thread waiting for a processor, which is not the program's doing.
// Start, stop and read it on the thread it watches.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

namespace orvo::bench {

double ThreadCpuMs();

struct Stall {
    double wallMs = 0;
    double ownMs = 0; // the thread's own processor time in it
};

class StallProbe : public QObject {
public:
    void start();
    void stop();

    const QList<Stall> &stalls() const { return m_stalls; }
    // The longest stall by wall time, with its own work.
    Stall longest() const;
    // The most own work in any one stall: what the target is judged on.
    double mostOwnMs() const;
    double wallPercentile99() const;

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_lastNs = 0;
    double m_lastCpuMs = 0;
    QList<Stall> m_stalls;
};

// The table all stall benchmarks print: a header, then one row per
// situation against the idle loop of the same run, ending with the verdict
// on 50 ms of the thread's own work in one stall.
void PrintStallHeader();
void PrintStallRow(const char *situation, const StallProbe &busy, const StallProbe &idle);

} // namespace orvo::bench
