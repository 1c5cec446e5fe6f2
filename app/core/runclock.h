#pragma once
// The clock of a conversion run: the wall time elapsed and the time left
// for the current clip and for the whole list. What is left is the rest of
// the current clip's range and the ranges of the clips after it in the
// list, each clip costing the time runcost.h foretells from its pixels per
// second: a fixed part and seconds per unit of cost, as measured on this
// run (from each clip's first report of progress), drawn towards what
// earlier runs of the profile measured while this run has measured
// little; the current clip keeps to the pace of the clips of its kind
// before it and goes at its own measured speed once it has run a little.
// UI thread only, no widget.
//
// Fed by a queue's signals (follow) or by the plain calls. read() is one
// step of the display: a view calls it a few times a second, and each call
// smooths the estimates a little further, so what it shows neither jumps
// nor swings back and forth. There is no estimate before warmUpMs of a run
// and some converted seconds. The clock is given as a function returning
// monotonic milliseconds, so tests drive it with simulated time.
#include "core/runcost.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvo {

class ClipList;
class ConversionQueue;

// A time left as the display keeps it between its steps.
class SmoothedLeft {
public:
    // Seconds left at now (seconds) for a fresh raw estimate: the finish
    // time is averaged over the steps; what is shown holds through small
    // rises and rises by at most a small tolerance per step.
    double step(double now, double rawLeft);
    void reset();

private:
    std::optional<double> m_finish;
    std::optional<double> m_shown;
};

struct RunTimes {
    int64_t elapsedMs = 0;
    std::optional<double> clipLeft; // seconds; none while unknown
    std::optional<double> runLeft;
};

class RunClock : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<int64_t()>;
    static constexpr int64_t kWarmUpMs = 3000;

    // Without a clock, a QElapsedTimer of its own.
    explicit RunClock(const ClipList &clips, Clock clock = {}, int64_t warmUpMs = kWarmUpMs,
                      QObject *parent = nullptr);

    // Runs of queue, which must work on the same clip list.
    void follow(const ConversionQueue &queue);

    // A run of profile, with what earlier runs of it measured, or the
    // engine's proportions where they measured nothing (without a history:
    // this run's measure alone).
    void startRun(const QString &profile = {});
    // Where the seconds per unit of each profile are read and kept; none by
    // default (tests, benches).
    void useHistory(const QString &file) { m_historyFile = file; }
    // The clip at row index of the list, lengthSeconds of source to convert.
    // The clips after it are the ones after that clip, wherever it moves;
    // none when it is the run's last (a join, which is the run's one clip).
    void startClip(int index, double lengthSeconds, bool last = false);
    // Where the current clip's conversion is, in seconds from its start.
    void reach(double secondsIntoClip);
    // A clip not written (failed or stopped) adds nothing to the seconds
    // done: only its range is no longer left.
    void endClip(bool written);
    void endRun(bool stopped);
    // While paused the run's clock stands still: the elapsed time does not
    // grow and the pause counts in no speed measured.
    void pause(bool paused);

    bool running() const { return m_running; }
    // Source seconds converted in this run so far.
    double doneSeconds() const { return m_done + m_inClip; }
    // Source seconds of the current clip and the clips after it still to go.
    double clipRemaining() const;
    double remainingSeconds() const;

    // One display step. After the run the elapsed time stays as it ended;
    // 0 is left after a run that was not stopped, nothing known after a
    // stopped one.
    RunTimes read();

private:
    // The clock's milliseconds less the time spent paused.
    int64_t now() const;
    // The first row after the current clip.
    int nextRow() const;

    const ClipList &m_clips;
    Clock m_clock;
    int64_t m_warmUpMs;
    bool m_running = false;
    bool m_stopped = false;
    int64_t m_startMs = 0;
    int64_t m_endMs = 0;
    int64_t m_pausedMs = 0;          // paused time before the pause going on
    int64_t m_pausedFromMs = -1;     // the clock's time the pause began, -1 when running
    int m_index = -1;                // the current clip's row at its start
    QPersistentModelIndex m_current; // the current clip while it is listed
    bool m_last = false;             // the current clip ends the run
    double m_clipLength = 0;
    double m_inClip = 0;
    double m_done = 0;
    double m_clipRate = 1; // units per source second of the current clip
    RunCost m_cost;
    QString m_historyFile;
    QString m_profile;
    SmoothedLeft m_clipLeft;
    SmoothedLeft m_runLeft;
};

} // namespace orvo
