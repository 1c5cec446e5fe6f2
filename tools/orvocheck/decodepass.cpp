#include "decodepass.h"

#include "formatfamily.h"
#include "headercheck.h"
#include "logcapture.h"
#include "texts.h"

#include <algorithm>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace orvo::check {

namespace {

// 8K UHD: a larger picture is a damaged header, not a clip of ours, and
// its reference pictures would not fit the memory the checker may take.
constexpr int64_t kMaxPixels = 7680 * 4320;
// Decoders stop at faults they would otherwise conceal, and check checksums.
constexpr int kStrict = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_EXPLODE;

struct FreeDecoder {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FreePacket {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FreeFrame {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};

// One decoded stream. Times are in the stream's time base.
struct Track {
    AVStream *stream = nullptr;
    std::unique_ptr<AVCodecContext, FreeDecoder> decoder;
    bool picture = false;
    std::string name;        // "picture" or "sound", in reasons
    int64_t frameLength = 0; // a picture's duration at its rate
    // What the container gives.
    int64_t packets = 0;
    int64_t packetEnd = AV_NOPTS_VALUE;
    int64_t longestPacket = 0;
    // The decoded span; for the sound, where its next frame must start.
    int64_t first = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE;
    int64_t samples = 0;
    int sampleRate = 0;
    double longestFrame = 0;
};

class Pass {
public:
    Pass(AVFormatContext *input, LogCapture &log, bool toTheEnd)
        : m_input(input), m_log(log), m_toTheEnd(toTheEnd),
          m_countsPackets(familyOf(input->iformat) == Family::Mp4), m_packet(av_packet_alloc()),
          m_frame(av_frame_alloc()) {
        if (input->start_time != AV_NOPTS_VALUE)
            m_start = double(input->start_time) / AV_TIME_BASE;
    }

    PassResult run(const ChosenStreams &chosen) {
        if (!m_packet || !m_frame)
            fault("the checker has no memory left");
        else if (openTracks() && readAll())
            checkEnds();
        for (const Track &t : m_tracks) {
            if (t.stream == chosen.picture && t.first != AV_NOPTS_VALUE)
                m_result.pictureSeconds = seconds(t, t.end) - seconds(t, t.first);
            if (t.stream == chosen.sound && t.sampleRate > 0) {
                m_result.soundSeconds = double(t.samples) / t.sampleRate;
                m_result.longestSoundFrame = t.longestFrame;
            }
        }
        return m_result;
    }

private:
    double seconds(const Track &t, int64_t time) const {
        return double(time) * av_q2d(t.stream->time_base) - m_start;
    }

    // The first fault is the reason; later ones are mostly its consequences.
    void fault(const std::string &text) {
        if (m_result.fault.empty())
            m_result.fault = text;
    }

    bool openTracks() {
        for (unsigned i = 0; i < m_input->nb_streams; ++i) {
            AVStream *st = m_input->streams[i];
            const AVMediaType kind = st->codecpar->codec_type;
            const bool cover = st->disposition & AV_DISPOSITION_ATTACHED_PIC;
            if ((kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO) || cover) {
                st->discard = AVDISCARD_ALL;
                continue;
            }
            Track &t = m_tracks.emplace_back();
            t.stream = st;
            t.picture = kind == AVMEDIA_TYPE_VIDEO;
            t.name = t.picture ? "picture" : "sound";
            const AVRational rate = t.picture ? frameRate(st) : AVRational{0, 1};
            if (rate.num > 0)
                t.frameLength = av_rescale_q(1, av_inv_q(rate), st->time_base);
            const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
            if (!codec) {
                fault("the " + t.name + " (" + avcodec_get_name(st->codecpar->codec_id) +
                      ") has no decoder here");
                return false;
            }
            t.decoder.reset(avcodec_alloc_context3(codec));
            AVCodecContext *c = t.decoder.get();
            if (!c || avcodec_parameters_to_context(c, st->codecpar) < 0) {
                fault("the checker has no memory left");
                return false;
            }
            c->thread_count = 1;
            c->err_recognition = kStrict;
            c->max_pixels = kMaxPixels;
            c->pkt_timebase = st->time_base;
            const int error = avcodec_open2(c, codec, nullptr);
            if (error < 0) {
                decodeFault(t, 0, error);
                return false;
            }
        }
        if (m_tracks.empty())
            fault("the file has neither picture nor sound");
        return !m_tracks.empty();
    }

    Track *track(int index) {
        for (Track &t : m_tracks)
            if (t.stream->index == index)
                return &t;
        return nullptr;
    }

    // True when every packet was read and decoded without a fault that ends
    // the pass.
    bool readAll() {
        double readEnd = 0;
        for (;;) {
            const int error = av_read_frame(m_input, m_packet.get());
            if (error < 0 && error != AVERROR_EOF) {
                fault("the file cannot be read beyond " + timeText(readEnd) + " (" +
                      m_log.takeOr(error) + ")");
                return false;
            }
            // A demuxer that meets damage says so, and gives the next packet
            // it finds or ends the file there.
            Track *t = error == 0 ? track(m_packet->stream_index) : nullptr;
            const double at = t ? seconds(*t, packetTime(m_packet.get())) : readEnd;
            const std::string logged = m_log.take();
            if (!logged.empty())
                fault("the file is damaged at " + timeText(at) + " (" + logged + ")");
            if (error == AVERROR_EOF)
                break;
            if (t) {
                readEnd = std::max(readEnd, at);
                take(*t, m_packet.get(), at);
            }
            av_packet_unref(m_packet.get());
            if (!m_result.fault.empty() && !m_toTheEnd)
                return false;
        }
        for (Track &t : m_tracks)
            decode(t, nullptr, t.packetEnd != AV_NOPTS_VALUE ? seconds(t, t.packetEnd) : 0);
        return true;
    }

