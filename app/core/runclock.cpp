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

// The prior counts as this much work measured: it leads while the run has
// measured less, and gives way as the run measures more.
constexpr double kPriorSeconds = 20.0;

// How far the shown time left may rise in one step: a second, or 2 % of a
// long wait.
double riseTolerance(double shown) {
    return std::max(1.0, shown * 0.02);
}

} // namespace

double SmoothedLeft::step(double now, double rawLeft) {
    const double finish = now + rawLeft;
    m_finish = m_finish ? *m_finish + kFreshWeight * (finish - *m_finish) : finish;
    const double left = std::max(0.0, *m_finish - now);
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
        endClip(outcome == ORVO_CLIP_DONE || outcome == ORVO_CLIP_COPIED);
    });
    connect(&queue, &ConversionQueue::runFinished, this, &RunClock::endRun);
    connect(&queue, &ConversionQueue::pausedChanged, this, &RunClock::pause);
}

void RunClock::startRun(const QString &profile) {
    m_profile = profile;
    m_prior.reset();
    if (!m_historyFile.isEmpty() && !profile.isEmpty())
        m_prior = RunHistory(m_historyFile).secondsPerUnit(profile);
    m_doneUnits = 0;
    m_rateFromUnits = 0;
    m_clipRate = 1;
    m_pausedMs = 0;
    m_pausedFromMs = -1;
    m_running = true;
    m_startMs = now();
    m_sampleMs = m_startMs;
    m_rateFromMs = -1;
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
    m_clipRate = clip ? ClipCostRate(*clip) : 1;
    m_clipLength = std::max(0.0, lengthSeconds);
    m_inClip = 0;
    m_clipLeft.reset();
}

void RunClock::reach(double secondsIntoClip) {
    m_inClip = std::clamp(secondsIntoClip, m_inClip, m_clipLength);
    m_sampleMs = now();
    if (m_rateFromMs < 0) {
        m_rateFromMs = m_sampleMs;
        m_rateFromUnits = doneUnits();
    }
}

void RunClock::endClip(bool written) {
    if (written) {
        m_done += m_clipLength;
        m_doneUnits += m_clipRate * m_clipLength;
        m_sampleMs = now();
    } else {
        m_done += m_inClip;
        m_doneUnits += m_clipRate * m_inClip;
    }
    m_clipLength = 0;
    m_inClip = 0;
}

void RunClock::endRun(bool stopped) {
    if (!m_running)
        return;
    m_running = false;
    m_stopped = stopped;
    m_endMs = now();
    const std::optional<double> measured = measuredSecondsPerUnit();
    if (!m_historyFile.isEmpty() && !m_profile.isEmpty() && measured)
        RunHistory(m_historyFile).record(m_profile, *measured, doneUnits() - m_rateFromUnits);
}

std::optional<double> RunClock::measuredSecondsPerUnit() const {
    const double units = doneUnits() - m_rateFromUnits;
    const int64_t measured = m_sampleMs - m_rateFromMs;
    if (m_rateFromMs < 0 || units <= 0 || measured <= 0)
        return std::nullopt;
    return measured / 1000.0 / units;
}

double RunClock::clipRemaining() const {
    return m_clipLength - m_inClip;
}

double RunClock::remainingUnits() const {
    double left = clipRemaining() * m_clipRate;
    const int first = m_current.isValid() ? m_current.row() + 1 : m_index;
    for (int i = std::max(first, 0); !m_last && i < m_clips.count(); ++i) {
        const ClipRecord *clip = m_clips.at(i);
        left += std::max(0, clip->stopPoint - clip->startPoint) * ClipCostRate(*clip);
    }
    return left;
}

double RunClock::remainingSeconds() const {
    double left = clipRemaining();
    // A current clip that was removed leaves its row to the clip after it.
    const int first = m_current.isValid() ? m_current.row() + 1 : m_index;
    for (int i = std::max(first, 0); !m_last && i < m_clips.count(); ++i) {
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
    const std::optional<double> measured = measuredSecondsPerUnit();
    if (times.elapsedMs < m_warmUpMs || !measured)
        return times;
    // The speed up to the last report of progress, and the finish it
    // foretells from there: the moments since that report are not taken
    // for moments without progress.
    double perUnit = *measured;
    if (m_prior) {
        const double wall = (m_sampleMs - m_rateFromMs) / 1000.0;
        perUnit = (wall + kPriorSeconds) / (wall / *measured + kPriorSeconds / *m_prior);
    }
    const double sinceSample = (at - m_sampleMs) / 1000.0;
    const double seconds = at / 1000.0;
    times.clipLeft = m_clipLeft.step(seconds, clipRemaining() * m_clipRate * perUnit - sinceSample);
    times.runLeft = m_runLeft.step(seconds, remainingUnits() * perUnit - sinceSample);
    return times;
}

void RunClock::pause(bool paused) {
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
