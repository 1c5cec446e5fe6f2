#include "picturedecoder.h"

namespace orvo::encoder {

struct PictureDecoder::Lane {
    CodecPtr codec;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PacketPtr> packets;              // waiting, in order
    std::deque<std::vector<FramePtr>> pictures; // per packet decoded, in order
    bool busy = false;                          // the codec is in use
    bool quit = false;
};

PictureDecoder::PictureDecoder() = default;

PictureDecoder::~PictureDecoder() {
    for (auto &lane : lanes_) {
        {
            std::lock_guard lock(lane->mutex);
            lane->quit = true;
        }
        lane->changed.notify_all();
        if (lane->thread.joinable())
            lane->thread.join();
    }
}

bool PictureDecoder::open(const AVStream *stream, std::string *reason, int threads,
                          AVDiscard loopFilter, int lowres) {
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    const bool lanes = threads > 1 && codec && codesPicturesAlone(stream) &&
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
        lane->thread = std::thread(&PictureDecoder::work, this, std::ref(*lane));
    return true;
}

void PictureDecoder::setSkip(AVDiscard skip) {
    if (single_)
        single_->skip_frame = skip;
}

void PictureDecoder::send(const AVPacket *packet) {
    if (single_) {
        avcodec_send_packet(single_.get(), packet);
        return;
    }
    if (!packet) {
        draining_ = true; // these codecs hold no pictures back
        return;
    }
    PacketPtr copy(av_packet_clone(packet));
    if (!copy)
        return;
    Lane &lane = *lanes_[next_];
    {
        std::lock_guard lock(lane.mutex);
        lane.packets.push_back(std::move(copy));
    }
    lane.changed.notify_all();
    order_.push_back(next_);
    next_ = (next_ + 1) % lanes_.size();
}

int PictureDecoder::receive(AVFrame *frame) {
    if (single_)
        return avcodec_receive_frame(single_.get(), frame);
    // Two packets per lane under way keep every lane busy while the
    // oldest is taken back.
    while (ready_.empty() && !order_.empty() && (draining_ || order_.size() >= 2 * lanes_.size())) {
        Lane &lane = *lanes_[order_.front()];
        std::unique_lock lock(lane.mutex);
        lane.changed.wait(lock, [&] { return !lane.pictures.empty(); });
        for (FramePtr &picture : lane.pictures.front())
            ready_.push_back(std::move(picture));
        lane.pictures.pop_front();
        order_.pop_front();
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
    for (auto &lane : lanes_) {
        std::unique_lock lock(lane->mutex);
        lane->packets.clear();
        lane->changed.wait(lock, [&] { return !lane->busy; });
        lane->pictures.clear();
        avcodec_flush_buffers(lane->codec.get());
    }
    order_.clear();
    ready_.clear();
    next_ = 0;
    draining_ = false;
}

void PictureDecoder::work(Lane &lane) {
    for (;;) {
        PacketPtr packet;
        {
            std::unique_lock lock(lane.mutex);
            lane.changed.wait(lock, [&] { return lane.quit || !lane.packets.empty(); });
            if (lane.quit)
                return;
            packet = std::move(lane.packets.front());
            lane.packets.pop_front();
            lane.busy = true;
        }
        std::vector<FramePtr> pictures;
        avcodec_send_packet(lane.codec.get(), packet.get());
        for (FramePtr picture = makeFrame();
             picture && avcodec_receive_frame(lane.codec.get(), picture.get()) >= 0;
             picture = makeFrame())
            pictures.push_back(std::move(picture));
        {
            std::lock_guard lock(lane.mutex);
            lane.pictures.push_back(std::move(pictures));
            lane.busy = false;
        }
        lane.changed.notify_all();
    }
}

} // namespace orvo::encoder
