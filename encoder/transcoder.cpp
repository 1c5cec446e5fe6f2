#include "transcoder.h"

#include "conversion.h"
#include "geometry.h"
#include "orvo/orvo_api.h"
#include "reasons.h"
#include "sizeplan.h"
#include "status.h"
#include "streamcopy.h"
#include "videosettings.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/intreadwrite.h>
}
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace orvo::encoder {
namespace {

constexpr auto kReportEvery = std::chrono::milliseconds(250);
// Muxing waits this long of media for the other stream before it writes
// out of turn; the threads never drift this far apart, so the packet order
// (and with it the file) does not depend on their timing.
constexpr int64_t kInterleaveWindow = 60 * int64_t(AV_TIME_BASE);

// The source's frame rate; {0, 1} when it gives no usable one.
AVRational usableFrameRate(const AVStream *stream) {
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 120)
            return rate;
    return {0, 1};
}

AVRational sourceFrameRate(const AVStream *stream) {
    const AVRational rate = usableFrameRate(stream);
    return rate.num ? rate : AVRational{25, 1};
}

} // namespace

Result Conversion::run() {
    struct stat existing {};
    if (stat(request_.destination.c_str(), &existing) == 0)
        return {Outcome::Failed, "A file named \"" + request_.destination + "\" already exists"};
    const bool ready = openSource() && planParts() && planPicture() && seekToStart() && planHdr() &&
                       planSound() && openOutput();
    if (ready && parts_.empty()) {
        std::thread video(&Conversion::videoLoop, this);
        std::thread audio;
        if (audioIn_)
            audio = std::thread(&Conversion::audioLoop, this);
        demux();
        video.join();
        if (audio.joinable())
            audio.join();
    } else if (ready) {
        videoEncoder_.reset(); // it gave the stream its header; each part has its own
        std::vector<std::thread> lanes;
        for (size_t lane = 0; lane <= lanes_.size(); ++lane)
            lanes.emplace_back(&Conversion::pictureLane, this, lane);
        std::thread audio, reader;
        if (audioIn_) {
            audio = std::thread(&Conversion::audioLoop, this);
            reader = std::thread(&Conversion::demuxSound, this);
        }
        for (std::thread &lane : lanes)
            lane.join();
        if (reader.joinable())
            reader.join();
        if (audio.joinable())
            audio.join();
    }
    if (stop_)
        return {Outcome::Stopped, {}};
    if (!aborted_ && framesWritten_ == 0)
        fail(request_.start > 0
                 ? "No picture could be decoded from the source after the start point"
                 : "No picture could be decoded from the source: the file is damaged");
    if (!aborted_) {
        const int error = av_write_trailer(muxer_.get());
        if (error < 0)
            fail(output_.writeError() ? destinationProblem(output_.writeError())
                                      : "Cannot finish the destination file");
    }
    std::string reason;
    if (!aborted_ && !output_.publish(reason))
        fail(reason);
    if (aborted_) {
        std::lock_guard lock(failLock_);
        return {Outcome::Failed, failure_};
    }
    reportProgress(true);
    std::string notes = endedEarly();
    if (!encodedWith_.empty())
        notes += (notes.empty() ? "" : "\n") + std::string(ORVO_INFO_PREFIX) + encodedWith_;
    return {Outcome::Done, notes};
}