    static int64_t packetTime(const AVPacket *p) {
        return p->pts != AV_NOPTS_VALUE ? p->pts : p->dts != AV_NOPTS_VALUE ? p->dts : 0;
    }

    void take(Track &t, const AVPacket *p, double at) {
        ++t.packets;
        const int64_t length = p->duration > 0 ? p->duration : t.frameLength;
        t.longestPacket = std::max(t.longestPacket, length);
        const int64_t time = packetTime(p);
        t.packetEnd =
            t.packetEnd == AV_NOPTS_VALUE ? time + length : std::max(t.packetEnd, time + length);
        if (p->flags & AV_PKT_FLAG_CORRUPT)
            fault("the " + t.name + "'s data is damaged at " + timeText(at));
        decode(t, p, at);
    }

    void decode(Track &t, const AVPacket *p, double at) {
        AVCodecContext *c = t.decoder.get();
        int error = avcodec_send_packet(c, p);
        while (error >= 0) {
            error = avcodec_receive_frame(c, m_frame.get());
            if (error >= 0) {
                t.picture ? picture(t, m_frame.get()) : sound(t, m_frame.get());
                av_frame_unref(m_frame.get());
            }
        }
        if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
            decodeFault(t, at, error);
        const std::string logged = m_log.take();
        if (!logged.empty())
            fault("the " + t.name + " cannot be decoded at " + timeText(at) + " (" + logged + ")");
    }

    void picture(Track &t, const AVFrame *f) {
        const int64_t time = f->pts != AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp;
        if (time == AV_NOPTS_VALUE)
            return;
        // A hole between pictures is no fault: a picture lasts longer than
        // its packet says where an encoder dropped the repeats of it.
        const int64_t length = f->pkt_duration > 0 ? f->pkt_duration : t.frameLength;
        t.first = t.first == AV_NOPTS_VALUE ? time : std::min(t.first, time);
        t.end = t.end == AV_NOPTS_VALUE ? time + length : std::max(t.end, time + length);
    }

    void sound(Track &t, const AVFrame *f) {
        if (f->sample_rate <= 0)
            return;
        t.samples += f->nb_samples;
        t.sampleRate = f->sample_rate;
        t.longestFrame = std::max(t.longestFrame, double(f->nb_samples) / f->sample_rate);
        if (f->pts == AV_NOPTS_VALUE)
            return;
        // A conversion's sound is one piece: each frame starts where the
        // one before it ends. A packet lost from Matroska leaves a hole in
        // the times; one lost from MP4 leaves its length to the packet
        // before it, longer than what that packet decodes to.
        const int64_t length =
            av_rescale_q(f->nb_samples, AVRational{1, f->sample_rate}, t.stream->time_base);
        if (t.end != AV_NOPTS_VALUE && f->pts > t.end + length / 2)
            fault("the sound is missing from " + timeText(seconds(t, t.end)) + " to " +
                  timeText(seconds(t, f->pts)));
        t.end = f->pts + length;
    }

    void decodeFault(const Track &t, double at, int error) {
        fault("the " + t.name + " cannot be decoded at " + timeText(at) + " (" +
              m_log.takeOr(error) + ")");
    }

    // Where the packets end against what the container says: MP4's index
    // counts each stream's packets (its samples, for any codec but raw
    // PCM); else its duration, where a stream may end before the others and
    // the file ends with the last.
    void checkEnds() {
        const double declared = double(m_input->duration) / AV_TIME_BASE;
        double readEnd = 0, slack = 0.002;
        for (const Track &t : m_tracks) {
            const AVStream *st = t.stream;
            const double end = t.packetEnd != AV_NOPTS_VALUE ? seconds(t, t.packetEnd) : 0;
            if (m_countsPackets && st->nb_frames > t.packets &&
                av_get_exact_bits_per_sample(st->codecpar->codec_id) == 0)
                endsAt(end, declared);
            readEnd = std::max(readEnd, end);
            // Durations are rounded to a packet's length.
            slack = std::max(slack, double(t.longestPacket) * av_q2d(st->time_base) + 0.002);
        }
        if (m_input->duration > 0 && readEnd < declared - slack)
            endsAt(readEnd, declared);
    }

    // The earliest end of a stream that ends early is where the file ends.
    void endsAt(double end, double declared) {
        if (m_result.endsEarly && m_result.readEnd <= end)
            return;
        m_result.endsEarly = true;
        m_result.readEnd = end;
        m_result.declaredEnd = declared;
    }

    AVFormatContext *m_input;
    LogCapture &m_log;
    bool m_toTheEnd;
    bool m_countsPackets;
    double m_start = 0;
    std::unique_ptr<AVPacket, FreePacket> m_packet;
    std::unique_ptr<AVFrame, FreeFrame> m_frame;
    std::vector<Track> m_tracks;
    PassResult m_result;
};

} // namespace

PassResult decodeWhole(AVFormatContext *input, const ChosenStreams &chosen, LogCapture &log,
                       bool toTheEnd) {
    return Pass(input, log, toTheEnd).run(chosen);
}

} // namespace orvo::check
