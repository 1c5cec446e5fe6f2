#include "core/runcost.h"

#include "core/cliplist.h"
#include "core/runstate.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Work worth keeping as a measure: a couple of seconds of a 480p clip.
constexpr double kLeastUnits = 20.0;
// The weight of a new run's measure against the profile's history.
constexpr double kNewWeight = 0.5;
// Earlier runs' speed counts as this many seconds of work measured: it
// leads while the run has measured less, and gives way as the run measures
// more.
constexpr double kPriorSeconds = 20.0;
// How much dearer a size and rate came than the run's law counts once the
// run has this many seconds of its work measured.
constexpr double kSameSeconds = 1.0;
// The current clip's own speed leads once it has run this long.
constexpr double kOwnSeconds = 5.0;
// Earlier runs' start of a clip counts as this many clips measured.
constexpr double kPriorClips = 1.0;
// Sizes and rates this near are taken for the same.
constexpr double kSame = 0.02;
// How firmly the exponents hold to what is known before the run, in
// seconds of work times the square of the logarithm between two sizes or
// rates: a run that measured a few seconds each of 480p and 1080p moves
// the size exponent most of the way to what they show.
constexpr double kExponentWeight = 0.5;
// The same where earlier runs measured them: a run's few seconds of a size
// do not outweigh them in its estimates, only in what it adds to them.
constexpr double kPriorExponentWeight = 20.0;
// The exponents stay within this of the units' own growth.
constexpr double kMostExponent = 0.6;
// The size and rate the seconds per unit are given at.
constexpr double kReferenceFps = 30, kReferenceMegapixels = 1920 * 1080 / 1e6;
// What the engine's clips cost against each other on any machine, for a
// run of a profile the machine has not measured: as the engine encodes
// H.264, a 480p picture costs about a fifth more per pixel than a 1080p
// one, a 60 fps picture some 7 % less than a 30 fps one (it moves less
// from the one before), and a clip's start is about 20 pictures' work.
// The machine's speed, secondsPerUnit, is left to the run to measure.
constexpr MachineSpeed kEngineShape{0, 20, -0.1, -0.12};

const QString kPerUnitKey = QStringLiteral("SecondsPerMegapixel/");
const QString kStartFramesKey = QStringLiteral("StartFrames/");
const QString kRateExponentKey = QStringLiteral("RateExponent/");
const QString kSizeExponentKey = QStringLiteral("SizeExponent/");
// Earlier versions kept seconds per unit of a cost that also counted a
// quarter megapixel per frame; read at the reference size.
const QString kOldPerUnitKey = QStringLiteral("SecondsPerUnit/");
constexpr double kOldUnitsPerUnit = (kReferenceMegapixels + 0.25) / kReferenceMegapixels;

// Formats that cost more to decode than H.264 per pixel.
double FormatFactor(const QString &videoFormat) {
    const QString format = videoFormat.toLower();
    if (format.contains("av1"))
        return 1.4;
    if (format.contains("hevc") || format.contains("h265"))
        return 1.3;
    if (format.contains("vp9"))
        return 1.2;
    return 1.0;
}

std::optional<double> FiniteValue(const QSettings &ini, const QString &key) {
    bool ok = false;
    const double value = ini.value(key).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Solves a x = b for three unknowns; false when a is singular.
bool Solve3(double a[3][3], double b[3], double x[3]) {
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::abs(a[row][col]) > std::abs(a[pivot][col]))
                pivot = row;
        if (!(std::abs(a[pivot][col]) > 1e-12))
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int row = col + 1; row < 3; ++row) {
            const double f = a[row][col] / a[col][col];
            for (int k = col; k < 3; ++k)
                a[row][k] -= f * a[col][k];
            b[row] -= f * b[col];
        }
    }
    for (int row = 2; row >= 0; --row) {
        double sum = b[row];
        for (int k = row + 1; k < 3; ++k)
            sum -= a[row][k] * x[k];
        x[row] = sum / a[row][row];
    }
    return true;
}

// The logarithms a law's terms multiply: 1, the rate's, the size's.
void LawTerms(const ClipCost &cost, double x[3]) {
    x[0] = 1;
    x[1] = std::log(cost.fps / kReferenceFps);
    x[2] = std::log(cost.megapixels / kReferenceMegapixels);
}

} // namespace

bool ClipCost::sameAs(const ClipCost &other) const {
    return std::abs(fps - other.fps) <= kSame * fps &&
           std::abs(megapixels - other.megapixels) <= kSame * megapixels && factor == other.factor;
}

double MachineSpeed::perUnit(const ClipCost &cost) const {
    double x[3];
    LawTerms(cost, x);
    return secondsPerUnit * std::exp(rateExponent * x[1] + sizeExponent * x[2]);
}

ClipCost CostOf(const ClipRecord &clip) {
    ClipCost cost;
    if (clip.frameWidth() > 0 && clip.frameHeight() > 0 && clip.media[2] > 0) {
        cost.fps = clip.media[2] / 1000.0;
        cost.megapixels = double(clip.frameWidth()) * clip.frameHeight() / 1e6;
    }
    cost.factor = FormatFactor(clip.videoFormat);
    return cost;
}

