#pragma once
// A conversion's picture decoder. Most decoders keep both cores busy with
// threads of their own. A codec that codes each picture alone and has no
// threads (Motion JPEG) gets one decoder per core instead, each on a
// thread of ours and fed the packets in turn; its pictures still come out
// in the packets' order. Used from one thread, like a decoder.
#include "avhelpers.h"

#include <deque>
#include <memory>
#include <vector>

namespace orvo::encoder {

class PictureDecoder {
public:
    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder &) = delete;
    PictureDecoder &operator=(const PictureDecoder &) = delete;

    // As openDecoder, with as many decoders as threads where the codec
    // allows it. False, with the reason, when the decoder cannot open.
    bool open(const AVStream *stream, std::string *reason, int threads, AVDiscard loopFilter,
              int lowres);
    // Which pictures the following packets may leave undecoded. Where each
    // picture is coded alone, none is a reference: skipping the
    // non-reference pictures keeps their packets from the decoder.
    void setSkip(AVDiscard skip);
    // As avcodec_send_packet and avcodec_receive_frame; a null packet
    // drains. A damaged packet gives no picture.
    void send(const AVPacket *packet);
    int receive(AVFrame *frame);
    // Forgets the packets under way, as after a seek.
    void flush();

private:
    struct Lane;

    bool alone_ = false; // each picture is coded alone
    AVDiscard skip_ = AVDISCARD_DEFAULT;
    CodecPtr single_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::deque<size_t> order_;   // the lane of each packet sent and not yet taken back
    std::deque<FramePtr> ready_; // pictures taken back, not yet received
    size_t next_ = 0;            // the lane of the next packet
    bool draining_ = false;
};

} // namespace orvo::encoder