// A source cut short (a download that stopped) converts what is there, and
// says so: the user would otherwise take the shorter file for the whole.
std::string Conversion::endedEarly() const {
    const AVFormatContext *format = input_.format();
    if (sourceEnd_ == AV_NOPTS_VALUE || format->duration <= 0 ||
        format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return {};
    const double first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time / 1e6;
    const double declared = format->duration / double(AV_TIME_BASE);
    const double wanted =
        request_.length > 0 ? std::min(declared, request_.start + request_.length) : declared;
    const double reached = sourceEnd_ / double(AV_TIME_BASE) - first;
    if (wanted - reached <= std::max(0.5, declared / 20))
        return {};
    const int at = static_cast<int>(reached);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", at / 3600, at / 60 % 60, at % 60);
    return std::string("The source ends early, at ") + clock + " of its " +
           std::to_string(static_cast<int>(std::lround(declared))) +
           " seconds: only that part was converted";
}

bool Conversion::openSource() {
    const int error = input_.open(request_.source, &stop_);
    if (error < 0) {
        fail(sourceProblem(error));
        return false;
    }
    AVFormatContext *format = input_.format();
    const int video = input_.videoStream();
    if (video < 0) {
        fail("The source has no picture");
        return false;
    }
    videoIn_ = format->streams[video];
    std::string reason;
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (audio >= 0) {
        audioIn_ = format->streams[audio];
        audioDecoder_ = openDecoder(audioIn_, &reason);
        if (!audioDecoder_)
            audioIn_ = nullptr; // a sound we cannot decode leaves a silent film
    }
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    offset_ = first + std::llround(request_.start * AV_TIME_BASE);
    if (request_.length > 0)
        expected_ = request_.length;
    else if (format->duration != AV_NOPTS_VALUE)
        expected_ = std::max(0.0, format->duration / double(AV_TIME_BASE) - request_.start);
    return true;
}

bool Conversion::planPicture() {
    const AVCodecParameters *source = videoIn_->codecpar;
    int shownWidth = 0, shownHeight = 0;
    displaySize(videoIn_, shownWidth, shownHeight);
    picture_.width = request_.width ? request_.width : shownWidth & ~1;
    picture_.height = request_.height ? request_.height : shownHeight & ~1;
    if (request_.fitWidth)
        fitInBox(shownWidth, shownHeight, request_.fitWidth, request_.fitHeight, picture_.width,
                 picture_.height);
    picture_.padTop = request_.padTop;
    picture_.padBottom = request_.padBottom;
    picture_.padLeft = request_.padLeft;
    picture_.padRight = request_.padRight;
    if (picture_.width < 2 || picture_.height < 2) {
        fail("The source's picture has no size");
        return false;
    }
    if (picture_.padLeft + picture_.padRight > picture_.width - 2 ||
        picture_.padTop + picture_.padBottom > picture_.height - 2) {
        fail("The pads leave no room for the picture");
        return false;
    }
    picture_.sourceRate = sourceFrameRate(videoIn_);
    picture_.fullRange = keepsFullRange(request_, source);
    picture_.rotation = uprightRotation(videoIn_);
    AVRational rate = request_.frameRate.num
                          ? AVRational{request_.frameRate.num, request_.frameRate.den}
                          : picture_.sourceRate;
    // The ceiling: a source above it, or without a rate of its own, gets it.
    const AVRational ceiling{request_.maxRate.num, request_.maxRate.den};
    if (ceiling.num && (!usableFrameRate(videoIn_).num || av_cmp_q(rate, ceiling) > 0))
        rate = ceiling;
    // mpeg4 counts time in at most 16 bits.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
    picture_.rate = rate;
    if (request_.length > 0)
        videoLimit_ = std::max<int64_t>(1, std::llround(request_.length * av_q2d(rate)));

    const int innerWidth = picture_.width - picture_.padLeft - picture_.padRight;
    const int innerHeight = picture_.height - picture_.padTop - picture_.padBottom;
    int uprightWidth = source->width, uprightHeight = source->height;
    if (picture_.rotation % 180)
        std::swap(uprightWidth, uprightHeight);
    // Averaging is as good as bicubic when shrinking, and four times cheaper.
    if (innerWidth <= uprightWidth && innerHeight <= uprightHeight)
        picture_.scaler = SWS_AREA;
    // Shrunk to half or less, the deblocking filter's work is averaged away
    // by the scaler; skipping it saves a fifth of an H.264 decode. Not in
    // HDR pictures: the references left undeblocked drift from the coded
    // ones up to each key frame, and the tone curve magnifies it.
    const bool shrunk = 2 * innerWidth <= uprightWidth && 2 * innerHeight <= uprightHeight;
    loopFilter_ = shrunk && !isHdr(videoIn_) ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
    lowres_ = reducedDecoding(videoIn_, innerWidth, innerHeight);
    std::string reason;
    // One frame thread (or decoder, see PictureDecoder) per core: a third
    // on two cores costs a frame's context and buffers, and buys no speed.
    // Parts are their own threads: each lane decodes on one.
    bool opened = videoDecoder_.open(videoIn_, &reason, parts_.empty() ? av_cpu_count() : 1,
                                     loopFilter_, lowres_);
    for (auto &lane : lanes_)
        opened = opened && lane->decoder.open(videoIn_, &reason, 1, loopFilter_, lowres_);
    if (!opened) {
        fail(std::string("The source's picture is in a format the converter cannot decode (") +
             avcodec_get_name(source->codec_id) + ")");
        return false;
    }
    return true;
}

// Seeks so that decoding reaches the start point from a key frame before
// it. Formats without an index seek by searching times or guessing a byte
// position, and may land past the start or on a frame that needs earlier
// ones: when the first picture decoded from there comes after the start,
// the seek goes 1, 2, 4 and 8 seconds earlier, and at last to the beginning.
bool Conversion::seekToStart() {
    if (request_.start <= 0)
        return true;
    AVFormatContext *format = input_.format();
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    for (int64_t margin = 0; margin <= 8 * int64_t(AV_TIME_BASE);
         margin = margin ? 2 * margin : AV_TIME_BASE) {
        const int64_t at = offset_ - margin;
        if (at <= first || avformat_seek_file(format, -1, INT64_MIN, at, at, 0) < 0)
            break;
        const int64_t landed = firstPicture();
        videoDecoder_.flush();
        if (landed != AV_NOPTS_VALUE && landed <= offset_ &&
            avformat_seek_file(format, -1, INT64_MIN, at, at, 0) >= 0) {
            awaitKey_ = true;
            return true;
        }
    }
    return rewind();
}

// Sets the reader back to the source's beginning, by time or else by byte.
bool Conversion::rewind() {
    AVFormatContext *format = input_.format();
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    if (avformat_seek_file(format, -1, INT64_MIN, first, first, 0) < 0 &&
        avformat_seek_file(format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) {
        fail("The source cannot be read from its start again");
        return false;
    }
    return true;
}

// The source time (AV_TIME_BASE units) of the first picture decoded from
// the current position, starting at a key frame; AV_NOPTS_VALUE for none.
// The picture stays in firstFrame_.
int64_t Conversion::firstPicture() {
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    bool keyed = false;
    for (int packets = 0; packets < 5000 && !stop_; ++packets) {
        const bool ended = av_read_frame(input_.format(), packet.get()) < 0;
        if (!ended && (packet->stream_index != videoIn_->index ||
                       (!keyed && !(packet->flags & AV_PKT_FLAG_KEY)))) {
            av_packet_unref(packet.get());
            continue;
        }
        keyed = true;
        videoDecoder_.send(ended ? nullptr : packet.get());
        av_packet_unref(packet.get());
        if (videoDecoder_.receive(frame.get()) >= 0) {
            firstFrame_ = std::move(frame);
            const int64_t pts = firstFrame_->best_effort_timestamp;
            return pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                         : av_rescale_q(pts, videoIn_->time_base, AV_TIME_BASE_Q);
        }
        if (ended)
            break;
    }
    return AV_NOPTS_VALUE;
}

// An HDR source's colours as its coded stream says them, and the mastering
// display and light levels that only its SEI messages may carry, come with
// its first picture: decoded from where the conversion starts (the seek to
// a cut's start has decoded it), then the reader is set back. A source
// that cannot be read again (a pipe) is described by its stream alone.
bool Conversion::planHdr() {
    if (!isHdr(videoIn_))
        return true;
    if (!firstFrame_ && (input_.format()->pb->seekable & AVIO_SEEKABLE_NORMAL)) {
        firstPicture();
        videoDecoder_.flush();
        if (!rewind())
            return false;
    }
    hdr_ = hdrSourceOf(videoIn_, firstFrame_.get());
    firstFrame_.reset();
    return true;
}

// What the encoder's pictures are.
ColourFields Conversion::pictureColour() const {
    if (picture_.toneMapFrom)
        return kToneMapped;
    if (hdrSignal_.colour != ColourFields{})
        return hdrSignal_.colour;
    return colourOf(videoIn_->codecpar);
}

bool Conversion::planSound() {
    if (!audioIn_)
        return true;
    const AVCodec *codec = avcodec_find_encoder_by_name(request_.audioCodec.c_str());
    const int sourceRate = audioIn_->codecpar->sample_rate;
    int rate = request_.sampleRate ? request_.sampleRate : sourceRate;
    if (codec->supported_samplerates) {
        int nearest = 0;
        for (const int *r = codec->supported_samplerates; *r; ++r)
            if (!nearest || std::abs(*r - rate) < std::abs(nearest - rate))
                nearest = *r;
        if (request_.sampleRate && nearest != rate) {
            fail("The " + std::string(codec->name) + " encoder does not take " +
                 std::to_string(rate) + " Hz");
            return false;
        }
        rate = nearest;
    }
    if (rate <= 0) {
        audioIn_ = nullptr;
        return true;
    }
    sound_.sampleRate = rate;
    const int channels = request_.channels
                             ? request_.channels
                             : std::clamp(audioIn_->codecpar->ch_layout.nb_channels, 1, 2);
    av_channel_layout_default(&sound_.layout, channels);
    if (codec->ch_layouts) {
        const AVChannelLayout *match = nullptr;
        for (const AVChannelLayout *l = codec->ch_layouts; l->nb_channels && !match; ++l)
            if (l->nb_channels == channels)
                match = l;
        if (!match) {
            fail("The " + std::string(codec->name) + " encoder does not take " +
                 std::to_string(channels) + " channels");
            return false;
        }
        av_channel_layout_uninit(&sound_.layout);
        av_channel_layout_copy(&sound_.layout, match);
    }
    sound_.format = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    sound_.volume = request_.volume;
    if (request_.length > 0)
        audioLimit_ = std::llround(request_.length * rate);
    return true;
}

bool Conversion::openOutput() {
    std::string reason;
    if (!output_.create(request_.destination, reason)) {
        fail(reason);
        return false;
    }
    // A PSP file needs one picture and one sound; without sound it is an
    // MP4 file that keeps the PSP's brand.
    const bool pspWithoutSound = request_.format == "psp" && !audioIn_;
    AVFormatContext *muxer = nullptr;
    int error = avformat_alloc_output_context2(
        &muxer, nullptr, pspWithoutSound ? "mp4" : request_.format.c_str(), nullptr);
    if (error < 0) {
        fail("The converter cannot write the \"" + request_.format + "\" format");
        return false;
    }
    muxer_.reset(muxer);
    muxer->pb = output_.io();
    muxer->max_interleave_delta = kInterleaveWindow;
    if (request_.bitexact)
        muxer->flags |= AVFMT_FLAG_BITEXACT;
    if (!containerHolds() || !openVideoEncoder() || !openAudioEncoder())
        return false;
    AVDictionary *options = nullptr;
    if (pspWithoutSound)
        av_dict_set(&options, "brand", "MSNV", 0);
    if (request_.faststart) {
        // Moving the index to the front reads the file back by its name.
        av_dict_set(&options, "movflags", "+faststart", 0);
        muxer->url = av_strdup(("file:" + output_.temporaryPath()).c_str());
    }
    error = avformat_write_header(muxer, &options);
    av_dict_free(&options);
    if (error < 0) {
        fail(output_.writeError() ? destinationProblem(output_.writeError())
                                  : "The converter cannot write this clip in the \"" +
                                        request_.format + "\" format (" + errorText(error) + ")");
        return false;
    }
    return true;
}

// Whether the container takes the picture's and the sound's codecs: a
// request of today's devices that pairs them wrongly fails in words,
// before anything starts. (The older devices' pairs stay as they were: the
// iPod's muxer, for one, writes MPEG-4 pictures it does not list.)
bool Conversion::containerHolds() {
    if (!modernEncoder(request_.videoCodec) && request_.format != "webm")
        return true;
    const auto holds = [&](const std::string &name, const char *what) {
        const AVCodec *codec = avcodec_find_encoder_by_name(name.c_str());
        if (avformat_query_codec(muxer_->oformat, codec->id, FF_COMPLIANCE_NORMAL) != 0)
            return true;
        fail("The " + request_.format + " format cannot hold " + avcodec_get_name(codec->id) + " " +
             what);
        return false;
    };
    return holds(request_.videoCodec, "pictures") &&
           (!audioIn_ || holds(request_.audioCodec, "sound"));
}

bool Conversion::openAudioEncoder() {
    if (!audioIn_)
        return true;
    const AVCodec *codec = avcodec_find_encoder_by_name(request_.audioCodec.c_str());
    audioEncoder_.reset(avcodec_alloc_context3(codec));
    AVCodecContext *encoder = audioEncoder_.get();
    encoder->sample_fmt = sound_.format;
    encoder->sample_rate = sound_.sampleRate;
    av_channel_layout_copy(&encoder->ch_layout, &sound_.layout);
    encoder->time_base = {1, sound_.sampleRate};
    const int64_t sourceBits = audioIn_->codecpar->bit_rate;
    encoder->bit_rate = request_.audioBitRate ? request_.audioBitRate
                        : sourceBits > 0      ? std::clamp<int64_t>(sourceBits, 32000, 256000)
                                              : 128000;
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (request_.bitexact)
        encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    int error = avcodec_open2(encoder, codec, nullptr);
    audioOut_ = error >= 0 ? avformat_new_stream(muxer_.get(), nullptr) : nullptr;
    if (audioOut_) {
        error = avcodec_parameters_from_context(audioOut_->codecpar, encoder);
        audioOut_->time_base = encoder->time_base;
    }
    if (error < 0 || !audioOut_) {
        fail("Cannot start the " + request_.audioCodec + " encoder: " + errorText(error));
        return false;
    }
    sound_.frameSize =
        (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : encoder->frame_size;
    return true;
}

// av_read_frame that waits out a source with no data yet (a pipe) until
// the conversion ends.
int Conversion::readPacket(AVFormatContext *format, AVPacket *packet) const {
    for (;;) {
        const int error = av_read_frame(format, packet);
        if (error != AVERROR(EAGAIN) || halted())
            return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool Conversion::writePacket(AVPacket *packet, AVStream *stream, AVRational timeBase) {
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    packet->stream_index = stream->index;
    std::lock_guard lock(muxLock_);
    const int error = av_interleaved_write_frame(muxer_.get(), packet);
    if (error < 0) {
        fail(output_.writeError() ? destinationProblem(output_.writeError())
                                  : "The converted clip cannot be stored in the " +
                                        request_.format + " format (" + errorText(error) + ")");
        return false;
    }
    return true;
}

void Conversion::reportProgress(bool last) {
    // The lanes of a clip in parts report in turn; one that finds another
    // reporting leaves it to that one.
    std::unique_lock lock(reportLock_, std::try_to_lock);
    if (!lock.owns_lock() && !last)
        return;
    if (!lock.owns_lock())
        lock.lock();
    const auto now = Clock::now();
    if (!last && now - reported_ < kReportEvery)
        return;
    reported_ = now;
    Status status;
    status.frames = framesWritten_;
    const double wall = std::chrono::duration<double>(now - started_).count();
    status.fps = wall > 0 ? status.frames / wall : 0;
    status.quality = quality_;
    status.bytes = output_.bytesWritten();
    status.seconds = status.frames / av_q2d(picture_.rate);
    int percent = expected_ > 0 ? static_cast<int>(status.seconds * 100 / expected_) : 0;
    percent = last ? 100 : std::clamp(percent, 0, 100);
    if (report_)
        report_(statusLine(status), percent);
}

void Conversion::fail(const std::string &reason) {
    {
        std::lock_guard lock(failLock_);
        if (!aborted_)
            failure_ = reason;
        aborted_ = true;
    }
    videoFrames_.abort();
    audioPackets_.abort();
    partChanged_.notify_all();
}

Result convert(const Request &request, const std::atomic<bool> &stop, const Reporter &report) {
    if (request.plan)
        return SizePlan(request, stop).run();
    if (request.copy)
        if (std::optional<Result> copied = copyWhenItFits(request, stop, report))
            return *copied;
    Result converted = Conversion(request, stop, report).run();
    return request.smaller ? keepSmaller(request, stop, report, std::move(converted)) : converted;
}

} // namespace orvo::encoder