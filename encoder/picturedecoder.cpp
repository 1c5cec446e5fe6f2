#include "picturedecoder.h"

#include "channel.h"

#include <thread>

namespace orvo::encoder {

// One decoder on a thread of its own: packets in, and per packet the
// pictures it gave (none for a damaged one) out, in order. At most two
// packets per lane are under way, so neither channel ever fills.
struct PictureDecoder::Lane {
    CodecPtr codec;
    Channel<PacketPtr> packets{2};
    Channel<std::vector<FramePtr>> pictures{2};
    std::thread thread;

    void work() {
        PacketPtr packet;
        while (packets.pop(packet)) {
            std::vector<FramePtr> decoded;
            avcodec_send_packet(codec.get(), packet.get());
            for (FramePtr picture = makeFrame();
                 picture && avcodec_receive_frame(codec.get(), picture.get()) >= 0;
                 picture = makeFrame())
                decoded.push_back(std::move(picture));
            if (!pictures.push(std::move(decoded)))
                return;
        }
    }
};

PictureDecoder::PictureDecoder() = default;

PictureDecoder::~PictureDecoder() {
    for (auto &lane : lanes_) {
        lane->packets.abort();
        lane->pictures.abort();
        if (lane->thread.joinable())
            lane->thread.join();
    }
}

bool PictureDecoder::open(const AVStream *stream, std::string *reason, int threads,
                          AVDiscard loopFilter, int lowres) {
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    alone_ = codesPicturesAlone(stream);
    const bool lanes = threads > 1 && codec && alone_ &&
                       !(codec->capabilities & (AV_CODEC_CAP_FRAME_THREADS |
                                                AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_DELAY));
    if (!lanes) {
        single_ = openDecoder(stream, reason, threads, loopFilter, lowres);
        return single_ != nullptr;
    }
    for (int i = 0; i < threads; ++i) {
        auto lane = std::make_unique<Lane>();
        lane->codec = openDecoder(stream, reason, 1, loopFilter, lowres);
        if (!lane->codec)
            return false;
        lanes_.push_back(std::move(lane));
    }
    for (auto &lane : lanes_)
        lane->thread = std::thread(&Lane::work, lane.get());
    return true;
}

void PictureDecoder::setSkip(AVDiscard skip) {
    skip_ = skip;
    if (single_)
        single_->skip_frame = skip;
}

void PictureDecoder::send(const AVPacket *packet) {
    if (packet && alone_ && skip_ >= AVDISCARD_NONREF)
        return;
    if (single_) {
        avcodec_send_packet(single_.get(), packet);
        return;
    }
    if (!packet) {
        draining_ = true; // these codecs hold no pictures back
        return;
    }
    PacketPtr copy(av_packet_clone(packet));
    if (!copy || !lanes_[next_]->packets.push(std::move(copy)))
        return;
    order_.push_back(next_);
    next_ = (next_ + 1) % lanes_.size();
}

int PictureDecoder::receive(AVFrame *frame) {
    if (single_)
        return avcodec_receive_frame(single_.get(), frame);
    // Two packets per lane under way keep every lane busy while the
    // oldest is taken back.
    while (ready_.empty() && !order_.empty() && (draining_ || order_.size() >= 2 * lanes_.size())) {
        std::vector<FramePtr> decoded;
        if (!lanes_[order_.front()]->pictures.pop(decoded))
            break;
        order_.pop_front();
        for (FramePtr &picture : decoded)
            ready_.push_back(std::move(picture));
    }
    if (!ready_.empty()) {
        av_frame_move_ref(frame, ready_.front().get());
        ready_.pop_front();
        return 0;
    }
    return draining_ && order_.empty() ? AVERROR_EOF : AVERROR(EAGAIN);
}

void PictureDecoder::flush() {
    if (single_) {
        avcodec_flush_buffers(single_.get());
        return;
    }
    // Once every packet under way is taken back, the lanes wait for the
    // next one and leave their decoders alone.
    std::vector<FramePtr> decoded;
    for (; !order_.empty(); order_.pop_front())
        lanes_[order_.front()]->pictures.pop(decoded);
    for (auto &lane : lanes_)
        avcodec_flush_buffers(lane->codec.get());
    ready_.clear();
    next_ = 0;
    draining_ = false;
}

} // namespace orvo::encoder
