/*
 * RunClock turns a conversion queue's signals, or the same direct calls, into the elapsed time and
 * the smoothed seconds left for the current clip and for the whole run. startRun resets all state
 * and hands the profile's prior speed to RunCost. startClip, reach and endClip then feed progress
 * as cost units, stamped with the pause-adjusted time from now(). endRun stores the run's measured
 * speed in the history. Each read() adds the current clip's estimate to clipSeconds for every
 * later row, then passes both sums through their own SmoothedLeft.
 */
#include "core/runclock.h"

#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/runcost.h"
#include "orvo/orvo_api.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace orvo {

namespace {

// Weight of a fresh estimate in each display step: at four steps a second
// the shown value follows a lasting change within about a second.
constexpr double kFreshWeight = 0.5;

// A smaller rise is noise of the status lines: the shown time holds.
constexpr double kHeldRise = 0.5;

// How far the shown time left may rise in one step: a second, or 2 % of a
// long wait.
double riseTolerance(double shown) {
    // For example, shown 30 s allows a rise of max(1, 0.6) = 1 s, while shown 600 s allows 12 s.
    return std::max(1.0, shown * 0.02);
}

} // namespace

double SmoothedLeft::step(double now, double rawLeft) {
    const double finish = now + rawLeft;
    // The first step takes the fresh finish time as it is. Later steps move halfway towards it: a
    // kept finish of 100 and a fresh one of 110 give 105.
    m_finish = m_finish ? *m_finish + kFreshWeight * (finish - *m_finish) : finish;
    const double left = std::max(0.0, *m_finish - now);
    // A fall shows at once. A rise under kHeldRise is ignored, and a larger one is capped: with 10
    // shown, 10.3 holds at 10, and 14 shows 11.
    if (!m_shown || left <= *m_shown)
        m_shown = left;
    else if (left >= *m_shown + kHeldRise)
        m_shown = std::min(left, *m_shown + riseTolerance(*m_shown));
    return *m_shown;
}

void SmoothedLeft::reset() {
    m_finish.reset();
    m_shown.reset();
}

