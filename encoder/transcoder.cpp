#include "transcoder.h"

#include "avhelpers.h"
#include "channel.h"
#include "filters.h"
#include "geometry.h"
#include "input.h"
#include "outputfile.h"
#include "picturedecoder.h"
#include "reasons.h"
#include "status.h"
#include "timeline.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/intreadwrite.h>
}
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace orvo::encoder {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportEvery = std::chrono::milliseconds(250);
// Muxing waits this long of media for the other stream before it writes
// out of turn; the threads never drift this far apart, so the packet order
// (and with it the file) does not depend on their timing.
constexpr int64_t kInterleaveWindow = 60 * int64_t(AV_TIME_BASE);

struct MuxerFree {
    void operator()(AVFormatContext *muxer) const { avformat_free_context(muxer); }
};

// The mpeg4 Simple Profile level that covers a frame size and bit rate.
int simpleProfileLevel(int width, int height, int64_t bitRate) {
    const int64_t macroblocks = int64_t((width + 15) / 16) * ((height + 15) / 16);
    if (macroblocks <= 396 && bitRate <= 384000)
        return 3;
    if (macroblocks <= 1200 && bitRate <= 4000000)
        return 4; // 4a
    if (macroblocks <= 1620 && bitRate <= 8000000)
        return 5;
    return 6;
}

AVRational sourceFrameRate(const AVStream *stream) {
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 120)
            return rate;
    return {25, 1};
}

class Conversion {
public:
    Conversion(const Request &request, const std::atomic<bool> &stop, const Reporter &report)
        : request_(request), stop_(stop), report_(report) {}

    Result run();

private:
    bool openSource();
    bool planPicture();
    bool seekToStart();
    int64_t firstPicture();
    bool planSound();
    bool openOutput();
    bool openVideoEncoder();
    bool openAudioEncoder();

    void demux();
    bool pictureKept(const AVPacket *packet);
    bool decodeVideo(const AVPacket *packet);
    void videoLoop();
    bool drainVideoFilter();
    bool encodeVideo(AVFrame *frame);
    void audioLoop();
    bool decodeAudio(const AVPacket *packet);
    bool drainAudioFilter();
    bool encodeAudio(AVFrame *frame);
    bool writePacket(AVPacket *packet, AVStream *stream, AVRational timeBase);

    void reportProgress(bool last);
    std::string endedEarly() const;
    void fail(const std::string &reason);
    bool halted() const { return aborted_ || stop_; }
    int64_t rebase(AVFrame *frame, const AVStream *stream, int64_t guess) const;

    const Request &request_;
    const std::atomic<bool> &stop_;
    const Reporter &report_;

    Input input_;
    OutputFile output_;
    std::unique_ptr<AVFormatContext, MuxerFree> muxer_;
    std::mutex muxLock_;
    std::atomic<bool> aborted_{false};
    std::mutex failLock_;
    std::string failure_;
    int64_t offset_ = 0;                 // source time of the cut's start, AV_TIME_BASE units
    int64_t sourceEnd_ = AV_NOPTS_VALUE; // where the source's data ended, AV_TIME_BASE units
    double expected_ = 0;                // seconds the output should last, 0 if unknown
    Clock::time_point started_ = Clock::now();
    Clock::time_point reported_ = started_;

    // Picture: decoded on the demuxing thread, filtered and encoded on its own.
    const AVStream *videoIn_ = nullptr;
    PictureDecoder videoDecoder_;
    CodecPtr videoEncoder_;
    AVStream *videoOut_ = nullptr;
    PictureShape picture_;
    FilterChain videoFilter_;
    // Two decoded frames: the decoder's frame threads hold more behind them,
    // and each 1080p frame is 3 MB.
    Channel<FramePtr> videoFrames_{2};
    int64_t videoLimit_ = INT64_MAX; // frames
    int64_t nextVideoPts_ = 0;       // for a frame without a time
    bool awaitKey_ = false;          // after a seek: decoding starts at a key frame
    int64_t lastVideoPts_ = -1;
    // The end of the last picture the rate change drops, in the source's
    // time base from the start point: it may be left undecoded.
    std::atomic<int64_t> videoEnd_{AV_NOPTS_VALUE};
    std::atomic<int64_t> framesWritten_{0};
    std::atomic<double> quality_{0};

    // Sound: packets handed over by the demuxer, everything else on its thread.
    const AVStream *audioIn_ = nullptr;
    CodecPtr audioDecoder_;
    CodecPtr audioEncoder_;
    AVStream *audioOut_ = nullptr;
    SoundShape sound_;
    FilterChain audioFilter_;
    Channel<PacketPtr> audioPackets_{64};
    int64_t audioLimit_ = INT64_MAX; // samples
    int64_t audioSent_ = 0;          // samples handed to the encoder
    int64_t nextAudioPts_ = 0;
};

