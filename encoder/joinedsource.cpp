#include "joinedsource.h"

#include "geometry.h"
#include "picturedecoder.h"
#include "picturelane.h"
#include "reasons.h"
#include "soundpath.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/samplefmt.h>
}
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace orvo::encoder {
namespace {
// The seek to a range's start lands this much earlier, so that the sound's
// decoder has a frame behind it before the first sample that is kept.
constexpr int64_t kSeekEarlier = AV_TIME_BASE / 2;
// Sound read ahead of the part's pictures waits for them, as the part's
// length is where its pictures end; a source whose sound runs this far
// ahead of its pictures hands it on all the same.
constexpr int64_t kSoundAhead = 10 * int64_t(AV_TIME_BASE);
// Silence at the end shorter than this is left out: the sound's path
// would stretch the sound before it instead.
constexpr int64_t kSilentTail = AV_TIME_BASE / 5;

bool parseMilliseconds(const std::string &text, int64_t &value) {
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && last == end && value >= 0;
}

std::string quoted(const std::string &path) {
    return "\"" + path + "\"";
}

// A frame's time in AV_TIME_BASE units, guess where it has none.
int64_t frameTime(const AVFrame *frame, const AVStream *stream, int64_t guess) {
    const int64_t pts = frame->best_effort_timestamp;
    return pts == AV_NOPTS_VALUE ? guess : av_rescale_q(pts, stream->time_base, AV_TIME_BASE_Q);
}

int64_t samplesTime(int64_t samples, int rate) {
    return av_rescale(samples, AV_TIME_BASE, rate);
}

int samplesIn(int64_t time, int rate) {
    return static_cast<int>(av_rescale(time, rate, AV_TIME_BASE));
}

// The frame's sound without its first count samples.
FramePtr withoutHead(const AVFrame *frame, int count) {
    FramePtr rest = makeFrame();
    if (!rest)
        return rest;
    rest->format = frame->format;
    rest->sample_rate = frame->sample_rate;
    rest->nb_samples = frame->nb_samples - count;
    if (av_channel_layout_copy(&rest->ch_layout, &frame->ch_layout) < 0 ||
        av_frame_get_buffer(rest.get(), 0) < 0)
        return nullptr;
    av_samples_copy(rest->extended_data, frame->extended_data, 0, count, rest->nb_samples,
                    frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
    return rest;
}

} // namespace

bool readJoinList(const std::string &text, std::vector<JoinPart> &parts, std::string &reason) {
    parts.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        int64_t start = 0, length = 0;
        if (second == std::string::npos || first == 0 ||
            !parseMilliseconds(line.substr(first + 1, second - first - 1), start) ||
            !parseMilliseconds(line.substr(second + 1), length)) {
            reason = "Line " + std::to_string(number) +
                     " of the join list is not PATH<TAB>START_MS<TAB>LENGTH_MS";
            return false;
        }
        parts.push_back({line.substr(0, first), start / 1000.0, length / 1000.0});
    }
    if (parts.empty())
        reason = "The join list names no clip";
    return !parts.empty();
}

bool readJoinListFile(const std::string &path, std::vector<JoinPart> &parts, std::string &reason) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) {
        reason = "The join list " + quoted(path) + " cannot be read";
        return false;
    }
    return readJoinList(text.str(), parts, reason);
}

bool JoinedSource::open(const std::string &listFile) {
    std::string reason;
    if (!readJoinListFile(listFile, parts_, reason)) {
        run_.fail(reason);
        return false;
    }
    for (const JoinPart &part : parts_) {
        auto input = std::make_unique<Input>();
        const int error = input->open(part.path, &run_.stop());
        if (error < 0 || input->videoStream() < 0) {
            run_.fail("The clip " + quoted(part.path) + " cannot be joined: " +
                      (error < 0 ? sourceProblem(error) : "it has no picture"));
            return false;
        }
        inputs_.push_back(std::move(input));
    }
    return true;
}

const AVStream *JoinedSource::sound() const {
    for (const auto &input : inputs_) {
        AVFormatContext *format = input->format();
        const int audio =
            av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, input->videoStream(), nullptr, 0);
        if (audio >= 0)
            return format->streams[audio];
    }
    return nullptr;
}

double JoinedSource::expected() const {
    double sum = 0;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const AVFormatContext *format = inputs_[i]->format();
        const double whole =
            format->duration > 0 ? format->duration / double(AV_TIME_BASE) - parts_[i].start : 0;
        sum += parts_[i].length > 0 ? parts_[i].length : std::max(0.0, whole);
    }
    return sum;
}