RunClock::RunClock(const ClipList &clips, Clock clock, int64_t warmUpMs, QObject *parent)
    : QObject(parent), m_clips(clips), m_clock(std::move(clock)), m_warmUpMs(warmUpMs) {
    if (!m_clock) {
        // The timer is held by shared_ptr so that every copy of the lambda keeps it alive.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

void RunClock::follow(const ConversionQueue &queue) {
    connect(&queue, &ConversionQueue::runStarted, this,
            [this, &queue] { startRun(queue.target().family + '/' + queue.target().profile); });
    connect(&queue, &ConversionQueue::clipStarted, this, [this, &queue](int index) {
        startClip(index, queue.request().LengthSeconds, queue.joining());
    });
    // The percent has the finer grain: the position comes in whole seconds.
    connect(&queue, &ConversionQueue::progress, this,
            [this](int percent) { reach(std::clamp(percent, 0, 100) * m_clipLength / 100.0); });
    connect(&queue, &ConversionQueue::clipFinished, this, [this](int, int outcome) {
        // Only done or copied outcomes count the clip's full length; any other outcome counts only
        // what was reached.
        endClip(outcome == ORVO_CLIP_DONE || outcome == ORVO_CLIP_COPIED);
    });
    connect(&queue, &ConversionQueue::runFinished, this, &RunClock::endRun);
    connect(&queue, &ConversionQueue::pausedChanged, this, &RunClock::pause);
}

void RunClock::startRun(const QString &profile) {
    m_profile = profile;
    std::optional<MachineSpeed> prior;
    if (!m_historyFile.isEmpty() && !profile.isEmpty())
        prior = RunHistory(m_historyFile).prior(profile);
    m_cost.start(prior);
    m_clipRate = 1;
    m_pausedMs = 0;
    m_pausedFromMs = -1;
    m_running = true;
    m_startMs = now();
    m_index = -1;
    m_last = false;
    m_current = QPersistentModelIndex();
    m_clipLength = 0;
    m_inClip = 0;
    m_done = 0;
    m_clipLeft.reset();
    m_runLeft.reset();
}

void RunClock::startClip(int index, double lengthSeconds, bool last) {
    m_index = index;
    m_last = last;
    m_current = m_clips.index(index);
    const ClipRecord *clip = m_clips.at(index);
    const ClipCost cost = clip ? CostOf(*clip) : ClipCost();
    m_clipRate = cost.rate();
    m_clipLength = std::max(0.0, lengthSeconds);
    m_inClip = 0;
    m_cost.startClip(cost, now());
    m_clipLeft.reset();
}

void RunClock::reach(double secondsIntoClip) {
    // The lower bound keeps progress from going backwards, and the upper bound keeps it within the
    // clip's length.
    m_inClip = std::clamp(secondsIntoClip, m_inClip, m_clipLength);
    m_cost.reach(m_clipRate * m_inClip, now());
}

void RunClock::endClip(bool written) {
    if (written) {
        m_done += m_clipLength;
        // The full length is reported to RunCost even if the last progress report fell short of
        // 100 %.
        m_cost.reach(m_clipRate * m_clipLength, now());
    } else {
        m_done += m_inClip;
    }
    m_clipLength = 0;
    m_inClip = 0;
}

void RunClock::endRun(bool stopped) {
    // A repeated runFinished would otherwise overwrite m_endMs and record the run twice.
    if (!m_running)
        return;
    m_running = false;
    m_stopped = stopped;
    m_endMs = now();
    const std::optional<MachineSpeed> measured = m_cost.runSpeed();
    if (!m_historyFile.isEmpty() && !m_profile.isEmpty() && measured)
        RunHistory(m_historyFile).record(m_profile, *measured, m_cost.measuredUnits());
}

double RunClock::clipRemaining() const {
    return m_clipLength - m_inClip;
}

int RunClock::nextRow() const {
    // A join is the run's last clip: the rows after it are in it.
    if (m_last)
        return m_clips.count();
    // A current clip that was removed leaves its row to the clip after it.
    return std::max(m_current.isValid() ? m_current.row() + 1 : m_index, 0);
}

double RunClock::remainingSeconds() const {
    double left = clipRemaining();
    for (int i = nextRow(); i < m_clips.count(); ++i) {
        const ClipRecord *clip = m_clips.at(i);
        left += std::max(0, clip->stopPoint - clip->startPoint);
    }
    return left;
}

RunTimes RunClock::read() {
    RunTimes times;
    if (!m_running) {
        times.elapsedMs = m_endMs - m_startMs;
        if (!m_stopped) {
            times.clipLeft = 0.0;
            times.runLeft = 0.0;
        }
        return times;
    }
    const int64_t at = now();
    times.elapsedMs = at - m_startMs;
    // Leaving clipLeft and runLeft empty tells the view that nothing is known yet.
    if (times.elapsedMs < m_warmUpMs || !m_cost.measured())
        return times;
    const double clip = m_cost.currentSeconds(clipRemaining() * m_clipRate, at);
    double run = clip;
    for (int i = nextRow(); i < m_clips.count(); ++i) {
        const ClipRecord *next = m_clips.at(i);
        run += m_cost.clipSeconds(CostOf(*next), std::max(0, next->stopPoint - next->startPoint));
    }
    // The smoothing runs on pause-adjusted seconds, so a pause does not wear down the finish time.
    const double seconds = at / 1000.0;
    times.clipLeft = m_clipLeft.step(seconds, clip);
    times.runLeft = m_runLeft.step(seconds, run);
    return times;
}

void RunClock::pause(bool paused) {
    // Repeating the current state is ignored, so paused time is never counted twice.
    if (paused == (m_pausedFromMs >= 0))
        return;
    if (paused) {
        m_pausedFromMs = m_clock();
    } else {
        m_pausedMs += m_clock() - m_pausedFromMs;
        m_pausedFromMs = -1;
    }
}

int64_t RunClock::now() const {
    return (m_pausedFromMs >= 0 ? m_pausedFromMs : m_clock()) - m_pausedMs;
}

} // namespace orvo
