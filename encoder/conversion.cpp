#include "conversion.h"

#include "joincopy.h"
#include "orvo/orvo_api.h"
#include "sizeplan.h"
#include "streamcopy.h"

extern "C" {
#include <libavutil/cpu.h>
}
#include <sys/stat.h>
#include <thread>

namespace orvo::encoder {

Conversion::Conversion(const Request &request, const std::atomic<bool> &stop,
                       const Reporter &report, const std::atomic<bool> *pause)
    : request_(request), run_(stop, pause), joined_(run_), muxer_(run_), progress_(report, muxer_),
      reader_(request_, run_), plan_(request_, run_, reader_, muxer_),
      sound_(request_, run_, reader_, muxer_),
      picture_(run_, reader_, plan_, muxer_, progress_, &reader_.input()),
      parts_(request_, run_, reader_, plan_, muxer_, progress_, sound_, picture_) {}

Result Conversion::run() {
    struct stat existing {};
    if (stat(request_.destination.c_str(), &existing) == 0)
        return {Outcome::Failed, "A file named \"" + request_.destination + "\" already exists"};
    const bool ready = (!joining() || openJoined()) && openSource() && planPicture() &&
                       reader_.seekToStart(picture_.decoder()) &&
                       plan_.planHdr(reader_, picture_.decoder()) && planSound() && openOutput();
    if (ready && parts_.empty())
        runWhole();
    else if (ready)
        runParts();
    if (run_.stopped())
        return {Outcome::Stopped, {}};
    if (!run_.failed() && progress_.pictures() == 0)
        run_.fail(request_.start > 0
                      ? "No picture could be decoded from the source after the start point"
                      : "No picture could be decoded from the source: the file is damaged");
    if (!run_.failed())
        muxer_.finish();
    if (run_.failed())
        return {Outcome::Failed, run_.failure()};
    progress_.report(true);
    std::string notes = reader_.endedEarly();
    if (!plan_.encodedWith().empty())
        notes += (notes.empty() ? "" : "\n") + std::string(ORVO_INFO_PREFIX) + plan_.encodedWith();
    if (const size_t taken = parts_.store().taken())
        notes += (notes.empty() ? "" : "\n") + std::string(ORVO_INFO_PREFIX) + "Took " +
                 std::to_string(taken) + " of " + std::to_string(parts_.count()) +
                 " parts of the picture from an interrupted conversion";
    return {Outcome::Done, notes};
}

// The reader decodes the picture, the lane's thread encodes it, the
// sound's thread converts the sound. A joined clip's parts are read and
// decoded one after another.
void Conversion::runWhole() {
    std::thread video(&PictureLane::encode, &picture_);
    std::thread audio;
    if (sound_.stream())
        audio = joining() ? std::thread(&SoundPath::runDecoded, &sound_)
                          : std::thread(&SoundPath::run, &sound_, false);
    if (joining())
        joined_.run(picture_, sound_.stream() ? &sound_ : nullptr);
    else
        reader_.demux(picture_, sound_.stream(), sound_.packets());
    video.join();
    if (audio.joinable())
        audio.join();
}

// Each lane on its thread; the sound with a reader of its own.
void Conversion::runParts() {
    plan_.dropEncoder(); // it gave the stream its header; each part has its own
    parts_.openStore();
    std::vector<std::thread> lanes;
    for (size_t lane = 0; lane < parts_.lanes(); ++lane)
        lanes.emplace_back(&PictureParts::runLane, &parts_, lane);
    std::thread audio, reader;
    if (sound_.stream()) {
        audio = std::thread(&SoundPath::run, &sound_, true);
        reader = std::thread(&PictureParts::readSound, &parts_);
    }
    for (std::thread &lane : lanes)
        lane.join();
    if (reader.joinable())
        reader.join();
    if (audio.joinable())
        audio.join();
}

// The plan follows the first part; each part keeps to its own range.
bool Conversion::openJoined() {
    if (!joined_.open(request_.joinList))
        return false;
    request_.source = joined_.first().path;
    request_.start = joined_.first().start;
    request_.length = 0;
    return true;
}

bool Conversion::openSource() {
    if (!reader_.open())
        return false;
    sound_.open(joining() ? joined_.sound() : reader_.sound());
    return true;
}

// Parts first: whether the clip is in parts sets how its decoders run and
// how its encoders are set up.
bool Conversion::planPicture() {
    const bool mayUseHardware = plan_.chooseHardware();
    if (!joining()) // a joined clip is kept whole
        parts_.plan(mayUseHardware);
    if (!plan_.plan())
        return false;
    // One frame thread (or decoder, see PictureDecoder) per core: a third
    // on two cores costs a frame's context and buffers, and buys no speed.
    // Parts are their own threads: each lane decodes on one.
    std::string reason;
    const bool opened = picture_.openDecoder(parts_.empty() ? av_cpu_count() : 1, &reason) &&
                        parts_.openDecoders(&reason);
    if (!opened) {
        run_.fail(std::string("The source's picture is in a format the converter cannot decode (") +
                  avcodec_get_name(reader_.picture()->codecpar->codec_id) + ")");
        return false;
    }
    return true;
}

bool Conversion::planSound() {
    if (!sound_.plan())
        return false;
    progress_.plan(plan_.shape().rate, joining() ? joined_.expected() : reader_.expected());
    return true;
}

bool Conversion::openOutput() {
    const bool withSound = sound_.stream() != nullptr;
    return muxer_.create(request_, withSound) && muxer_.holds(withSound) &&
           plan_.openEncoder(!parts_.empty()) && picture_.prepare(joining()) &&
           sound_.openEncoder() && muxer_.writeHeader();
}

Result convert(const Request &request, const std::atomic<bool> &stop, const Reporter &report,
               const std::atomic<bool> *pause) {
    if (request.plan)
        return SizePlan(request, stop).run();
    // A join is copied whole or encoded whole: its parts' sound alone is
    // never copied, as one track holds one codec's headers.
    const bool copy = request.copy && request.joinList.empty();
    if (request.copy && !copy)
        if (std::optional<Result> copied = copyJoinWhenItFits(request, stop, report))
            return *copied;
    if (copy)
        if (std::optional<Result> copied = copyWhenItFits(request, stop, report))
            return *copied;
    Conversion conversion(request, stop, report, pause);
    const bool soundCopied = copy && soundFits(request, stop);
    if (soundCopied)
        conversion.copySound();
    Result converted = conversion.run();
    // The kept parts are no longer needed once the output is whole.
    if (!request.partsFolder.empty() && converted.outcome == Outcome::Done)
        PartStore::clear(request.partsFolder);
    if (soundCopied && converted.outcome == Outcome::Done)
        converted.reason += (converted.reason.empty() ? "" : "\n") + std::string(ORVO_INFO_PREFIX) +
                            "Copied the sound; the picture was encoded";
    return request.smaller && request.joinList.empty()
               ? keepSmaller(request, stop, report, std::move(converted))
               : converted;
}

} // namespace orvo::encoder