void JoinedSource::run(PictureLane &picture, SoundPath *sound) {
    bool read = true;
    for (size_t i = 0; i < parts_.size() && read && !run_.halted(); ++i)
        read = readPart(i, picture, sound);
    picture.endFrames(offset_);
    if (sound && read && !run_.halted())
        endSound(*sound);
    if (sound)
        sound->frames().close();
}

// Silent parts at the end leave the sound short of the pictures: a silent
// frame that ends with them makes the sound's path fill the gap before it
// with silence, as it does between parts.
void JoinedSource::endSound(SoundPath &sound) {
    if (!soundShape_ || offset_ - soundEnd_ < kSilentTail)
        return;
    const int rate = soundShape_->sample_rate;
    FramePtr silence = makeFrame();
    if (!silence)
        return;
    silence->format = soundShape_->format;
    silence->sample_rate = rate;
    silence->nb_samples = std::max(1, samplesIn(kSilentTail, rate) / 2);
    if (av_channel_layout_copy(&silence->ch_layout, &soundShape_->ch_layout) < 0 ||
        av_frame_get_buffer(silence.get(), 0) < 0)
        return;
    av_samples_set_silence(silence->extended_data, 0, silence->nb_samples,
                           silence->ch_layout.nb_channels, AVSampleFormat(silence->format));
    silence->pts = offset_ - samplesTime(silence->nb_samples, rate);
    sound.frames().push(std::move(silence));
}

// One part as it is read.
struct JoinedSource::Reading {
    explicit Reading(const JoinPart &read) : part(read) {}

    const JoinPart &part;
    const AVStream *picture = nullptr;
    const AVStream *sound = nullptr;
    int rotation = 0;
    int64_t frameLength = AV_TIME_BASE / 25; // of a picture that gives none
    int64_t from = 0;                        // the range's start, the file's time
    int64_t until = INT64_MAX;               // its end
    int64_t shown = 0;                       // where the pictures handed on end, from `from`
    bool picturesDone = false;               // a picture at or past the range's end came
    bool soundDone = false;
    int64_t pictureGuess = 0, soundGuess = 0; // times for frames without one
    std::deque<FramePtr> waiting;             // sound on the time line, not yet handed on
};

