#pragma once
// What converting a clip costs this machine, for the run's time left. A
// clip takes a fixed part (opening, the encoder's start, its pictures in
// flight before the first report) plus seconds per unit of cost, a unit
// being a megapixel of its source weighed by the format it is decoded
// from: a 1080p60 clip has ten times the units per second of a 480p30 one,
// and costs about that much. Both parts are learned on the run (RunCost)
// and kept from run to run, per profile, in the user's state folder
// (timing.ini beside the run state, RunHistory). The speed of a size and
// rate already converted on the run is taken from those clips, so that an
// encoder's cost that does not grow quite in step with the pixels is
// followed too. Any thread, one object per thread; files only through
// RunHistory.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvo {

struct ClipRecord;

// Units of cost per second of the clip's source: its megapixels per second
// times its format's factor. A clip whose size or rate is unknown weighs as
// 640x480 at 25 fps.
double ClipCostRate(const ClipRecord &clip);

// What a run measured, or what earlier runs of a profile did.
struct MachineSpeed {
    double secondsPerUnit = 0;
    double secondsPerClip = 0; // the fixed part of each clip
};

class RunHistory {
public:
    explicit RunHistory(QString file);
    // The file beside the run state (runstate.h).
    static QString defaultFile();

    std::optional<MachineSpeed> speed(const QString &profile) const;
    // Folds a run's measure into the profile's (newer runs weigh more);
    // measures of little work are not kept.
    void record(const QString &profile, const MachineSpeed &measured, double units);

private:
    QString m_file;
};

// The speed a run learns from its clips' progress, times in the run's
// milliseconds, work in units of cost. The current clip is the last one
// started.
class RunCost {
public:
    // A run; prior is what earlier runs measured (none: this run alone).
    void start(std::optional<MachineSpeed> prior);
    // A clip of rate units per source second starts at ms.
    void startClip(double rate, int64_t ms);
    // The current clip has units of its own done at ms (all of them when
    // it ends written).
    void reach(double units, int64_t ms);

    // Whether a speed is measured: two reports of one clip.
    bool measured() const;
    // This run's own measure and the units behind it, for the history.
    std::optional<MachineSpeed> runSpeed() const;
    double measuredUnits() const;
    // Seconds the current clip takes, from its last report, for units left
    // (its fixed part too while it has not reported).
    double currentSeconds(double unitsLeft) const;
    // Seconds a clip not started takes: rate units per source second.
    double clipSeconds(double rate, double seconds) const;

private:
    struct Clip {
        double rate = 0;
        int64_t startMs = 0;
        int64_t firstMs = -1; // the first report's; -1 before it
        double firstUnits = 0;
        int64_t lastMs = -1;
        double lastUnits = 0;
        double workSeconds() const { return (lastMs - firstMs) / 1000.0; }
        double workUnits() const { return lastUnits - firstUnits; }
    };
    struct Work {
        double seconds = 0;
        double units = 0;
    };
    // The work measured on clips of rate (all when rate is 0).
    Work work(double rate) const;
    // Seconds per unit of the run, drawn towards the prior while it has
    // measured little.
    double runPerUnit() const;
    // The same for clips of rate.
    double ratePerUnit(double rate) const;
    double fixedSeconds() const;

    std::optional<MachineSpeed> m_prior;
    std::vector<Clip> m_clips;
};

} // namespace orvo
