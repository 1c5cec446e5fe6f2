#pragma once
// The source of a joined clip: several files, each with its own range,
// read one after another on the reader's thread and handed on decoded, on
// one time line (AV_TIME_BASE units) that starts at 0. Each part lasts as
// long as its pictures (or its range, where that is shorter), so pictures
// follow each other back to back; its sound is cut to that length, and the
// next part's follows on, so that the sound's samples carry on across the
// seam. The parts are opened and checked before the output is made: one
// that cannot be read fails the clip under its name.
#include "avhelpers.h"
#include "input.h"
#include "request.h"
#include "runstate.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace orvo::encoder {

class PictureLane;
class SoundPath;

struct JoinPart {
    std::string path;
    double start = 0;  // seconds into the file
    double length = 0; // seconds; 0: to the file's end
};

// Reads a join list: UTF-8 text, one part a line, PATH<TAB>START_MS<TAB>
// LENGTH_MS (length 0: to the end); empty lines are skipped. False with a
// reason a user can read.
bool readJoinList(const std::string &text, std::vector<JoinPart> &parts, std::string &reason);
// The same from the list's file.
bool readJoinListFile(const std::string &path, std::vector<JoinPart> &parts, std::string &reason);

class JoinedSource {
public:
    explicit JoinedSource(RunState &run) : run_(run) {}
    JoinedSource(const JoinedSource &) = delete;
    JoinedSource &operator=(const JoinedSource &) = delete;

    // Reads the list file and opens every part; false after failing the run.
    bool open(const std::string &listFile);
    const JoinPart &first() const { return parts_.front(); }
    // The sound of the first part that has one (null for none): the
    // output's sound is planned from it, so that a silent first part
    // leaves the others' sound in.
    const AVStream *sound() const;
    // Seconds the joined clip should last: the sum of the parts' ranges.
    double expected() const;

    // On the reader's thread: every part's pictures to the lane and, where
    // sound is converted, its sound to the sound's path.
    void run(PictureLane &picture, SoundPath *sound);

private:
    struct Reading;
    bool readPart(size_t index, PictureLane &picture, SoundPath *sound);
    bool takePicture(Reading &part, AVFrame *frame, PictureLane &picture);
    bool takeSound(Reading &part, FramePtr frame, SoundPath &sound, bool all);
    void endSound(SoundPath &sound);

    RunState &run_;
    std::vector<JoinPart> parts_;
    std::vector<std::unique_ptr<Input>> inputs_;
    int64_t offset_ = 0;   // where the part being read starts on the time line
    int64_t soundEnd_ = 0; // where the sound handed on so far ends
    FramePtr soundShape_;  // the format of the last sound handed on (no samples)
};

} // namespace orvo::encoder