bool JoinedSource::readPart(size_t index, PictureLane &picture, SoundPath *sound) {
    AVFormatContext *format = inputs_[index]->format();
    Reading part(parts_[index]);
    const int video = inputs_[index]->videoStream();
    part.picture = format->streams[video];
    part.rotation = uprightRotation(part.picture);
    const AVRational rate = av_guess_frame_rate(format, format->streams[video], nullptr);
    if (rate.num > 0 && rate.den > 0)
        part.frameLength = std::max<int64_t>(1, av_rescale(AV_TIME_BASE, rate.den, rate.num));
    std::string reason;
    PictureDecoder decoder;
    if (!decoder.open(part.picture, &reason, av_cpu_count(), AVDISCARD_DEFAULT, 0)) {
        run_.fail("The clip " + quoted(part.part.path) + " cannot be joined: its picture is in " +
                  "a format the converter cannot decode (" +
                  avcodec_get_name(part.picture->codecpar->codec_id) + ")");
        return false;
    }
    CodecPtr soundDecoder;
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (sound && audio >= 0) {
        soundDecoder = openDecoder(format->streams[audio], &reason);
        part.sound = soundDecoder ? format->streams[audio] : nullptr;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard =
            int(i) == video || (part.sound && int(i) == audio) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    part.from = first + std::llround(part.part.start * AV_TIME_BASE);
    if (part.part.length > 0)
        part.until = part.from + std::llround(part.part.length * AV_TIME_BASE);
    bool awaitKey = false;
    if (const int64_t at = part.from - kSeekEarlier; at > first)
        awaitKey = avformat_seek_file(format, -1, INT64_MIN, at, at, 0) >= 0;

    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    bool more = true;
    const auto takePictures = [&] {
        while (more && decoder.receive(frame.get()) >= 0) {
            more = takePicture(part, frame.get(), picture);
            av_frame_unref(frame.get());
        }
    };
    const auto takeSounds = [&] {
        while (more && avcodec_receive_frame(soundDecoder.get(), frame.get()) >= 0) {
            more = takeSound(part, std::move(frame), *sound, false);
            frame = makeFrame();
        }
    };
    while (more && !run_.halted() && !(part.picturesDone && (!part.sound || part.soundDone))) {
        const int error = av_read_frame(format, packet.get());
        if (error == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (error < 0)
            break; // the end, or an unreadable rest, which ends the part as well
        if (packet->stream_index == video && !part.picturesDone &&
            !(awaitKey && !(packet->flags & AV_PKT_FLAG_KEY))) {
            awaitKey = false;
            decoder.send(packet.get());
            takePictures();
        } else if (part.sound && packet->stream_index == audio && !part.soundDone) {
            avcodec_send_packet(soundDecoder.get(), packet.get());
            takeSounds();
        }
        av_packet_unref(packet.get());
    }
    if (more && !run_.halted() && !part.picturesDone) {
        decoder.send(nullptr);
        takePictures();
    }
    if (more && !run_.halted() && part.sound && !part.soundDone) {
        avcodec_send_packet(soundDecoder.get(), nullptr);
        takeSounds();
    }
    if (run_.halted() || !more)
        return false;
    if (part.shown == 0) {
        run_.fail("No picture could be decoded from the clip " + quoted(part.part.path) +
                  (part.part.start > 0 ? " after its start point" : ""));
        return false;
    }
    // The part ends with its pictures; its sound past them is cut.
    part.shown = std::min(part.shown, part.until - part.from);
    if (sound && !takeSound(part, nullptr, *sound, true))
        return false;
    offset_ += part.shown;
    return true;
}

// A picture of the part on the time line, with the turn that makes it
// upright, for the lane to fit into the output's frame. False when the
// lane wants no more.
bool JoinedSource::takePicture(Reading &part, AVFrame *frame, PictureLane &picture) {
    const int64_t at = frameTime(frame, part.picture, part.pictureGuess);
    const int64_t length =
        frame->pkt_duration > 0
            ? av_rescale_q(frame->pkt_duration, part.picture->time_base, AV_TIME_BASE_Q)
            : part.frameLength;
    part.pictureGuess = at + length;
    if (at < part.from)
        return true; // decoded from the key frame before the range
    if (at >= part.until) {
        part.picturesDone = true;
        return true;
    }
    FramePtr taken = makeFrame();
    if (!taken || av_frame_ref(taken.get(), frame) < 0) {
        run_.fail("Out of memory");
        return false;
    }
    av_frame_remove_side_data(taken.get(), AV_FRAME_DATA_DISPLAYMATRIX);
    if (AVFrameSideData *turn =
            av_frame_new_side_data(taken.get(), AV_FRAME_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)))
        av_display_rotation_set(reinterpret_cast<int32_t *>(turn->data), -part.rotation);
    part.shown = std::max(part.shown, at - part.from + length);
    taken->pts = offset_ + at - part.from;
    return picture.take(std::move(taken));
}

// A sound frame of the part (null: the part's end) on the time line. It
// waits until the part's pictures reach its end, as the part ends with
// them; at the part's end what lies past its pictures is cut. False when
// the sound wants no more.
bool JoinedSource::takeSound(Reading &part, FramePtr frame, SoundPath &sound, bool all) {
    if (frame) {
        const int rate = frame->sample_rate;
        int64_t at = frameTime(frame.get(), part.sound, part.soundGuess);
        part.soundGuess = at + samplesTime(frame->nb_samples, rate);
        if (part.soundGuess <= part.from || rate <= 0)
            return true;
        if (at >= part.until) {
            part.soundDone = true;
            return true;
        }
        if (at < part.from) {
            const int head = samplesIn(part.from - at, rate);
            if (head >= frame->nb_samples)
                return true;
            frame = withoutHead(frame.get(), head);
            if (!frame) {
                run_.fail("Out of memory");
                return false;
            }
            at += samplesTime(head, rate);
        }
        frame->pts = offset_ + at - part.from;
        part.waiting.push_back(std::move(frame));
    }
    const int64_t reached = std::min(part.shown, part.until - part.from);
    while (!part.waiting.empty()) {
        AVFrame *next = part.waiting.front().get();
        const int64_t at = next->pts - offset_;
        const int64_t ends = at + samplesTime(next->nb_samples, next->sample_rate);
        if (!all && ends > reached && ends - reached < kSoundAhead)
            break;
        if (all && at >= reached) {
            part.waiting.pop_front();
            continue;
        }
        if (all && ends > reached)
            next->nb_samples = samplesIn(reached - at, next->sample_rate);
        if (next->nb_samples > 0) {
            soundEnd_ = next->pts + samplesTime(next->nb_samples, next->sample_rate);
            if (!soundShape_ && !(soundShape_ = makeFrame()))
                return false;
            av_frame_unref(soundShape_.get());
            soundShape_->format = next->format;
            soundShape_->sample_rate = next->sample_rate;
            av_channel_layout_copy(&soundShape_->ch_layout, &next->ch_layout);
            if (!sound.frames().push(std::move(part.waiting.front())))
                return false;
        }
        part.waiting.pop_front();
    }
    return true;
}

} // namespace orvo::encoder