RunHistory::RunHistory(QString file) : m_file(std::move(file)) {}

QString RunHistory::defaultFile() {
    return QFileInfo(RunStateFile()).absolutePath() + QStringLiteral("/timing.ini");
}

MachineSpeed RunHistory::prior(const QString &profile) const {
    return speed(profile).value_or(kEngineShape);
}

std::optional<MachineSpeed> RunHistory::speed(const QString &profile) const {
    const QSettings ini(m_file, QSettings::IniFormat);
    MachineSpeed speed;
    if (const auto perUnit = FiniteValue(ini, kPerUnitKey + profile); perUnit && *perUnit > 0) {
        speed.secondsPerUnit = *perUnit;
        speed.startFrames = std::max(0.0, FiniteValue(ini, kStartFramesKey + profile).value_or(0));
        speed.rateExponent =
            std::clamp(FiniteValue(ini, kRateExponentKey + profile).value_or(speed.rateExponent),
                       -kMostExponent, kMostExponent);
        speed.sizeExponent =
            std::clamp(FiniteValue(ini, kSizeExponentKey + profile).value_or(speed.sizeExponent),
                       -kMostExponent, kMostExponent);
        return speed;
    }
    if (const auto old = FiniteValue(ini, kOldPerUnitKey + profile); old && *old > 0) {
        speed.secondsPerUnit = *old * kOldUnitsPerUnit;
        return speed;
    }
    return std::nullopt;
}

void RunHistory::record(const QString &profile, const MachineSpeed &measured, double units) {
    const double values[] = {measured.secondsPerUnit, measured.startFrames, measured.rateExponent,
                             measured.sizeExponent};
    if (units < kLeastUnits || !(measured.secondsPerUnit > 0) || !(measured.startFrames >= 0) ||
        !std::all_of(std::begin(values), std::end(values),
                     [](double v) { return std::isfinite(v); }))
        return;
    MachineSpeed kept = measured;
    if (const std::optional<MachineSpeed> known = speed(profile)) {
        const auto fold = [](double old, double now) { return old + kNewWeight * (now - old); };
        kept.secondsPerUnit = fold(known->secondsPerUnit, measured.secondsPerUnit);
        kept.startFrames = fold(known->startFrames, measured.startFrames);
        kept.rateExponent = fold(known->rateExponent, measured.rateExponent);
        kept.sizeExponent = fold(known->sizeExponent, measured.sizeExponent);
    }
    QSettings ini(m_file, QSettings::IniFormat);
    ini.setValue(kPerUnitKey + profile, kept.secondsPerUnit);
    ini.setValue(kStartFramesKey + profile, kept.startFrames);
    ini.setValue(kRateExponentKey + profile, kept.rateExponent);
    ini.setValue(kSizeExponentKey + profile, kept.sizeExponent);
    ini.remove(kOldPerUnitKey + profile);
}

RunCost::Work RunCost::Current::work() const {
    return {cost, firstMs < 0 ? 0 : (lastMs - firstMs) / 1000.0, lastUnits - firstUnits};
}

double RunCost::Current::startFrames() const {
    // What the clip took before its progress began, less the work that
    // progress shows, in pictures' work.
    const Work measured = work();
    const double perUnit = measured.seconds / measured.units;
    const double start = std::max(0.0, (firstMs - startMs) / 1000.0 - firstUnits * perUnit);
    return start / (perUnit * cost.rate() / cost.fps);
}

void RunCost::add(std::vector<Work> &classes, const Work &work) {
    const auto same = std::find_if(classes.begin(), classes.end(),
                                   [&](const Work &w) { return w.cost.sameAs(work.cost); });
    if (same == classes.end()) {
        classes.push_back(work);
    } else {
        same->seconds += work.seconds;
        same->units += work.units;
    }
}

void RunCost::start(std::optional<MachineSpeed> prior) {
    m_prior = prior;
    m_done.clear();
    m_startSum = 0;
    m_startCount = 0;
    m_current.reset();
}

void RunCost::startClip(const ClipCost &cost, int64_t ms) {
    closeClip();
    m_current = Current{cost, ms};
}

void RunCost::reach(double units, int64_t ms) {
    if (!m_current)
        return;
    if (m_current->firstMs < 0) {
        m_current->firstMs = ms;
        m_current->firstUnits = units;
    }
    m_current->lastMs = ms;
    m_current->lastUnits = units;
}

void RunCost::closeClip() {
    if (!m_current)
        return;
    if (m_current->work().units > 0) {
        m_startSum += m_current->startFrames();
        ++m_startCount;
        add(m_done, m_current->work());
    }
    m_current.reset();
}

std::vector<RunCost::Work> RunCost::classes() const {
    std::vector<Work> all = m_done;
    if (m_current && m_current->work().units > 0)
        add(all, m_current->work());
    return all;
}

bool RunCost::measured() const {
    return !classes().empty();
}

double RunCost::measuredUnits() const {
    double units = 0;
    for (const Work &work : classes())
        units += work.units;
    return units;
}

