#pragma once
// Hardware encoders for today's codecs: which ones a machine may have
// (NVENC on an NVIDIA card, VAAPI on a render node, QSV on Intel graphics),
// in which order to try them, and whether one works, found by encoding one
// picture once per process and encoder. A clip falls back to the software
// encoder when none works. The choice is a pure function of what the
// machine has, so that it is tested without the hardware.
#include "avhelpers.h"

#include <functional>
#include <string>
#include <vector>

namespace orvo::encoder {

// What a machine offers for hardware encoding.
struct Machine {
    std::vector<std::string> renderNodes; // VAAPI's devices
    std::vector<std::string> intelNodes;  // those of Intel graphics, where QSV runs
    bool nvidia = false;                  // an NVIDIA device and its encoding library
    std::vector<std::string> encoders;    // hardware encoders this FFmpeg has
};

struct HardwareChoice {
    std::string encoder; // "h264_vaapi"
    std::string device;  // the render node; empty for NVENC
    bool operator==(const HardwareChoice &) const = default;
};

// The hardware encoders to try in turn for a software encoder (libx264,
// libx265, libvpx-vp9, libsvtav1): NVENC, then VAAPI on each render node,
// then QSV on each Intel one; only those the FFmpeg build has.
std::vector<HardwareChoice> hardwareChoices(const std::string &software, const Machine &machine);

// This machine: the render nodes under /dev/dri, or the one the variable
// ORVO_VAAPI_DEVICE names instead; the NVIDIA device and library.
Machine thisMachine();

// The outcome of the choice's trial, run once per process and choice:
// empty when it encoded, else why not. trial runs at most once.
std::string trialOnce(const HardwareChoice &choice, const std::function<std::string()> &trial);

// Opens the device the choice needs (none for NVENC): null with the reason
// when there is none.
AVBufferRef *openDevice(const HardwareChoice &choice, std::string &reason);

// Gives the encoder its device (none: nothing to do); one that takes
// pictures in the device's memory (VAAPI) also gets the frames it takes
// them in, of the picture's format. 0 or an error.
int attachDevice(AVCodecContext *encoder, AVBufferRef *device, AVPixelFormat format);

// For an encoder with frames of its own: the picture uploaded into one of
// them; otherwise uploaded stays empty. 0 or an error.
int uploadFor(const AVCodecContext *encoder, const AVFrame *frame, FramePtr &uploaded);

} // namespace orvo::encoder