Result Conversion::run() {
    struct stat existing {};
    if (stat(request_.destination.c_str(), &existing) == 0)
        return {Outcome::Failed, "A file named \"" + request_.destination + "\" already exists"};
    const bool ready =
        openSource() && planPicture() && seekToStart() && planSound() && openOutput();
    if (ready) {
        std::thread video(&Conversion::videoLoop, this);
        std::thread audio;
        if (audioIn_)
            audio = std::thread(&Conversion::audioLoop, this);
        demux();
        video.join();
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
    return {Outcome::Done, endedEarly()};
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
    picture_.rotation = uprightRotation(videoIn_);
    AVRational rate = request_.frameRate.num
                          ? AVRational{request_.frameRate.num, request_.frameRate.den}
                          : picture_.sourceRate;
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
        picture_.scaler = "area";
    // Shrunk to half or less, the deblocking filter's work is averaged away
    // by the scaler; skipping it saves a fifth of an H.264 decode.
    const bool shrunk = 2 * innerWidth <= uprightWidth && 2 * innerHeight <= uprightHeight;
    std::string reason;
    // One frame thread (or decoder, see PictureDecoder) per core: a third
    // on two cores costs a frame's context and buffers, and buys no speed.
    if (!videoDecoder_.open(videoIn_, &reason, av_cpu_count(),
                            shrunk ? AVDISCARD_ALL : AVDISCARD_DEFAULT,
                            reducedDecoding(videoIn_, innerWidth, innerHeight))) {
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
    if (avformat_seek_file(format, -1, INT64_MIN, first, first, 0) < 0 &&
        avformat_seek_file(format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) {
        fail("The source cannot be read from its start again");
        return false;
    }
    return true;
}

// The source time (AV_TIME_BASE units) of the first picture decoded from
// the current position, starting at a key frame; AV_NOPTS_VALUE for none.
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
            const int64_t pts = frame->best_effort_timestamp;
            return pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                         : av_rescale_q(pts, videoIn_->time_base, AV_TIME_BASE_Q);
        }
        if (ended)
            break;
    }
    return AV_NOPTS_VALUE;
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
    if (!openVideoEncoder() || !openAudioEncoder())
        return false;
    AVDictionary *options = nullptr;
    if (pspWithoutSound)
        av_dict_set(&options, "brand", "MSNV", 0);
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

bool Conversion::openVideoEncoder() {
    const AVCodec *codec = avcodec_find_encoder_by_name(request_.videoCodec.c_str());
    videoEncoder_.reset(avcodec_alloc_context3(codec));
    AVCodecContext *encoder = videoEncoder_.get();
    encoder->width = picture_.width;
    encoder->height = picture_.height;
    encoder->sample_aspect_ratio = {1, 1};
    encoder->pix_fmt = picture_.format = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    encoder->time_base = av_inv_q(picture_.rate);
    encoder->framerate = picture_.rate;
    int64_t bitRate = request_.videoBitRate ? request_.videoBitRate : videoIn_->codecpar->bit_rate;
    if (bitRate <= 0 && input_.format()->bit_rate > 0)
        bitRate = input_.format()->bit_rate * 9 / 10;
    encoder->bit_rate = bitRate > 0 ? std::clamp<int64_t>(bitRate, 32000, 40000000) : 1000000;
    // The default tolerance lets a short clip drift far from the asked rate.
    encoder->bit_rate_tolerance = static_cast<int>(std::min<int64_t>(encoder->bit_rate, INT_MAX));
    encoder->max_b_frames = 0;
    if (codec->id == AV_CODEC_ID_MPEG4) {
        encoder->profile = FF_PROFILE_MPEG4_SIMPLE;
        encoder->level = simpleProfileLevel(encoder->width, encoder->height, encoder->bit_rate);
    }
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Slices follow the thread count, so identical files need a fixed one.
    encoder->thread_count = request_.bitexact ? 1 : 0;
    if (request_.bitexact)
        encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    int error = avcodec_open2(encoder, codec, nullptr);
    videoOut_ = error >= 0 ? avformat_new_stream(muxer_.get(), nullptr) : nullptr;
    if (videoOut_) {
        error = avcodec_parameters_from_context(videoOut_->codecpar, encoder);
        videoOut_->time_base = encoder->time_base;
        videoOut_->avg_frame_rate = picture_.rate;
        videoOut_->sample_aspect_ratio = encoder->sample_aspect_ratio;
    }
    if (error < 0 || !videoOut_) {
        fail("Cannot start the " + request_.videoCodec + " encoder: " + errorText(error));
        return false;
    }
    return true;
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

void Conversion::demux() {
    Timeline timeline(input_.format());
    PacketPtr packet = makePacket();
    bool video = true;
    bool audio = audioIn_ != nullptr;
    while (!halted() && (video || audio)) {
        const int error = av_read_frame(input_.format(), packet.get());
        if (error == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (error < 0)
            break; // the end, or an unreadable rest, which ends the source as well
        const int index = packet->stream_index;
        if (index == videoIn_->index || (audioIn_ && index == audioIn_->index))
            timeline.place(packet.get(), input_.format()->streams[index]);
        // Frames before the first key frame after a seek would be decoded
        // from missing references: a smear.
        if (index == videoIn_->index && awaitKey_ && !(packet->flags & AV_PKT_FLAG_KEY)) {
            av_packet_unref(packet.get());
            continue;
        }
        if (index == videoIn_->index)
            awaitKey_ = false;
        if (video && index == videoIn_->index) {
            // A picture the rate change drops is not decoded, if no other
            // picture refers to it: at 60 fps to 29.97 a part of the source,
            // all of the dropped ones where each picture is coded alone.
            videoDecoder_.setSkip(pictureKept(packet.get()) ? AVDISCARD_DEFAULT : AVDISCARD_NONREF);
            video = decodeVideo(packet.get());
        } else if (audio && index == audioIn_->index) {
            audio = audioPackets_.push(std::move(packet));
            packet = makePacket();
        }
        av_packet_unref(packet.get());
    }
    if (video && !halted())
        decodeVideo(nullptr);
    sourceEnd_ = timeline.end();
    videoFrames_.close();
    audioPackets_.close();
}

// Whether the picture in a packet reaches the encoder: the fps filter keeps,
// of the pictures that fall on one output tick, only the last, and the trim
// before it drops those before the start point. Remembers where a dropped
// picture ends: it may never be decoded, yet the last one's time counts.
bool Conversion::pictureKept(const AVPacket *packet) {
    if (packet->pts == AV_NOPTS_VALUE)
        return true;
    const AVRational base = videoIn_->time_base;
    const int64_t length =
        packet->duration > 0
            ? packet->duration
            : std::max<int64_t>(1, av_rescale_q(1, av_inv_q(picture_.sourceRate), base));
    const int64_t pts = packet->pts - av_rescale_q(offset_, AV_TIME_BASE_Q, base);
    const auto tick = [&](int64_t t) {
        return av_rescale_q_rnd(t, base, av_inv_q(picture_.rate), AV_ROUND_NEAR_INF);
    };
    const bool kept = pts >= 0 && tick(pts + length) > tick(pts);
    if (!kept && (videoEnd_ == AV_NOPTS_VALUE || pts + length > videoEnd_))
        videoEnd_ = pts + length;
    return kept;
}

int64_t Conversion::rebase(AVFrame *frame, const AVStream *stream, int64_t guess) const {
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return guess;
    return pts - av_rescale_q(offset_, AV_TIME_BASE_Q, stream->time_base);
}

// False once the picture's thread wants no more frames.
bool Conversion::decodeVideo(const AVPacket *packet) {
    // A damaged packet is skipped: the decoder conceals what it can.
    videoDecoder_.send(packet);
    FramePtr frame = makeFrame();
    while (videoDecoder_.receive(frame.get()) >= 0) {
        frame->pts = rebase(frame.get(), videoIn_, nextVideoPts_);
        nextVideoPts_ = frame->pts + std::max<int64_t>(frame->pkt_duration, 1);
        if (!videoFrames_.push(std::move(frame)))
            return false;
        frame = makeFrame();
    }
    return true;
}

void Conversion::videoLoop() {
    FramePtr frame;
    bool more = true;
    // Where the last picture ends, so that it is shown for its whole time.
    const int64_t oneFrame =
        std::max<int64_t>(1, av_rescale_q(1, av_inv_q(picture_.sourceRate), videoIn_->time_base));
    int64_t end = AV_NOPTS_VALUE;
    while (more && !halted() && videoFrames_.pop(frame)) {
        const int64_t length = frame->pkt_duration > 0 ? frame->pkt_duration : oneFrame;
        end = end == AV_NOPTS_VALUE ? frame->pts + length : std::max(end, frame->pts + length);
        if (!videoFilter_.built() || !videoFilter_.fits(frame.get())) {
            std::string reason;
            if (videoFilter_.buildVideo(frame.get(), videoIn_->time_base, picture_, reason) < 0) {
                fail(reason);
                break;
            }
        }
        videoFilter_.push(frame.get());
        more = drainVideoFilter();
    }
    videoFrames_.abort(); // the demuxer may stop decoding pictures
    if (halted())
        return;
    if (videoEnd_ != AV_NOPTS_VALUE && end != AV_NOPTS_VALUE)
        end = std::max<int64_t>(end, videoEnd_);
    if (more && videoFilter_.built() && videoFilter_.close(end) >= 0)
        drainVideoFilter();
    encodeVideo(nullptr);
}

// False when the clip's picture is complete or the conversion ends.
bool Conversion::drainVideoFilter() {
    FramePtr filtered = makeFrame();
    int error = 0;
    while ((error = videoFilter_.pull(filtered.get())) >= 0) {
        const bool more = encodeVideo(filtered.get());
        av_frame_unref(filtered.get());
        if (!more)
            return false;
    }
    return error == AVERROR(EAGAIN) && !halted();
}

// A null frame drains the encoder. False when no more frames are wanted.
bool Conversion::encodeVideo(AVFrame *frame) {
    AVCodecContext *encoder = videoEncoder_.get();
    if (frame) {
        const int64_t pts =
            av_rescale_q(frame->pts, videoFilter_.outputTimeBase(), encoder->time_base);
        if (pts >= videoLimit_)
            return false;
        if (pts <= lastVideoPts_)
            return true; // times repeated after the picture changed size
        lastVideoPts_ = frame->pts = pts;
        frame->pict_type = AV_PICTURE_TYPE_NONE;
    }
    int error = avcodec_send_frame(encoder, frame);
    PacketPtr packet = makePacket();
    while (error >= 0 && (error = avcodec_receive_packet(encoder, packet.get())) >= 0) {
        size_t size = 0;
        if (const uint8_t *stats =
                av_packet_get_side_data(packet.get(), AV_PKT_DATA_QUALITY_STATS, &size);
            stats && size >= 4)
            quality_ = AV_RL32(stats) / double(FF_QP2LAMBDA);
        if (!writePacket(packet.get(), videoOut_, encoder->time_base))
            return false;
        ++framesWritten_;
        reportProgress(false);
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) {
        fail("Cannot encode the picture: " + errorText(error));
        return false;
    }
    return !halted();
}

void Conversion::audioLoop() {
    PacketPtr packet;
    bool more = true;
    while (more && !halted() && audioPackets_.pop(packet))
        more = decodeAudio(packet.get());
    audioPackets_.abort(); // the demuxer may stop handing over sound
    if (halted())
        return;
    if (more && decodeAudio(nullptr) && audioFilter_.built() && audioFilter_.push(nullptr) >= 0)
        drainAudioFilter();
    encodeAudio(nullptr);
}

// A null packet drains the decoder. False when no more sound is wanted.
bool Conversion::decodeAudio(const AVPacket *packet) {
    avcodec_send_packet(audioDecoder_.get(), packet);
    FramePtr frame = makeFrame();
    while (avcodec_receive_frame(audioDecoder_.get(), frame.get()) >= 0) {
        frame->pts = rebase(frame.get(), audioIn_, nextAudioPts_);
        nextAudioPts_ = frame->pts + av_rescale_q(frame->nb_samples, {1, frame->sample_rate},
                                                  audioIn_->time_base);
        if (!audioFilter_.built() || !audioFilter_.fits(frame.get())) {
            std::string reason;
            if (audioFilter_.buildAudio(frame.get(), audioIn_->time_base, sound_, reason) < 0) {
                fail(reason);
                return false;
            }
        }
        audioFilter_.push(frame.get());
        if (!drainAudioFilter())
            return false;
    }
    return !halted();
}

bool Conversion::drainAudioFilter() {
    FramePtr filtered = makeFrame();
    int error = 0;
    while ((error = audioFilter_.pull(filtered.get())) >= 0) {
        const bool more = encodeAudio(filtered.get());
        av_frame_unref(filtered.get());
        if (!more)
            return false;
    }
    return !halted();
}

// A null frame drains the encoder. False when no more sound is wanted.
bool Conversion::encodeAudio(AVFrame *frame) {
    AVCodecContext *encoder = audioEncoder_.get();
    bool last = false;
    if (frame) {
        // The filter's sound is continuous from 0, so counting samples gives
        // times that only go forward.
        const int64_t pts = audioSent_;
        if (pts >= audioLimit_)
            return false;
        if (pts + frame->nb_samples >= audioLimit_) {
            frame->nb_samples = static_cast<int>(audioLimit_ - pts);
            last = true;
        }
        frame->pts = pts;
        audioSent_ += frame->nb_samples;
    }
    int error = avcodec_send_frame(encoder, frame);
    PacketPtr packet = makePacket();
    while (error >= 0 && (error = avcodec_receive_packet(encoder, packet.get())) >= 0)
        if (!writePacket(packet.get(), audioOut_, encoder->time_base))
            return false;
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) {
        fail("Cannot encode the sound: " + errorText(error));
        return false;
    }
    return !last && !halted();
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
}

} // namespace

Result convert(const Request &request, const std::atomic<bool> &stop, const Reporter &report) {
    return Conversion(request, stop, report).run();
}

} // namespace orvo::encoder
