#include "core/runcost.h"

#include "core/cliplist.h"
#include "core/runstate.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr double kUnknownWidth = 640, kUnknownHeight = 480, kUnknownFps = 25;
// Work worth keeping as a measure: a couple of seconds of a 480p clip.
constexpr double kLeastUnits = 20.0;
// The weight of a new run's measure against the profile's history.
constexpr double kNewWeight = 0.5;
// Earlier runs' speed counts as this many seconds of work measured: it
// leads while the run has measured less, and gives way as the run measures
// more.
constexpr double kPriorSeconds = 20.0;
// How much dearer a size and rate is than the run's average counts once
// the run has this many seconds of its work measured.
constexpr double kSameSeconds = 1.0;
// The current clip's own speed leads once it has run this long.
constexpr double kOwnSeconds = 5.0;
// Earlier runs' fixed part counts as this many clips measured.
constexpr double kPriorClips = 1.0;
// Clips of rates this near are taken for the same size and rate.
constexpr double kSameRate = 0.02;

const QString kPerUnitKey = QStringLiteral("SecondsPerMegapixel/");
const QString kPerClipKey = QStringLiteral("SecondsPerClip/");
// Earlier versions kept seconds per unit of a cost that also counted a
// quarter megapixel per frame; read at a 1080p picture, a phone's.
const QString kOldPerUnitKey = QStringLiteral("SecondsPerUnit/");
constexpr double kOldUnitsPerUnit = (1920.0 * 1080 / 1e6 + 0.25) / (1920.0 * 1080 / 1e6);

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

std::optional<double> PositiveValue(const QSettings &ini, const QString &key) {
    bool ok = false;
    const double value = ini.value(key).toDouble(&ok);
    if (!ok || !(value >= 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double ClipCostRate(const ClipRecord &clip) {
    const bool known = clip.frameWidth() > 0 && clip.frameHeight() > 0 && clip.media[2] > 0;
    const double fps = known ? clip.media[2] / 1000.0 : kUnknownFps;
    const double pixels =
        known ? double(clip.frameWidth()) * clip.frameHeight() : kUnknownWidth * kUnknownHeight;
    return fps * pixels / 1e6 * FormatFactor(clip.videoFormat);
}

RunHistory::RunHistory(QString file) : m_file(std::move(file)) {}

QString RunHistory::defaultFile() {
    return QFileInfo(RunStateFile()).absolutePath() + QStringLiteral("/timing.ini");
}

std::optional<MachineSpeed> RunHistory::speed(const QString &profile) const {
    const QSettings ini(m_file, QSettings::IniFormat);
    if (const auto perUnit = PositiveValue(ini, kPerUnitKey + profile); perUnit && *perUnit > 0)
        return MachineSpeed{*perUnit, PositiveValue(ini, kPerClipKey + profile).value_or(0)};
    if (const auto old = PositiveValue(ini, kOldPerUnitKey + profile); old && *old > 0)
        return MachineSpeed{*old * kOldUnitsPerUnit, 0};
    return std::nullopt;
}

void RunHistory::record(const QString &profile, const MachineSpeed &measured, double units) {
    if (units < kLeastUnits || !(measured.secondsPerUnit > 0) ||
        !std::isfinite(measured.secondsPerUnit) || !(measured.secondsPerClip >= 0) ||
        !std::isfinite(measured.secondsPerClip))
        return;
    MachineSpeed kept = measured;
    if (const std::optional<MachineSpeed> known = speed(profile)) {
        kept.secondsPerUnit =
            known->secondsPerUnit + kNewWeight * (measured.secondsPerUnit - known->secondsPerUnit);
        kept.secondsPerClip =
            known->secondsPerClip + kNewWeight * (measured.secondsPerClip - known->secondsPerClip);
    }
    QSettings ini(m_file, QSettings::IniFormat);
    ini.setValue(kPerUnitKey + profile, kept.secondsPerUnit);
    ini.setValue(kPerClipKey + profile, kept.secondsPerClip);
    ini.remove(kOldPerUnitKey + profile);
}

void RunCost::start(std::optional<MachineSpeed> prior) {
    m_prior = prior;
    m_clips.clear();
}

void RunCost::startClip(double rate, int64_t ms) {
    m_clips.push_back({rate, ms});
}

void RunCost::reach(double units, int64_t ms) {
    if (m_clips.empty())
        return;
    Clip &clip = m_clips.back();
    if (clip.firstMs < 0) {
        clip.firstMs = ms;
        clip.firstUnits = units;
    }
    clip.lastMs = ms;
    clip.lastUnits = units;
}

bool RunCost::measured() const {
    return std::any_of(m_clips.begin(), m_clips.end(),
                       [](const Clip &clip) { return clip.workUnits() > 0; });
}

double RunCost::measuredUnits() const {
    double units = 0;
    for (const Clip &clip : m_clips)
        units += clip.workUnits();
    return units;
}

std::optional<MachineSpeed> RunCost::runSpeed() const {
    if (!measured())
        return std::nullopt;
    const Work all = work(0);
    return MachineSpeed{all.seconds / all.units, fixedSeconds()};
}

RunCost::Work RunCost::work(double rate) const {
    Work work;
    for (const Clip &clip : m_clips) {
        if (rate > 0 && std::abs(clip.rate - rate) > kSameRate * rate)
            continue;
        work.seconds += clip.workSeconds();
        work.units += clip.workUnits();
    }
    return work;
}

double RunCost::runPerUnit() const {
    const Work all = work(0);
    if (!m_prior)
        return all.units > 0 ? all.seconds / all.units : 0;
    // The measure and the prior weighed by the seconds each stands for.
    return (all.seconds + kPriorSeconds) / (all.units + kPriorSeconds / m_prior->secondsPerUnit);
}

double RunCost::ratePerUnit(double rate) const {
    const Work all = work(0);
    const Work same = work(rate);
    if (!(same.units > 0))
        return runPerUnit();
    // How much dearer this size and rate came than the run's average.
    const double ratio = (same.seconds / same.units) / (all.seconds / all.units);
    return runPerUnit() * (same.seconds * ratio + kSameSeconds) / (same.seconds + kSameSeconds);
}

double RunCost::fixedSeconds() const {
    // What a clip took before its progress began, less the work that
    // progress shows: its fixed part.
    double sum = 0, count = 0;
    for (const Clip &clip : m_clips) {
        if (!(clip.workUnits() > 0))
            continue;
        const double perUnit = clip.workSeconds() / clip.workUnits();
        sum += std::max(0.0, (clip.firstMs - clip.startMs) / 1000.0 - clip.firstUnits * perUnit);
        ++count;
    }
    if (m_prior)
        return (sum + kPriorClips * m_prior->secondsPerClip) / (count + kPriorClips);
    return count > 0 ? sum / count : 0;
}

double RunCost::currentSeconds(double unitsLeft) const {
    if (m_clips.empty())
        return 0;
    const Clip &clip = m_clips.back();
    const double ofRate = ratePerUnit(clip.rate);
    if (clip.firstMs < 0)
        return fixedSeconds() + unitsLeft * ofRate;
    // Its own speed, which leads once it has run a little.
    return unitsLeft * (clip.workSeconds() + kOwnSeconds) /
           (clip.workUnits() + kOwnSeconds / ofRate);
}

double RunCost::clipSeconds(double rate, double seconds) const {
    return fixedSeconds() + rate * seconds * ratePerUnit(rate);
}

} // namespace orvo