std::optional<MachineSpeed> RunCost::runSpeed() const {
    const std::vector<Work> work = classes();
    if (work.empty())
        return std::nullopt;
    MachineSpeed speed = fit(work, kExponentWeight);
    speed.startFrames = startFrames(false);
    return speed;
}

MachineSpeed RunCost::fit(const std::vector<Work> &work, double exponentWeight) const {
    // Least squares of the logarithm of each size and rate's seconds per
    // unit, weighed by its seconds of work; the exponents hold to the
    // prior's (or none) with exponentWeight.
    const MachineSpeed prior = m_prior.value_or(MachineSpeed{});
    double a[3][3] = {{0, 0, 0}, {0, exponentWeight, 0}, {0, 0, exponentWeight}};
    double b[3] = {0, exponentWeight * prior.rateExponent, exponentWeight * prior.sizeExponent};
    for (const Work &w : work) {
        if (!(w.units > 0 && w.seconds > 0))
            continue;
        double x[3];
        LawTerms(w.cost, x);
        const double y = std::log(w.seconds / w.units);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                a[i][j] += w.seconds * x[i] * x[j];
            b[i] += w.seconds * y * x[i];
        }
    }
    double law[3];
    if (!Solve3(a, b, law))
        return prior;
    MachineSpeed speed = prior;
    speed.secondsPerUnit = std::exp(law[0]);
    speed.rateExponent = std::clamp(law[1], -kMostExponent, kMostExponent);
    speed.sizeExponent = std::clamp(law[2], -kMostExponent, kMostExponent);
    return speed;
}

MachineSpeed RunCost::withPrior(MachineSpeed own, const std::vector<Work> &work) const {
    if (!m_prior || !m_prior->measured())
        return own;
    // The level the prior's law gives the run's own sizes and rates, and
    // the run's, weighed by the seconds each stands for.
    double seconds = 0, logRatio = 0;
    for (const Work &w : work) {
        seconds += w.seconds;
        logRatio += w.seconds * std::log(m_prior->perUnit(w.cost) / own.perUnit(w.cost));
    }
    if (!(seconds > 0))
        return *m_prior;
    own.secondsPerUnit *= std::exp(logRatio / seconds * kPriorSeconds / (seconds + kPriorSeconds));
    return own;
}

double RunCost::perUnit(const ClipCost &cost) const {
    // The clips ended make the law: the current clip's first reports are
    // slowed by the engine filling its look-ahead, so they stand in only
    // until a clip has ended.
    const std::vector<Work> work = m_done.empty() ? classes() : m_done;
    // What the machine measured of sizes and rates holds firmly; the
    // engine's proportions give way to what the run measures.
    const MachineSpeed own =
        fit(work, m_prior && m_prior->measured() ? kPriorExponentWeight : kExponentWeight);
    const MachineSpeed law = withPrior(own, work);
    const auto same =
        std::find_if(work.begin(), work.end(), [&](const Work &w) { return w.cost.sameAs(cost); });
    if (same == work.end() || !(same->units > 0 && same->seconds > 0))
        return law.perUnit(cost);
    // How much dearer the run found this size and rate than its own law
    // says, once it has measured a little of it.
    const double ratio = same->seconds / same->units / own.perUnit(cost);
    return law.perUnit(cost) * (same->seconds * ratio + kSameSeconds) /
           (same->seconds + kSameSeconds);
}

double RunCost::startFrames(bool withPrior) const {
    double sum = m_startSum, count = m_startCount;
    if (m_current && m_current->work().units > 0) {
        sum += m_current->startFrames();
        ++count;
    }
    if (withPrior && m_prior)
        return (sum + kPriorClips * m_prior->startFrames) / (count + kPriorClips);
    return count > 0 ? sum / count : 0;
}

double RunCost::currentSeconds(double unitsLeft, int64_t ms) const {
    if (!m_current)
        return 0;
    const double ofCost = perUnit(m_current->cost);
    if (m_current->firstMs < 0) {
        // Its start goes on as long as no progress is reported, but what
        // it converts waits for it.
        const double start = startFrames(true) * m_current->cost.rate() / m_current->cost.fps;
        return unitsLeft * ofCost +
               std::max(0.0, start * ofCost - (ms - m_current->startMs) / 1000.0);
    }
    // Its own speed, which leads once it has run a little. Until then it
    // keeps to the schedule of a clip of its kind: the engine's first
    // pictures come slowly while it fills its look-ahead and its last ones
    // quickly as it empties it, so a clip behind that schedule early on
    // catches up. The moments since its last report are not taken for
    // moments without progress.
    const Work own = m_current->work();
    const double behind = own.seconds - own.units * ofCost;
    const double ownWeight = own.seconds / (own.seconds + kOwnSeconds);
    const double atSpeed =
        unitsLeft * (own.seconds + kOwnSeconds) / (own.units + kOwnSeconds / ofCost);
    return std::max(0.0, atSpeed - (1 - ownWeight) * behind) - (ms - m_current->lastMs) / 1000.0;
}

double RunCost::clipSeconds(const ClipCost &cost, double seconds) const {
    return cost.rate() * (seconds + startFrames(true) / cost.fps) * perUnit(cost);
}

} // namespace orvo
