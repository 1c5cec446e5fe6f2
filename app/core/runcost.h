#pragma once
// What converting a clip costs this machine, for the run's time left. A
// clip costs seconds per unit of cost, a unit being a megapixel of its
// source weighed by the format it is decoded from (a 1080p60 clip has ten
// times the units per second of a 480p30 one), for its pictures and for
// its start: opening and the pictures in flight before its first report
// of progress cost a number of its own pictures' work, so a large
// picture's start is long.
// How the seconds per unit themselves grow with the frame rate and the
// picture's size (small pictures may cost more per pixel, pictures that
// follow faster less) is a power of each, learned where a run mixes them.
// All of it is learned on the run (RunCost) and kept from run to run, per
// profile, in the user's state folder (timing.ini beside the run state,
// RunHistory); a size and rate converted on the run goes at the speed
// measured on it. A machine that has measured nothing takes the engine's
// own proportions of sizes, rates and starts, and only its speed from the
// run. Any thread, one object per thread; files only through RunHistory.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvo {

struct ClipRecord;

// What a clip's source asks of the machine each second. A clip whose size
// or rate is unknown is taken for 640x480 at 25 fps.
struct ClipCost {
    double fps = 25;
    double megapixels = 0.3072;
    double factor = 1; // of its format, against H.264
    // Units of cost per second of source.
    double rate() const { return fps * megapixels * factor; }
    bool sameAs(const ClipCost &other) const;
};
ClipCost CostOf(const ClipRecord &clip);
inline double ClipCostRate(const ClipRecord &clip) {
    return CostOf(clip).rate();
}

// What a run measured, or what earlier runs of a profile did, or the
// engine's proportions alone (secondsPerUnit 0: the machine's speed not
// measured).
struct MachineSpeed {
    double secondsPerUnit = 0; // of a 1080p30 clip
    double startFrames = 0;    // pictures' work each clip's start costs
    // The seconds per unit go as (fps / 30) to the rate exponent and as
    // (megapixels / 1080p's) to the size exponent; 0 until the machine
    // has measured its own.
    double rateExponent = 0;
    double sizeExponent = 0;
    bool measured() const { return secondsPerUnit > 0; }
    // Seconds per unit of cost of a clip under this law.
    double perUnit(const ClipCost &cost) const;
};

class RunHistory {
public:
    explicit RunHistory(QString file);
    // The file beside the run state (runstate.h).
    static QString defaultFile();

    std::optional<MachineSpeed> speed(const QString &profile) const;
    // What a run of profile starts from: its speed, or for a profile this
    // machine has not measured the engine's proportions of sizes, rates
    // and starts.
    MachineSpeed prior(const QString &profile) const;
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
    // A run; prior is what earlier runs measured or the engine's proportions
    // (RunHistory::prior; none: this run alone).
    void start(std::optional<MachineSpeed> prior);
    void startClip(const ClipCost &cost, int64_t ms);
    // The current clip has units of its own done at ms (all of them when
    // it ends written).
    void reach(double units, int64_t ms);

    // Whether a speed is measured: two reports of one clip.
    bool measured() const;
    // This run's own measure and the units behind it, for the history.
    std::optional<MachineSpeed> runSpeed() const;
    double measuredUnits() const;
    // Seconds the current clip still takes at ms, with units left (and its
    // start while it has not reported): at the pace of clips of its kind
    // (the clips ended) until its own speed leads.
    double currentSeconds(double unitsLeft, int64_t ms) const;
    // Seconds a clip not started takes.
    double clipSeconds(const ClipCost &cost, double seconds) const;

private:
    // Work measured, from a clip's first report of progress to its last.
    struct Work {
        ClipCost cost;
        double seconds = 0;
        double units = 0;
    };
    struct Current {
        ClipCost cost;
        int64_t startMs = 0;
        int64_t firstMs = -1; // the first report's; -1 before it
        double firstUnits = 0;
        int64_t lastMs = -1;
        double lastUnits = 0;
        Work work() const;
        // Its start in pictures' work; only once it has work measured.
        double startFrames() const;
    };
    // Counts work in with the work of its size and rate.
    static void add(std::vector<Work> &classes, const Work &work);
    void closeClip();
    // The sizes and rates of the run with their work, the current clip's
    // counted in.
    std::vector<Work> classes() const;
    // The law fitted to the run's work.
    MachineSpeed fit(const std::vector<Work> &work, double exponentWeight) const;
    // The run's own law drawn towards the prior's level while the run has
    // measured little.
    MachineSpeed withPrior(MachineSpeed own, const std::vector<Work> &work) const;
    // Seconds per unit of cost, the law corrected by what the run measured
    // of the same size and rate.
    double perUnit(const ClipCost &cost) const;
    // The mean start of the run's clips, drawn towards the prior's when
    // withPrior.
    double startFrames(bool withPrior) const;

    std::optional<MachineSpeed> m_prior;
    std::vector<Work> m_done; // per size and rate, of the clips ended
    double m_startSum = 0;    // of the clips ended
    int m_startCount = 0;
    std::optional<Current> m_current;
};

} // namespace orvo
