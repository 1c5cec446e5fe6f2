#include "core/runcost.h"

#include "core/cliplist.h"
#include "core/runstate.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace orvo {

namespace {

constexpr double kUnknownWidth = 640, kUnknownHeight = 480, kUnknownFps = 25;
// Each frame also costs work that does not grow with its size (packets,
// frame set-up, muxing), as much as this many megapixels: without it a
// 1080p60 clip weighs ten 480p30 clips where it costs seven.
constexpr double kFrameMegapixels = 0.25;
// Work worth keeping as a measure: a few seconds of a 480p clip.
constexpr double kLeastUnits = 20.0;
// The weight of a new run's measure against the profile's history.
constexpr double kNewWeight = 0.5;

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

} // namespace

double ClipCostRate(const ClipRecord &clip) {
    const bool known = clip.frameWidth() > 0 && clip.frameHeight() > 0 && clip.media[2] > 0;
    const double fps = known ? clip.media[2] / 1000.0 : kUnknownFps;
    const double pixels =
        known ? double(clip.frameWidth()) * clip.frameHeight() : kUnknownWidth * kUnknownHeight;
    return fps * (pixels / 1e6 + kFrameMegapixels) * FormatFactor(clip.videoFormat);
}

RunHistory::RunHistory(QString file) : m_file(std::move(file)) {}

QString RunHistory::defaultFile() {
    return QFileInfo(RunStateFile()).absolutePath() + QStringLiteral("/timing.ini");
}

std::optional<double> RunHistory::secondsPerUnit(const QString &profile) const {
    const QSettings ini(m_file, QSettings::IniFormat);
    bool ok = false;
    const double value = ini.value(QStringLiteral("SecondsPerUnit/") + profile).toDouble(&ok);
    if (!ok || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void RunHistory::record(const QString &profile, double secondsPerUnit, double units) {
    if (units < kLeastUnits || !(secondsPerUnit > 0) || !std::isfinite(secondsPerUnit))
        return;
    const std::optional<double> known = this->secondsPerUnit(profile);
    const double kept = known ? *known + kNewWeight * (secondsPerUnit - *known) : secondsPerUnit;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.setValue(QStringLiteral("SecondsPerUnit/") + profile, kept);
}

} // namespace orvo
