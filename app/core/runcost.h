#pragma once
// What converting a clip costs this machine, for the run's time left: each
// clip weighs by the pixels per second of its source and the format it is
// decoded from, so a list that mixes 480p, 1080p30 and 1080p60 clips is not
// taken for seconds of equal work. The seconds per unit of cost are learned
// on the run itself and kept from run to run, per profile, in the user's
// state folder (timing.ini beside the run state). Any thread; files only
// through RunHistory.
#include <QString>
#include <optional>

namespace orvo {

struct ClipRecord;

// Units of cost per second of the clip's source: its frames per second
// times their megapixels (and a share of work per frame that does not grow
// with the size), times its format's factor. A clip whose size or rate is
// unknown weighs as 640x480 at 25 fps.
double ClipCostRate(const ClipRecord &clip);

// Seconds per unit of cost that earlier runs of a profile measured.
class RunHistory {
public:
    explicit RunHistory(QString file);
    // The file beside the run state (runstate.h).
    static QString defaultFile();

    std::optional<double> secondsPerUnit(const QString &profile) const;
    // Folds a run's measure into the profile's (newer runs weigh more);
    // measures of little work are not kept.
    void record(const QString &profile, double secondsPerUnit, double units);

private:
    QString m_file;
};

} // namespace orvo
