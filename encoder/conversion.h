#pragma once
// One clip's conversion: plans its stages, runs them on their threads and
// joins them. The stages, each owning its state and handed the others it
// talks to: the source's reader (sourcereader.h), the picture's plan and
// encoder (pictureplan.h), the picture's lane for a clip kept whole
// (picturelane.h) or its parts side by side (pictureparts.h), the sound
// (soundpath.h), the muxer (muxer.h), and for a joined clip the source of
// its parts (joinedsource.h); they share the run's state
// (runstate.h) and its progress (progress.h).
#include "joinedsource.h"
#include "muxer.h"
#include "picturelane.h"
#include "pictureparts.h"
#include "pictureplan.h"
#include "progress.h"
#include "runstate.h"
#include "soundpath.h"
#include "sourcereader.h"
#include "transcoder.h"

namespace orvo::encoder {

class Conversion {
public:
    Conversion(const Request &request, const std::atomic<bool> &stop, const Reporter &report,
               const std::atomic<bool> *pause);

    Result run();
    // The source's sound copied, not encoded (a sound that fits, see copyrule.h).
    void copySound() { sound_.copyInstead(); }

private:
    bool openJoined();
    bool openSource();
    bool planPicture();
    bool planSound();
    bool openOutput();
    void runWhole();
    void runParts();

    bool joining() const { return !request_.joinList.empty(); }

    // A joined clip's request takes the first part's source and start.
    Request request_;
    RunState run_;
    JoinedSource joined_;
    Muxer muxer_;
    Progress progress_;
    SourceReader reader_;
    PicturePlan plan_;
    SoundPath sound_;
    PictureLane picture_; // the clip's, or its parts' first lane
    PictureParts parts_;
};

} // namespace orvo::encoder
