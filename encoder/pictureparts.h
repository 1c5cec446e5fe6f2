#pragma once
// The picture of a clip in parts (see parts.h): lanes side by side, each
// with a reader and decoder of its own (the first uses the source's
// reader), take one part after another; each part's packets wait until
// the parts before it are muxed, then are muxed in turn. The sound has a
// reader of its own that keeps pace with the picture muxed so far, so that
// the muxer interleaves them as when one reader reads both. A part kept
// by an earlier run of the same request (partstore.h) is taken instead of
// converted; each part converted is kept. Planned on the conversion's
// thread; runLane on one thread per lane, readSound on the sound reader's.
#include "input.h"
#include "partstore.h"
#include "picturelane.h"
#include "pictureplan.h"
#include "request.h"
#include "runstate.h"
#include "soundpath.h"
#include "sourcereader.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace orvo::encoder {

class PictureParts {
public:
    PictureParts(const Request &request, RunState &run, SourceReader &reader, PicturePlan &plan,
                 Muxer &muxer, Progress &progress, SoundPath &sound, PictureLane &first);

    // Cuts the picture into parts where the source allows it; each lane
    // after the first and the sound get readers of their own. If one
    // cannot open, the clip stays whole. So does a clip whose encoder does
    // better with threads of its own, and one that may go to a hardware
    // encoder (one session at a time).
    void plan(bool mayUseHardware);
    // Empty when the clip stays whole.
    bool empty() const { return parts_.empty(); }
    size_t lanes() const { return lanes_.size() + 1; }
    bool openDecoders(std::string *reason);
    // Once the picture's stream has its header: the parts kept before.
    void openStore();
    const PartStore &store() const { return store_; }
    size_t count() const { return parts_.size(); }

    void runLane(size_t lane);
    void readSound();

private:
    int64_t partTime(size_t index) const;
    size_t claimPart();
    void finishPart(size_t index);

    const Request &request_;
    RunState &run_;
    SourceReader &reader_;
    PicturePlan &plan_;
    Muxer &muxer_;
    SoundPath &sound_;
    PictureLane &first_;
    Progress &progress_;
    std::vector<PicturePart> parts_;
    std::vector<std::unique_ptr<PictureLane>> lanes_; // after the first
    Input soundInput_; // the sound's own reader, from the cut's start to its end
    PartStore store_;
    std::mutex partLock_;
    std::condition_variable partChanged_;
    size_t nextPart_ = 1; // the first lane starts with the first part
    size_t partsMuxed_ = 0;
    int64_t muxedUntil_ = 0; // picture muxed so far, AV_TIME_BASE units from the cut's start
    // Where the sound's reader stands (the packet it hands over next, or
    // waits to), AV_TIME_BASE units from the cut's start; the largest time
    // once it ends. Counting the packet it waits with, not the sound
    // encoded, keeps a long hole in the sound from holding both sides.
    int64_t soundRead_ = 0;
};

} // namespace orvo::encoder
